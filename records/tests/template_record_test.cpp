/*
 * Tests the JSON form of TemplateRecord. A record with learned values must come back equal and
 * dump to the same text, with "id" first and "template" second. The record is put into and read
 * back from the templates store of a WorkspaceDb, where a second put replaces it whole. fromJson
 * fills missing or wrongly typed parts with defaults instead of refusing the record. learnedRecord
 * is the shared fixture.
 */
#include "records/template_record.h"

#include <gtest/gtest.h>

#include "records/record_types.h"
#include "records/testing/temp_dir.h"
#include "records/workspace_db.h"

namespace quillary {
namespace {

// Starts from defaultTemplate so only the fields set here differ from a fresh template; it relies
// on the default having at least two sections.
TemplateRecord learnedRecord() {
  TemplateRecord record;
  record.noteTemplate = defaultTemplate();
  record.noteTemplate.createdAt = "2026-08-11T09:30:00.000Z";
  record.noteTemplate.learnedFrom = {{"visit.txt", 12, 2}};
  record.noteTemplate.signoff = {"Signed: K, DC", "{date}"};
  record.noteTemplate.sections[1].stock = {{"Ice at home.", 0, 2, {"home"}, true}};
  record.noteTemplate.warnings = {};
  // The second sample's text is empty, so the round trip also checks that an empty string comes
  // back as "".
  record.samples = {{"visit.txt", "SUBJECTIVE:\n- Pt better.\nPLAN:\nContinue."},
                    {"second.pdf", ""}};
  return record;
}

TEST(TemplateRecord, ExactJsonRoundTrip) {
  const TemplateRecord record = learnedRecord();
  const Json json = record.toJson();
  EXPECT_EQ(json["id"], "current");
  EXPECT_EQ(json.begin().key(), "id");
  // With keys in alphabetical order "samples" would come second, so this shows that toJson's
  // insertion order is kept.
  EXPECT_EQ(std::next(json.begin()).key(), "template");
  EXPECT_EQ(json["samples"].dump(),
            R"([{"name":"visit.txt","text":"SUBJECTIVE:\n- Pt better.\nPLAN:\nContinue."},)"
            R"({"name":"second.pdf","text":""}])");
  // Parses the dumped text rather than reusing the Json, so the round trip goes through text and
  // not only the in-memory value.
  const TemplateRecord back = TemplateRecord::fromJson(Json::parse(json.dump()));
  EXPECT_EQ(back, record);
  EXPECT_EQ(back.toJson().dump(), json.dump());
}

TEST(TemplateRecord, StoredAndReadBackWhole) {
  test_support::TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_templates");
  EXPECT_FALSE(db.get(kTemplatesStore, kCurrentTemplateId));
  db.put(kTemplatesStore, learnedRecord().toJson());
  TemplateRecord replacement;
  replacement.noteTemplate = defaultTemplate();
  db.put(kTemplatesStore, replacement.toJson());  // a new teaching replaces the record whole
  auto stored = db.get(kTemplatesStore, kCurrentTemplateId);
  ASSERT_TRUE(stored);
  // Equal to the replacement alone, so no samples, signoff or learnedFrom from the first record
  // survive the second put.
  EXPECT_EQ(TemplateRecord::fromJson(*stored), replacement);
}

TEST(TemplateRecord, IncompleteRecordIsCompletedNotRefused) {
  // "samples" holds an object without "text" and a bare 7; the expectation below shows the first
  // becomes a sample with empty text and the 7 is dropped.
  const TemplateRecord record =
      TemplateRecord::fromJson(Json::parse(R"({"id":"current","template":{"dateFormat":"M/D/YY"},)"
                                           R"("samples":[{"name":"a.txt"},7]})"));
  EXPECT_EQ(record.id, "current");
  EXPECT_EQ(record.noteTemplate.dateFormat, "M/D/YY");
  EXPECT_EQ(record.noteTemplate.sections, defaultSections());
  EXPECT_EQ(record.samples, (std::vector<LearnedSample>{{"a.txt", ""}}));
  EXPECT_EQ(TemplateRecord::fromJson(Json::object()).noteTemplate.sections, defaultSections());
}

}  // namespace
}  // namespace quillary
