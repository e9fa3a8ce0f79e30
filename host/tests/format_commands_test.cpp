/*
 * Tests the commands that learn a workspace's note template and preview its effect: learning from
 * the built-in sample notes, learning from files sent as base64, and the phrasing and format
 * previews. The fixture fixes the clock so two learnings stamp the same time and preview dates are
 * predictable, and creates a sample workspace whose stored template record the tests read straight
 * from its database. A successful learning stores a record holding the template and the read text
 * of each sample; a refused request, or one with nothing readable, leaves the stored record
 * exactly as it was. Until a template is learned, the previews render with the default template.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/base64.h"
#include "common/clock.h"
#include "common/ids.h"
#include "common/size_limits.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "format/template.h"
#include "host/commands/builtin_samples.h"
#include "host/commands/command_table.h"
#include "host/testing/command_fixture.h"
#include "records/meta_db.h"
#include "records/template_record.h"
#include "records/workspace_db.h"

namespace fs = std::filesystem;
using namespace quillary;
using namespace quillary::commands;

namespace {

// Builds one element of the files list the teach commands take: a name and the bytes as base64.
Json fileArg(const std::string& name, const std::string& bytes) {
  return Json{{"name", name}, {"bytesBase64", encodeBase64(bytes)}};
}

class FormatCommands : public quillary::test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Learning stamps the template; a fixed clock makes two learnings comparable.
    setClockForTesting([] { return *parseIso("2026-09-21T09:30:00.000Z"); });
    sample = addWorkspace("sample");
  }
  // Reads the workspace's "current" template record; the optional is empty while nothing has been
  // learned.
  std::optional<Json> storedTemplateRecord(const Workspace& workspace) {
    return WorkspaceDb::open(context.dataDir, workspace.id).get(kTemplatesStore, "current");
  }

  Workspace sample;
};

TEST_F(FormatCommands, BuiltInSamplesAreTheThreeSampleNotesOfTheSourceTree) {
  // The samples come back in a fixed order, each byte-for-byte equal to its file under samples/ in
  // the source tree.
  const std::vector<NoteFile> files = loadBuiltInSamples();
  ASSERT_EQ(files.size(), 3u);
  const char* names[] = {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf",
                         "hollowbrook-note-3.txt"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(files[i].name, names[i]);
    EXPECT_EQ(files[i].bytes, sourceFile(std::string("samples/") + names[i])) << names[i];
  }
  // A table without them is a broken build, said as such rather than taught from nothing.
  const AssetTable empty{nullptr, 0};
  EXPECT_THROW(loadBuiltInSamples(empty), std::runtime_error);
  EXPECT_THROW(loadSampleArchive(empty), std::runtime_error);
}

TEST_F(FormatCommands, TeachingFromTheSamplesStoresTheWorkedExampleTemplate) {
  // Learning succeeded with no per-file errors, and the reply carries the learned template itself.
  const Json reply = ok("teach_from_samples", Json{{"workspaceId", sample.id}});
  EXPECT_EQ(reply["errors"], Json::array());
  EXPECT_EQ(reply["learned"], true);
  const Json& learned = reply["template"];

  std::vector<std::string> headings;
  for (const Json& section : learned["sections"]) headings.push_back(section["heading"]);
  EXPECT_EQ(headings, (std::vector<std::string>{"REASON FOR VISIT", "INTERVAL HISTORY", "VITALS",
                                                "OBJECTIVE FINDINGS", "TREATMENT RENDERED",
                                                "ASSESSMENT", "PLAN"}));
  EXPECT_EQ(learned["dateFormat"], "MM/DD/YYYY");
  // The stored sign-off keeps "{date}" literally; it is only filled in when previewed.
  EXPECT_EQ(learned["signoff"], Json::array({"Electronically signed: Ada Fenwick, DC", "{date}"}));
  EXPECT_EQ(learned["warnings"], Json::array());
  EXPECT_EQ(learned["learnedFrom"][1]["name"], "hollowbrook-note-2.pdf");

  // Exactly what learning from the sample files gives, and exactly what is stored.
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    files.push_back({name, sourceFile(std::string("samples/") + name)});
  }
  // The command's result must equal running the same three files through readNoteFiles,
  // learnTemplate and noteTemplateToJson directly.
  EXPECT_EQ(learned, noteTemplateToJson(learnTemplate(readNoteFiles(files).notes)));
  const std::optional<Json> stored = storedTemplateRecord(sample);
  ASSERT_TRUE(stored.has_value());
  // The stored record round-trips through fromJson to the same template the reply gave.
  const TemplateRecord record = TemplateRecord::fromJson(*stored);
  EXPECT_EQ(noteTemplateToJson(record.noteTemplate), learned);
  ASSERT_EQ(record.samples.size(), 3u);
  EXPECT_EQ(record.samples[2].name, "hollowbrook-note-3.txt");
  // Each stored sample holds the text as read and joined back into lines, not the raw file bytes.
  EXPECT_EQ(record.samples[2].text,
            linesToText(readTextNote(sourceFile("samples/hollowbrook-note-3.txt"))));
}

// The interface checks the same limit before it sends; a sender that does not is refused whole,
// and the template stays as it was.
TEST_F(FormatCommands, NotesLargerThanOneRequestCarriesAreRefusedByName) {
  const std::string note = sourceFile("samples/hollowbrook-note-3.txt");
  // One byte over the per-request limit on its own.
  const std::string large(kMaxSentFileBytes + 1, 'a');
  // Each half is under the limit, but two of them exceed it by at least one byte, so only the
  // total check can refuse them.
  const std::string half(kMaxSentFileBytes / 2 + 1, 'a');
  const std::optional<Json> storedBefore = storedTemplateRecord(sample);
  struct Case {
    Json files;
    const char* message;
  };
  // A single oversized file is named in the message; files too large only together get the message
  // asking for fewer.
  const std::vector<Case> cases = {
      {Json::array({fileArg("n3.txt", note), fileArg("binder.pdf", large)}),
       "binder.pdf is larger than 45 MB."},
      {Json::array({fileArg("a.txt", half), fileArg("b.txt", half)}),
       "The files chosen are larger than 45 MB together. Choose fewer at a time."},
  };
  for (const Case& c : cases) {
    const auto reply =
        call("teach_from_files", Json{{"workspaceId", sample.id}, {"files", c.files}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error.code, commands::codes::kInvalidArguments);
    EXPECT_EQ(reply.error.message, c.message);
    // The refusal happens before learning, so the record stays as it was, here still absent.
    EXPECT_EQ(storedTemplateRecord(sample), storedBefore);
  }
  // At the limit, together, the notes are read.
  const std::string rest(kMaxSentFileBytes - note.size(), ' ');
  EXPECT_EQ(ok("teach_from_files",
               Json{{"workspaceId", sample.id},
                    {"files", {fileArg("n3.txt", note), fileArg("blank.txt", rest)}}})["learned"],
            true);
}

TEST_F(FormatCommands, TeachingFromFilesLearnsFromWhatCouldBeRead) {
  const std::string note = sourceFile("samples/hollowbrook-note-3.txt");
  // An unreadable file is reported by name in errors while the readable one is still learned from.
  const Json reply =
      ok("teach_from_files",
         Json{{"workspaceId", sample.id},
              {"files", {fileArg("visit.doc", "old word"), fileArg("n3.txt", note)}}});
  EXPECT_EQ(reply["errors"],
            Json::array({"visit.doc: visit.doc is not a PDF, Word (.docx) or text file."}));
  EXPECT_EQ(reply["learned"], true);
  EXPECT_EQ(reply["template"]["learnedFrom"].size(), 1u);
  // Learning from a single note adds a warning to the template suggesting more notes.
  EXPECT_EQ(reply["template"]["warnings"],
            Json::array({"Learned from 1 note. Three gives a steadier read of your format."}));
  const Json storedBefore = *storedTemplateRecord(sample);
  EXPECT_EQ(TemplateRecord::fromJson(storedBefore).samples.at(0).name, "n3.txt");

  // No readable file, or no file at all: nothing is learned and the earlier template stays.
  struct Case {
    Json files;
    Json errors;
  };
  // Neither a list of only unreadable files nor an empty list is an error reply: the reply says
  // nothing was learned and the template is null.
  const std::vector<Case> cases = {
      {Json::array({fileArg("scan.png", "\x89PNG....")}),
       Json::array({"scan.png: scan.png is not a PDF, Word (.docx) or text file."})},
      {Json::array(), Json::array()},
  };
  for (const Case& c : cases) {
    const Json nothing =
        ok("teach_from_files", Json{{"workspaceId", sample.id}, {"files", c.files}});
    EXPECT_EQ(nothing, (Json{{"errors", c.errors}, {"learned", false}, {"template", nullptr}}));
    // The record learned above stays stored unchanged.
    EXPECT_EQ(*storedTemplateRecord(sample), storedBefore);
  }
}

TEST_F(FormatCommands, TeachingRefusesMalformedArgumentsAndUnknownWorkspaces) {
  const Workspace practice = addWorkspace("practice");
  const Json good = fileArg("n.txt", "1. PLAN:\nContinue care.");
  // Missing or wrongly typed files, an element that is not an object, a non-text name, invalid
  // base64, a missing bytesBase64, a missing, unknown or path-like workspaceId and non-object
  // arguments are all kInvalidArguments.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"teach_from_files", Json{{"workspaceId", practice.id}}},
      {"teach_from_files", Json{{"workspaceId", practice.id}, {"files", good}}},
      {"teach_from_files", Json{{"workspaceId", practice.id}, {"files", {"n.txt"}}}},
      {"teach_from_files",
       Json{{"workspaceId", practice.id}, {"files", {{{"name", 3}, {"bytesBase64", ""}}}}}},
      {"teach_from_files",
       Json{{"workspaceId", practice.id}, {"files", {{{"name", "n.txt"}, {"bytesBase64", "a"}}}}}},
      {"teach_from_files", Json{{"workspaceId", practice.id}, {"files", {{{"name", "n.txt"}}}}}},
      {"teach_from_files", Json{{"files", {good}}}},
      {"teach_from_files", Json{{"workspaceId", "w_nosuchworkspace"}, {"files", {good}}}},
      {"teach_from_files", Json{{"workspaceId", "../../etc"}, {"files", {good}}}},
      {"teach_from_files", Json::array()},
      {"teach_from_samples", Json::object()},
      {"teach_from_samples", Json{{"workspaceId", 7}}},
      {"teach_from_samples", Json{{"workspaceId", "w_nosuchworkspace"}}},
      {"phrasing_preview", Json::object()},
      {"phrasing_preview", Json{{"workspaceId", "w_nosuchworkspace"}}},
      {"format_preview", Json::object()},
      {"format_preview", Json{{"workspaceId", "w_nosuchworkspace"}}},
  };
  for (const auto& [name, args] : cases) {
    const CommandReply reply = call(name, args);
    EXPECT_FALSE(reply.ok) << name << " " << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << name << " " << args.dump();
  }
  // None of the refused calls stored a template for the workspace they named.
  EXPECT_FALSE(storedTemplateRecord(practice).has_value());
}

TEST_F(FormatCommands, PhrasingPreviewWritesTheFiveValuesInTheCurrentFormat) {
  // Before learning, the five sample measurements are phrased by the default template.
  const Json before = ok("phrasing_preview", Json{{"workspaceId", sample.id}});
  EXPECT_EQ(before, (Json{{"chips",
                           {"Cervical flexion 40°", "Cervical left rotation 60°", "Pain 6/10",
                            "BP 128/82 mmHg", "Right grip 4+/5"}}}));

  ok("teach_from_samples", Json{{"workspaceId", sample.id}});
  // After learning, the same five values follow the learned phrasing; the blood pressure chip
  // reads the same in both.
  const Json after = ok("phrasing_preview", Json{{"workspaceId", sample.id}});
  EXPECT_EQ(after, (Json{{"chips",
                          {"C-flex: 40 deg", "C-rot (L): 60 deg", "Pain: 6/10", "BP 128/82 mmHg",
                           "Grip (R): 4+/5"}}}));
}

TEST_F(FormatCommands, FormatPreviewWritesHeadingsSignOffAndDatesTheTemplatesWay) {
  const Json before = ok("format_preview", Json{{"workspaceId", sample.id}});
  // Default headings pair one to one with the roles listed below.
  EXPECT_EQ(before["headings"],
            Json::array({"Subjective:", "Objective:", "Treatment:", "Assessment:", "Plan:"}));
  EXPECT_EQ(before["roles"], Json::array({"History / subjective", "Exam / objective", "Treatment",
                                          "Assessment", "Plan"}));
  // The example date is the fixed clock's date in the default MM/DD/YYYY form.
  EXPECT_EQ(before["dateExample"], "09/21/2026");

  ok("teach_from_samples", Json{{"workspaceId", sample.id}});
  const Json after = ok("format_preview", Json{{"workspaceId", sample.id}});
  // Learned headings keep the numbering and trailing colon the sample notes use.
  EXPECT_EQ(after["headings"],
            Json::array({"1. REASON FOR VISIT:", "2. INTERVAL HISTORY:", "3. VITALS:",
                         "4. OBJECTIVE FINDINGS:", "5. TREATMENT RENDERED:", "6. ASSESSMENT:",
                         "7. PLAN:"}));
  EXPECT_EQ(after["roles"][0], "Reason for visit");
  EXPECT_EQ(after["roles"][6], "Plan");
  // The sign-off's "{date}" line is today (the fixed clock's date) in the learned format.
  EXPECT_EQ(after["signoff"],
            Json::array({"Electronically signed: Ada Fenwick, DC", "09/21/2026"}));
  EXPECT_EQ(after["dateExample"], "09/21/2026");
}

TEST_F(FormatCommands, FormatPreviewWritesDatesInTheTemplatesDateFormat) {
  // A template set up by hand and stored directly, to test a spelled-out date format and sign-off
  // substitution without learning.
  NoteTemplate spelled = defaultTemplate();
  spelled.dateFormat = "Month D, YYYY";
  spelled.signoff = {"Signed {date} by {date}", "Clinic stamp"};
  TemplateRecord record;
  record.noteTemplate = spelled;
  WorkspaceDb::open(context.dataDir, sample.id).put(kTemplatesStore, record.toJson());
  const Json preview = ok("format_preview", Json{{"workspaceId", sample.id}});
  // "Month D, YYYY" spells the month and drops the leading zero of the day.
  EXPECT_EQ(preview["dateExample"], "September 21, 2026");
  // Only the first "{date}" of a line is the date.
  EXPECT_EQ(preview["signoff"],
            Json::array({"Signed September 21, 2026 by {date}", "Clinic stamp"}));
}

}  // namespace
