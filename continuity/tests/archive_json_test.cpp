/*
 * Checks that archive notes and import groups keep their content when written to JSON and read
 * back, and that badly shaped JSON is refused. The first test loads the sample archive from disk
 * using its index file. It runs the files through readArchiveFiles and groupArchive, then requires
 * each group to come back equal from JSON, both directly and after a dump and parse. The other
 * tests build a fully filled note, a bare note and a full group by hand. They then change or
 * remove one field at a time in good JSON and expect std::invalid_argument.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "continuity/archive.h"
#include "language/extract.h"

namespace quillary {
namespace {

// Binary mode keeps the bytes as stored, so line endings reach the parser untranslated, as they
// would from an upload.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The plan of the built-in archive: notes with and without birth dates, a duplicate, values of
// many kinds (blood pressure with its second value, strength-free range of motion, indices).
ImportPlan sampleArchivePlan() {
  const std::filesystem::path dir = std::filesystem::path(QUILLARY_SOURCE_DIR) / "samples/archive";
  std::vector<ArchiveFile> files;
  // index.json is an array of file names; each becomes an ArchiveFile with an empty second field
  // and the file's bytes.
  for (const Json& name : Json::parse(slurp(dir / "index.json"))) {
    files.push_back({name.get<std::string>(), "", slurp(dir / name.get<std::string>())});
  }
  // No stored patients and no stored hashes are given, so no group gets a match and no note is set
  // aside as already stored.
  return groupArchive(readArchiveFiles(files).parsed, {}, {});
}

TEST(ArchiveJson, SampleArchiveGroupsComeBackEqual) {
  const ImportPlan plan = sampleArchivePlan();
  ASSERT_EQ(plan.groups.size(), 2u);
  for (const ImportGroup& group : plan.groups) {
    SCOPED_TRACE(group.name);
    const Json json = importGroupToJson(group);
    const ImportGroup back = importGroupFromJson(json);
    EXPECT_EQ(back, group);
    // Writing the read-back group must give identical JSON, so nothing is lost or altered in
    // either direction.
    EXPECT_EQ(importGroupToJson(back), json);
    // Travelling as text (as it does to the screen and back) changes nothing either.
    EXPECT_EQ(importGroupFromJson(Json::parse(json.dump())), group);
  }
  // These make sure the round trips above exercised a non-empty duplicates list and an absent
  // birth date, not only filled-in fields.
  EXPECT_FALSE(plan.groups[0].duplicates.empty());
  EXPECT_FALSE(plan.groups[1].dob.has_value());
}

TEST(ArchiveJson, NoteWithEveryOptionalFieldSetOrAbsent) {
  ArchiveNote full{.file = "archive/Harrowgate_Owen_2026-04-20.txt",
                   .text = "Patient: Owen Harrowgate\nBP 132/86 mmHg. Grip (L): 4+/5",
                   .patientName = "Owen Harrowgate",
                   .dob = "1968-11-02",
                   .date = "2026-04-20",
                   .measures = extractMeasurements("BP 132/86 mmHg. Grip (L): 4+/5"),
                   .bodyKey = "patientowenharrowgate",
                   .hash = "0123456789abcdef"};
  // Two values are needed: the blood pressure, with its second value, and the grip strength.
  ASSERT_EQ(full.measures.size(), 2u);
  // bare leaves patientName, dob and date unset and measures empty, covering every optional
  // field's absent form.
  ArchiveNote bare{.file = "x.txt", .text = "", .bodyKey = "", .hash = ""};
  for (const ArchiveNote& note : {full, bare}) {
    SCOPED_TRACE(note.file);
    EXPECT_EQ(archiveNoteFromJson(archiveNoteToJson(note)), note);
  }
  // Nullable fields left out read as unknown.
  Json sparse = archiveNoteToJson(bare);
  // Omitting a nullable field must read the same as writing it as null.
  for (const char* field : {"patientName", "dob", "date"}) sparse.erase(field);
  EXPECT_EQ(archiveNoteFromJson(sparse), bare);

  ImportGroup group{.key = "harrowgate|owen|1968-11-02",
                    .name = "Owen Harrowgate",
                    .dob = "1968-11-02",
                    .notes = {full},
                    .duplicates = {{"copy.txt", kAlreadyInQuillary}},
                    .undated = {"undated.txt"},
                    .matchId = "p_0123456789abcdef",
                    .matchReason = kSameNameAndDob};
  EXPECT_EQ(importGroupFromJson(importGroupToJson(group)), group);
}

TEST(ArchiveJson, WrongShapesAreRefusedNamingTheField) {
  const ArchiveNote note{.file = "a.txt",
                         .text = "Pain 7/10",
                         .patientName = "Owen Harrowgate",
                         .measures = extractMeasurements("Pain 7/10"),
                         .bodyKey = "pain710",
                         .hash = "00112233445566ff"};
  const Json good = archiveNoteToJson(note);
  // Each case either overwrites one field of a good note with a value of the wrong shape or
  // removes a required field.
  struct Case {
    const char* field;
    Json value;  // null in `remove` cases means "leave the field out"
    bool remove;
  };
  const std::vector<Case> noteCases = {
      {"file", 5, false},
      {"file", nullptr, true},
      {"text", Json::array(), false},
      {"patientName", 1, false},
      {"dob", false, false},
      {"date", Json::object(), false},
      {"measures", "none", false},
      {"measures", Json::array({Json{{"kind", "nonsense"}}}), false},
      {"measures", Json::array({1}), false},
      {"measures", nullptr, true},
      {"bodyKey", nullptr, false},
      {"hash", 16, false},
  };
  for (const Case& c : noteCases) {
    Json bad = good;
    if (c.remove) {
      bad.erase(c.field);
    } else {
      bad[c.field] = c.value;
    }
    // Any case that parses counts as a failure. A refusal must quote the field name, for example a
    // message containing "hash" in double quotes for a numeric hash.
    try {
      archiveNoteFromJson(bad);
      ADD_FAILURE() << "accepted " << bad.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("\"") + c.field + "\""));
    }
  }
  // A top-level value that is not an object is refused too.
  EXPECT_THROW(archiveNoteFromJson(Json::array()), std::invalid_argument);
  EXPECT_THROW(archiveNoteFromJson(Json("a.txt")), std::invalid_argument);

  const Json group = importGroupToJson(ImportGroup{.key = "harrowgate|owen|",
                                                   .name = "Owen Harrowgate",
                                                   .notes = {note},
                                                   .duplicates = {{"b.txt", "a.txt"}},
                                                   .undated = {"a.txt"}});
  const std::vector<Case> groupCases = {
      {"key", 1, false},
      {"name", nullptr, true},
      {"dob", 19680101, false},
      {"notes", Json::object(), false},
      {"duplicates", Json::array({"b.txt"}), false},
      {"duplicates", Json::array({Json{{"file", "b.txt"}}}), false},
      {"undated", Json::array({3}), false},
      {"matchId", true, false},
      {"matchReason", Json::array(), false},
  };
  // For groups only the exception type is checked, not which field the message names.
  for (const Case& c : groupCases) {
    Json bad = group;
    if (c.remove) {
      bad.erase(c.field);
    } else {
      bad[c.field] = c.value;
    }
    EXPECT_THROW(importGroupFromJson(bad), std::invalid_argument) << bad.dump();
  }
  // A broken note inside a group refuses the whole group.
  Json badNote = group;
  // The group's own fields are all valid here. Only the nested note's text is a number.
  badNote["notes"][0]["text"] = 7;
  EXPECT_THROW(importGroupFromJson(badNote), std::invalid_argument);
}

}  // namespace
}  // namespace quillary
