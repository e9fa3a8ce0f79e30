/*
 * Tests the import commands that take archived notes into a workspace: reading one file into a
 * note, planning how notes group into patients, and committing a group either as a new patient or
 * into an existing one. Notes pass between the steps as JSON: import_read_file yields a note or an
 * error, import_plan takes a list of notes and returns groups with duplicates and proposed
 * matches, and import_commit takes one group and a target. Planning stores nothing; committing
 * adds imported visits, renumbers the patient's visits by date and writes one audit entry for each
 * imported visit. The fixture keeps the sample workspace's database open so tests can check what
 * was stored.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/base64.h"
#include "common/clock.h"
#include "common/ids.h"
#include "common/size_limits.h"
#include "host/commands/command_table.h"
#include "host/testing/command_fixture.h"
#include "records/audit.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "records/workspace_db.h"
#include "workspace/visit_lifecycle.h"

namespace fs = std::filesystem;
using namespace quillary;
using namespace quillary::commands;

namespace {

// One readable plain-text note with a visit date, S/O/A/P lines and a sign-off, used wherever a
// single note is needed.
constexpr const char* kOwenNote =
    "Visit 04/20/2026\nS: Low back pain 7/10.\nO: Lumbar flexion 35 degrees. ODI 46%.\n"
    "A: Lumbar strain.\nP: Continue 2x/wk.\nA. Fenwick, DC\n";

class ImportCommands : public quillary::test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    sample = addWorkspace("sample");
    db = WorkspaceDb::open(context.dataDir, sample.id);
  }
  void TearDown() override {
    db.close();
    CommandFixture::TearDown();
  }

  // Every file of the built-in archive read through the command, one at a time.
  Json readSampleArchive() {
    Json notes = Json::array();
    for (const Json& file : ok("sample_archive_files", Json::object())) {
      Json read =
          ok("import_read_file",
             Json{{"name", file["name"]}, {"path", ""}, {"bytesBase64", file["bytesBase64"]}});
      EXPECT_TRUE(read.contains("note")) << read.dump();
      notes.push_back(read["note"]);
    }
    return notes;
  }
  Json plan(const Json& notes) {
    return ok("import_plan", Json{{"workspaceId", sample.id}, {"notes", notes}});
  }
  // Sorts by the date strings, which order correctly as text because they are written year first,
  // then lists the visit numbers in that order.
  std::vector<int> visitNumbersByDate(const std::string& patientId) {
    std::vector<Visit> visits = patientVisits(db, patientId);
    std::sort(visits.begin(), visits.end(),
              [](const Visit& a, const Visit& b) { return a.date < b.date; });
    std::vector<int> numbers;
    for (const Visit& v : visits) numbers.push_back(v.visitNumber);
    return numbers;
  }

  Workspace sample;
  WorkspaceDb db;
};

TEST_F(ImportCommands, SampleArchiveFilesAreTheBuiltInArchiveInListOrder) {
  const Json files = ok("sample_archive_files", Json::object());
  // The command must list files in index.json order with bytes equal to the source files.
  const Json index = Json::parse(sourceFile("samples/archive/index.json"));
  ASSERT_EQ(files.size(), index.size());
  ASSERT_EQ(files.size(), 8u);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = index[i];
    EXPECT_EQ(files[i]["name"], name);
    EXPECT_EQ(decodeBase64(files[i]["bytesBase64"].get<std::string>()),
              sourceFile("samples/archive/" + name))
        << name;
  }
}

TEST_F(ImportCommands, SampleArchiveThroughTheCommandsGivesTwoPatientsFiledByDate) {
  const Json notes = readSampleArchive();
  ASSERT_EQ(notes.size(), 8u);
  const Json first = plan(notes);
  EXPECT_EQ(first["unmatched"], Json::array());
  ASSERT_EQ(first["groups"].size(), 2u);
  const Json& mara = first["groups"][0];
  const Json& owen = first["groups"][1];
  EXPECT_EQ(mara["name"], "Mara Quintrell");
  // The key is surname, given name and date of birth joined by bars; a note without a date of
  // birth leaves the last part empty.
  EXPECT_EQ(mara["key"], "quintrell|mara|1979-03-14");
  EXPECT_EQ(mara["dob"], "1979-03-14");
  std::vector<std::string> files;
  for (const Json& note : mara["notes"]) files.push_back(note["file"]);
  EXPECT_EQ(files,
            (std::vector<std::string>{"quintrell-2026-05-04.docx", "quintrell-2026-05-18.pdf",
                                      "quintrell-2026-06-08.txt", "quintrell-2026-07-06.txt"}));
  // The export copy is set aside as a duplicate of the file it repeats instead of being filed as a
  // fifth note.
  EXPECT_EQ(mara["duplicates"], Json::parse(R"([{"file":"quintrell-2026-07-06-export-copy.txt",
                                                 "of":"quintrell-2026-07-06.txt"}])"));
  // No match is proposed because the workspace has no patients yet.
  EXPECT_TRUE(mara["matchId"].is_null());
  EXPECT_EQ(owen["name"], "Owen Harrowgate");
  EXPECT_EQ(owen["key"], "harrowgate|owen|");
  EXPECT_TRUE(owen["dob"].is_null());
  std::vector<std::string> dates;
  for (const Json& note : owen["notes"]) dates.push_back(note["date"]);
  EXPECT_EQ(dates, (std::vector<std::string>{"2026-04-20", "2026-05-11", "2026-06-01"}));
  EXPECT_EQ(owen["duplicates"], Json::array());
  EXPECT_TRUE(db.all(kPatientsStore).empty()) << "planning stores nothing";

  const Json maraDone =
      ok("import_commit", Json{{"workspaceId", sample.id}, {"group", mara}, {"target", "new"}});
  // Only the four filed notes are added; the duplicate is not.
  EXPECT_EQ(maraDone["added"], 4);
  EXPECT_EQ(maraDone["patient"]["name"], "Mara Quintrell");
  EXPECT_EQ(maraDone["patient"]["dob"], "1979-03-14");
  EXPECT_EQ(maraDone["patient"]["source"], "imported");
  const Json owenDone =
      ok("import_commit", Json{{"workspaceId", sample.id}, {"group", owen}, {"target", "new"}});
  EXPECT_EQ(owenDone["added"], 3);
  EXPECT_TRUE(owenDone["patient"]["dob"].is_null());

  const std::string maraId = maraDone["patient"]["id"];
  // Visits are numbered from 1 in date order, whatever order the notes were read in.
  EXPECT_EQ(visitNumbersByDate(maraId), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(visitNumbersByDate(owenDone["patient"]["id"]), (std::vector<int>{1, 2, 3}));
  for (const Visit& visit : patientVisits(db, maraId)) {
    EXPECT_EQ(visit.status, VisitStatus::Imported);
    const std::vector<AuditEntry> entries = listAudit(db, visit.id);
    // Each imported visit gets exactly one audit entry, credited to the workspace's actor.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].action, "imported");
    EXPECT_EQ(entries[0].actor, "Synthetic records workspace");
  }

  // The same files again: every note is already here and the new patients are proposed.
  const Json again = plan(notes);
  ASSERT_EQ(again["groups"].size(), 2u);
  int setAside = 0;
  for (const Json& group : again["groups"]) {
    EXPECT_EQ(group["notes"], Json::array());
    for (const Json& duplicate : group["duplicates"]) {
      EXPECT_EQ(duplicate["of"], "a note already in Quillary");
      ++setAside;
    }
  }
  EXPECT_EQ(setAside, 8);
  // With a date of birth the match needs name and date; without one it proposes a match on name
  // alone.
  EXPECT_EQ(again["groups"][0]["matchId"], maraId);
  EXPECT_EQ(again["groups"][0]["matchReason"], "Same name and date of birth");
  EXPECT_EQ(again["groups"][1]["matchId"], owenDone["patient"]["id"]);
  EXPECT_EQ(again["groups"][1]["matchReason"], "Same name");
}

TEST_F(ImportCommands, CommitIntoAnExistingPatientRenumbersTheirVisits) {
  const Patient owen = createPatient(db, "Owen Harrowgate", std::nullopt);
  // An existing visit dated after the note to be imported.
  const Visit dictated = createVisit(db, owen, "Synthetic records workspace", "2026-09-01");
  const Json read = ok("import_read_file", Json{{"name", "Harrowgate_Owen_2026-04-20.txt"},
                                                {"path", "archive/Harrowgate_Owen_2026-04-20.txt"},
                                                {"bytesBase64", encodeBase64(kOwenNote)}});
  // When a path is given the note's file field takes the path, not the bare name.
  EXPECT_EQ(read["note"]["file"], "archive/Harrowgate_Owen_2026-04-20.txt");
  const Json proposed = plan(Json::array({read["note"]}));
  ASSERT_EQ(proposed["groups"].size(), 1u);
  EXPECT_EQ(proposed["groups"][0]["matchId"], owen.id);

  const Json done =
      ok("import_commit",
         Json{{"workspaceId", sample.id}, {"group", proposed["groups"][0]}, {"target", owen.id}});
  EXPECT_EQ(done["added"], 1);
  // Importing into an existing patient returns that patient unchanged and creates no new one.
  EXPECT_EQ(done["patient"], owen.toJson());
  EXPECT_EQ(db.all(kPatientsStore).size(), 1u);
  // The older imported note comes first; the dictated visit moves to number 2.
  EXPECT_EQ(Visit::fromJson(*db.get(kVisitsStore, dictated.id)).visitNumber, 2);
  EXPECT_EQ(visitNumbersByDate(owen.id), (std::vector<int>{1, 2}));
}

TEST_F(ImportCommands, AnUnreadableFileIsAnErrorReplyNotAFailure) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // A file of an unsupported type is refused by type; a .docx that is not a zip archive fails
  // inside the reader, whose own text follows the name.
  const std::vector<Case> cases = {
      {"visit.doc", "\xd0\xcf\x11\xe0 old word",
       "visit.doc: visit.doc is not a PDF, Word (.docx) or text file."},
      {"visit.docx", "not a zip at all", "visit.docx: "},
  };
  for (const Case& c : cases) {
    const Json reply =
        ok("import_read_file", Json{{"name", c.name}, {"bytesBase64", encodeBase64(c.bytes)}});
    ASSERT_TRUE(reply.contains("error")) << reply.dump();
    EXPECT_FALSE(reply.contains("note"));
    // Only the prefix is compared, since the rest of the second message comes from the reader.
    EXPECT_EQ(reply["error"].get<std::string>().rfind(c.error, 0), 0u) << reply.dump();
  }
}

TEST_F(ImportCommands, ANoteLargerThanOneRequestCarriesIsAnErrorReplyNamingIt) {
  const std::string large(kMaxSentFileBytes + 1, 'a');
  // An oversized note is an ok reply with an error field naming the file, so one large file does
  // not fail a whole archive read.
  EXPECT_EQ(ok("import_read_file", Json{{"name", "binder.txt"},
                                        {"path", "archive/binder.txt"},
                                        {"bytesBase64", encodeBase64(large)}}),
            (Json{{"error", "binder.txt is larger than 45 MB."}}));
}

TEST_F(ImportCommands, MalformedArgumentsUnknownWorkspacesAndPatientsAreRefused) {
  const Json note = ok("import_read_file", Json{{"name", "Harrowgate_Owen_2026-04-20.txt"},
                                                {"bytesBase64", encodeBase64(kOwenNote)}})["note"];
  const Json group = plan(Json::array({note}))["groups"][0];
  // A measure with an unknown kind and a note hash that is not text must fail validation of the
  // incoming JSON.
  Json noteWithBadMeasure = note;
  noteWithBadMeasure["measures"] = Json::array({Json{{"kind", "mood"}}});
  Json groupWithBadNote = group;
  groupWithBadNote["notes"][0]["hash"] = 12;

  // Missing names, invalid base64, non-text fields, non-object arguments, malformed notes or
  // groups, a missing or non-text target, an unknown patient and an unknown workspace are all
  // kInvalidArguments.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"import_read_file", Json{{"bytesBase64", encodeBase64(kOwenNote)}}},
      {"import_read_file", Json{{"name", "a.txt"}, {"bytesBase64", "not base64!"}}},
      {"import_read_file", Json{{"name", "a.txt"}, {"path", 4}, {"bytesBase64", ""}}},
      {"import_read_file", Json("a.txt")},
      {"import_plan", Json{{"workspaceId", sample.id}}},
      {"import_plan", Json{{"workspaceId", sample.id}, {"notes", note}}},
      {"import_plan", Json{{"workspaceId", sample.id}, {"notes", {noteWithBadMeasure}}}},
      {"import_plan", Json{{"workspaceId", sample.id}, {"notes", {"a.txt"}}}},
      {"import_plan", Json{{"workspaceId", "w_nosuchworkspace"}, {"notes", Json::array()}}},
      {"import_commit", Json{{"workspaceId", sample.id}, {"target", "new"}}},
      {"import_commit", Json{{"workspaceId", sample.id}, {"group", note}, {"target", "new"}}},
      {"import_commit",
       Json{{"workspaceId", sample.id}, {"group", groupWithBadNote}, {"target", "new"}}},
      {"import_commit", Json{{"workspaceId", sample.id}, {"group", group}}},
      {"import_commit", Json{{"workspaceId", sample.id}, {"group", group}, {"target", 1}}},
      {"import_commit",
       Json{{"workspaceId", sample.id}, {"group", group}, {"target", "p_nosuchpatient"}}},
      {"import_commit",
       Json{{"workspaceId", "w_nosuchworkspace"}, {"group", group}, {"target", "new"}}},
  };
  for (const auto& [name, args] : cases) {
    const CommandReply reply = call(name, args);
    EXPECT_FALSE(reply.ok) << name << " " << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << name << " " << args.dump();
  }
  // No refused call stored a patient or a visit.
  EXPECT_TRUE(db.all(kPatientsStore).empty());
  EXPECT_TRUE(db.all(kVisitsStore).empty());
}

}  // namespace
