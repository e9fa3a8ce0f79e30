/*
 * Tests the archive import against the sample archive. planImport groups parsed notes by patient,
 * sets aside copies and notes already stored, and proposes a matching stored patient.
 * commitImportGroup then creates or reuses the patient and stores each note as an imported visit
 * with one "imported" audit entry, renumbering the patient's visits by date. The clock is pinned
 * to one morning, so dates are predictable. A storage wrapper fails chosen writes to show that a
 * commit either lands whole or leaves every store unchanged.
 */
#include "workspace/archive_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "common/refusal.h"
#include "continuity/tests/sample_archive.h"
#include "records/audit.h"
#include "records/database_error.h"
#include "records/sqlite_storage.h"
#include "records/testing/failing_storage.h"
#include "records/testing/temp_dir.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

using test_support::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The actor of every commit and created visit; the audit entries are checked against it.
constexpr const char* kActor = "Synthetic records workspace";

std::vector<ArchiveFile> sampleArchive() {
  return test_support::sampleArchiveFiles();
}

// Parsed once and shared by every test as a const reference, so the eight notes are identical
// across tests.
const std::vector<ArchiveNote>& sampleNotes() {
  static const std::vector<ArchiveNote> notes = readArchiveFiles(sampleArchive()).parsed;
  return notes;
}

class ArchiveImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each clock read is one millisecond later than the last, so timestamps are distinct and
    // ordered while "today" stays 2026-09-21.
    setClockForTesting([this] {
      return *parseIso("2026-09-21T09:30:00.000Z") + std::chrono::milliseconds(tick_++);
    });
    // Each test opens a fresh workspace database in its own temporary folder.
    db = WorkspaceDb::open(data.path(), "w_import");
  }
  void TearDown() override {
    // The database is closed before the real clock is restored, so no write during teardown takes
    // a real timestamp.
    db.close();
    setClockForTesting(nullptr);
  }

  // Sorted by visit number so that index i lines up with the i-th note of a group, which the date
  // checks rely on.
  std::vector<Visit> visitsByNumber(const std::string& patientId) {
    std::vector<Visit> visits = patientVisits(db, patientId);
    std::sort(visits.begin(), visits.end(),
              [](const Visit& a, const Visit& b) { return a.visitNumber < b.visitNumber; });
    return visits;
  }

  // Every visit's audit chain must verify after any import, whether it succeeded or failed.
  void expectEveryChainVerifies() {
    for (const Json& record : db.all(kVisitsStore)) {
      const std::string id = record["id"].get<std::string>();
      EXPECT_TRUE(verifyChain(listAudit(db, id)).ok) << id;
    }
  }

  // Declared before the database, so the folder outlives it when members are destroyed.
  TempDir data;
  WorkspaceDb db;
  long tick_ = 0;
};

TEST_F(ArchiveImport, SampleArchiveBecomesTwoPatientsAndASecondImportFindsEveryNoteStored) {
  // Eight files give two groups: Mara's five notes minus one copy make four, and Owen has three.
  ASSERT_EQ(sampleNotes().size(), 8u);
  const ImportPlan plan = planImport(db, sampleNotes());
  ASSERT_EQ(plan.groups.size(), 2u);
  EXPECT_THAT(plan.unmatched, IsEmpty());
  const ImportGroup& maraGroup = plan.groups[0];
  const ImportGroup& owenGroup = plan.groups[1];
  EXPECT_EQ(maraGroup.name, "Mara Quintrell");
  EXPECT_EQ(maraGroup.notes.size(), 4u);
  // The export copy has the same content as the note of the same date, so it is set aside and
  // named beside the note it repeats.
  EXPECT_THAT(maraGroup.duplicates,
              ElementsAre(ImportDuplicate{"quintrell-2026-07-06-export-copy.txt",
                                          "quintrell-2026-07-06.txt"}));
  EXPECT_EQ(owenGroup.name, "Owen Harrowgate");
  EXPECT_EQ(owenGroup.notes.size(), 3u);
  // The workspace is empty, so neither group is matched to a stored patient.
  EXPECT_FALSE(maraGroup.matchId.has_value());
  EXPECT_FALSE(owenGroup.matchId.has_value());

  // The target "new" creates a patient from the group's name and date of birth.
  const ImportCommit mara = commitImportGroup(db, maraGroup, "new", kActor);
  EXPECT_EQ(mara.added, 4);
  EXPECT_EQ(mara.patient.name, "Mara Quintrell");
  EXPECT_EQ(mara.patient.dob, "1979-03-14");
  EXPECT_EQ(mara.patient.source, PatientSource::Imported);
  EXPECT_EQ(Patient::fromJson(*db.get(kPatientsStore, mara.patient.id)), mara.patient);

  const ImportCommit owen = commitImportGroup(db, owenGroup, "new", kActor);
  EXPECT_EQ(owen.added, 3);
  EXPECT_EQ(owen.patient.name, "Owen Harrowgate");
  EXPECT_FALSE(owen.patient.dob.has_value());

  const std::vector<Visit> maraVisits = visitsByNumber(mara.patient.id);
  ASSERT_EQ(maraVisits.size(), 4u);
  const std::vector<std::string> files = {"quintrell-2026-05-04.docx", "quintrell-2026-05-18.pdf",
                                          "quintrell-2026-06-08.txt", "quintrell-2026-07-06.txt"};
  const std::vector<std::string> dates = {"2026-05-04", "2026-05-18", "2026-06-08", "2026-07-06"};
  for (std::size_t i = 0; i < maraVisits.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const Visit& v = maraVisits[i];
    const ArchiveNote& note = maraGroup.notes[i];
    EXPECT_EQ(v.visitNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(v.date, dates[i]);
    EXPECT_EQ(v.status, VisitStatus::Imported);
    EXPECT_EQ(v.source, VisitSource::Imported);
    EXPECT_EQ(v.file, files[i]);
    EXPECT_EQ(v.importHash, note.hash);
    EXPECT_EQ(v.transcript, "");
    EXPECT_THAT(v.header, IsEmpty());
    EXPECT_THAT(v.signoff, IsEmpty());
    ASSERT_EQ(v.sections.size(), 1u);
    EXPECT_EQ(v.sections[0].key, "imported");
    EXPECT_EQ(v.sections[0].heading, files[i]);
    EXPECT_EQ(v.sections[0].role, SectionRole::Other);
    EXPECT_EQ(v.sections[0].body, note.text);
    ASSERT_EQ(v.measures.size(), note.measures.size());
    for (std::size_t m = 0; m < v.measures.size(); ++m) {
      // Imported notes have no dictation, so stored measurements carry zero offsets in place of
      // the parsed ones.
      EXPECT_EQ(v.measures[m], zeroOffsets(note.measures[m]));
      EXPECT_EQ(v.measures[m].start, 0u);
      EXPECT_EQ(v.measures[m].end, 0u);
    }
    // Each imported visit is written once, so its two timestamps are equal.
    EXPECT_EQ(v.createdAt, v.updatedAt);
    const std::vector<AuditEntry> entries = listAudit(db, v.id);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].action, "imported");
    EXPECT_EQ(entries[0].actor, kActor);
    EXPECT_EQ(entries[0].detail,
              files[i] + " · " + std::to_string(note.measures.size()) + " values · " + note.hash);
  }
  std::vector<std::string> owenDates;
  for (const Visit& v : visitsByNumber(owen.patient.id)) owenDates.push_back(v.date);
  EXPECT_THAT(owenDates, ElementsAre("2026-04-20", "2026-05-11", "2026-06-01"));
  expectEveryChainVerifies();

  // The same files again: every note is already here, and the stored patients are proposed.
  const ImportPlan again = planImport(db, sampleNotes());
  ASSERT_EQ(again.groups.size(), 2u);
  std::size_t setAside = 0;
  for (const ImportGroup& group : again.groups) {
    EXPECT_THAT(group.notes, IsEmpty()) << group.name;
    for (const ImportDuplicate& d : group.duplicates) {
      EXPECT_EQ(d.of, "a note already in Quillary") << d.file;
      ++setAside;
    }
  }
  // All eight are set aside: the seven stored notes, plus the copy, which matches a stored note as
  // well.
  EXPECT_EQ(setAside, 8u);
  EXPECT_EQ(again.groups[0].matchId, mara.patient.id);
  // Mara's match also rests on the date of birth; Owen's group has none, so only the name matches.
  EXPECT_EQ(again.groups[0].matchReason, "Same name and date of birth");
  EXPECT_EQ(again.groups[1].matchId, owen.patient.id);
  EXPECT_EQ(again.groups[1].matchReason, "Same name");

  // Confirming a group whose notes were all set aside adds nothing, but "new" still creates.
  const ImportCommit empty = commitImportGroup(db, again.groups[1], "new", kActor);
  EXPECT_EQ(empty.added, 0);
  EXPECT_NE(empty.patient.id, owen.patient.id);
  EXPECT_EQ(db.all(kPatientsStore).size(), 3u);
  EXPECT_EQ(db.all(kVisitsStore).size(), 7u);
}

TEST_F(ArchiveImport, OlderImportedNotesPutAnEarlierDictatedVisitLast) {
  const Patient owen = createPatient(db, "Owen Harrowgate", std::nullopt);
  // The pinned clock dates this visit 2026-09-21, later than every note in Owen's group.
  const Visit dictated = createVisit(db, owen, kActor);  // today, 2026-09-21
  ASSERT_EQ(dictated.visitNumber, 1);
  // Kept so the test can show afterwards that only the visit number changed.
  const Json storedBefore = *db.get(kVisitsStore, dictated.id);

  const ImportPlan plan = planImport(db, sampleNotes());
  // The second group is Owen's, matched by name to the patient created above.
  const ImportGroup& group = plan.groups[1];
  ASSERT_EQ(group.matchId, owen.id);
  const ImportCommit done = commitImportGroup(db, group, *group.matchId, kActor);
  EXPECT_EQ(done.patient, owen);
  EXPECT_EQ(done.added, 3);

  std::vector<std::pair<int, std::string>> numbered;
  for (const Visit& v : visitsByNumber(owen.id)) numbered.emplace_back(v.visitNumber, v.date);
  EXPECT_THAT(numbered, ElementsAre(std::pair<int, std::string>{1, "2026-04-20"},
                                    std::pair<int, std::string>{2, "2026-05-11"},
                                    std::pair<int, std::string>{3, "2026-06-01"},
                                    std::pair<int, std::string>{4, "2026-09-21"}));
  // Renumbering changes the number and nothing else, and writes no audit entry.
  Json expected = storedBefore;
  expected["visitNumber"] = 4;
  EXPECT_EQ(*db.get(kVisitsStore, dictated.id), expected);
  // Still only the entry from its creation: renumbering leaves the audit trail alone.
  EXPECT_EQ(listAudit(db, dictated.id).size(), 1u);
  EXPECT_EQ(db.all(kPatientsStore).size(), 1u);
  expectEveryChainVerifies();
}

TEST_F(ArchiveImport, AnUnknownTargetIsRefusedAndUndatedNotesTakeToday) {
  ImportGroup group;
  group.key = "harrowgate|owen|1980-01-02";
  group.name = "Owen Harrowgate";
  group.dob = "1980-01-02";
  group.notes = {readArchiveNote("folder/letter.txt", "Re: Owen Harrowgate\nPain 4/10.\n")};
  ASSERT_FALSE(group.notes[0].date.has_value());
  // The three stores before the refused commit; they must be unchanged after it.
  const auto before =
      std::make_tuple(db.all(kPatientsStore), db.all(kVisitsStore), db.all(kAuditStore));
  try {
    commitImportGroup(db, group, "p_doesnotexist", kActor);
    ADD_FAILURE() << "an unknown patient was accepted";
  } catch (const Refusal& refusal) {
    EXPECT_STREQ(refusal.what(), "That patient is not in this workspace.");
  }
  EXPECT_EQ(std::make_tuple(db.all(kPatientsStore), db.all(kVisitsStore), db.all(kAuditStore)),
            before);

  const ImportCommit done = commitImportGroup(db, group, "new", kActor);
  EXPECT_EQ(done.patient.dob, "1980-01-02");
  EXPECT_EQ(done.patient.source, PatientSource::Imported);
  const std::vector<Visit> visits = patientVisits(db, done.patient.id);
  ASSERT_EQ(visits.size(), 1u);
  // The note has no date, so it takes today's date from the pinned clock.
  EXPECT_EQ(visits[0].date, "2026-09-21");
  EXPECT_EQ(visits[0].file, "folder/letter.txt");
  // The heading keeps only the base name, while the visit's file keeps the folder path as it was
  // given.
  EXPECT_EQ(visits[0].sections[0].heading, "letter.txt");
  EXPECT_EQ(listAudit(db, visits[0].id)[0].detail,
            "letter.txt · 1 values · " + group.notes[0].hash);
}

// A fault at any write of a commit leaves the workspace as it was before the commit.
TEST_F(ArchiveImport, AFailedWriteLeavesTheWholeGroupOutAndEveryChainIntact) {
  // The database is reopened over the real SQLite storage wrapped in FailingStorage, which counts
  // writes and can be set to fail one of them.
  db.close();
  auto real = openSqliteStorage(data.path() / workspaceDbName("w_import"), workspaceStores());
  auto failing = std::make_shared<FailingStorage>(real, 0);
  db = WorkspaceDb(failing, "w_import");

  const Patient owen = createPatient(db, "Owen Harrowgate", std::nullopt);
  const Visit dictated = createVisit(db, owen, kActor);
  const ImportPlan plan = planImport(db, sampleNotes());
  const ImportGroup& maraGroup = plan.groups[0];
  const ImportGroup& owenGroup = plan.groups[1];

  auto snapshot = [&] {
    return std::vector<std::vector<Json>>{db.all(kPatientsStore), db.all(kVisitsStore),
                                          db.all(kAuditStore)};
  };
  struct Case {
    const ImportGroup* group;
    std::string target;
  };
  // A new patient, and an existing one whose dictated visit is renumbered.
  for (const Case& c : {Case{&maraGroup, "new"}, Case{&owenGroup, owen.id}}) {
    const auto before = snapshot();
    // Count the writes of a commit that succeeds, inside a transaction that is then undone.
    struct Undo {};
    int writes = 0;
    failing->failWrite(0);
    try {
      db.transaction([&] {
        commitImportGroup(db, *c.group, c.target, kActor);
        writes = failing->writes();
        throw Undo{};
      });
    } catch (const Undo&) {
    }
    ASSERT_EQ(snapshot(), before);
    // A successful commit makes more than two writes per note, which at least covers each note's
    // visit and its audit entry.
    ASSERT_GT(writes, static_cast<int>(c.group->notes.size()) * 2);

    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(c.group->name + " write " + std::to_string(n));
      // Each write of the commit is made to fail in turn. Every attempt must throw DatabaseError
      // and leave all three stores and every chain as they were.
      failing->failWrite(n);
      EXPECT_THROW(commitImportGroup(db, *c.group, c.target, kActor), DatabaseError);
      failing->failWrite(0);
      EXPECT_EQ(snapshot(), before);
      expectEveryChainVerifies();
    }
    failing->failWrite(0);
    // With no write failing, the same commit then adds every note of the group.
    EXPECT_EQ(commitImportGroup(db, *c.group, c.target, kActor).added,
              static_cast<int>(c.group->notes.size()));
  }
  // The dictated visit of 2026-09-21 ends up fourth, after Owen's three older imported notes.
  EXPECT_EQ(Visit::fromJson(*db.get(kVisitsStore, dictated.id)).visitNumber, 4);
  expectEveryChainVerifies();
}

}  // namespace
}  // namespace quillary
