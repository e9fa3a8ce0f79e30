/*
 * Exercises exportVisitPdf and exportRecords. Each export returns its bytes, file name and media
 * type. When saving is asked for, it also writes them into a fresh version folder under
 * Documents/Quillary, and reports either the saved path or a save message. Visit PDFs add an audit
 * entry saying whether they were saved or downloaded, while records exports add none. The fixture
 * pins the clock, opens a workspace store and creates one patient; sample and practice share an id
 * and differ only in kind, so footer and file-name differences come from kind alone.
 */
#include "workspace/exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/clock.h"
#include "common/refusal.h"
#include "continuity/archive.h"
#include "format/read_note.h"
#include "records/audit.h"
#include "records/testing/temp_dir.h"
#include "workspace/archive_import.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::TempDir;

constexpr const char* kActor = "Synthetic records workspace";
constexpr const char* kDictation =
    "Neck pain is six out of ten today. Cervical flexion is forty degrees. Plan, continue two "
    "times a week.";

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each clock read returns the fixed instant plus one more millisecond, so timestamps stay
    // distinct and ordered while the date stays 2026-09-21, which the records file names carry.
    setClockForTesting([this] {
      return *parseIso("2026-09-21T09:30:00.000Z") + std::chrono::milliseconds(tick_++);
    });
    db = WorkspaceDb::open(data.path(), "w_exports");
    patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  }
  void TearDown() override {
    db.close();
    // Clearing the override gives later tests the real clock back.
    setClockForTesting(nullptr);
  }

  Visit draft() {
    Visit visit = createVisit(db, patient, kActor, "2026-07-06");
    return composeDraft(db, visit, patient, defaultTemplate(), kDictation, kActor);
  }
  // Each call creates, composes and finalizes a new visit, so a test calling draft and then
  // finalized has two visits.
  Visit finalized() { return finalizeVisit(db, draft(), patient, defaultTemplate(), kActor); }

  // Flattens the visit's audit trail into "action: detail" strings in listed order, so tests can
  // compare the latest entries as text.
  std::vector<std::string> actions(const std::string& visitId) {
    std::vector<std::string> out;
    for (const AuditEntry& e : listAudit(db, visitId)) out.push_back(e.action + ": " + e.detail);
    return out;
  }

  fs::path deliverables() const { return home.path() / "Documents" / "Quillary"; }

  TempDir data;
  TempDir home;
  WorkspaceDb db;
  Patient patient;
  Workspace sample{.id = "w_exports", .name = "Synthetic records", .kind = WorkspaceKind::Sample};
  Workspace practice{.id = "w_exports", .name = "My practice", .kind = WorkspaceKind::Practice};
  long tick_ = 0;
};

TEST_F(Exports, SavedPdfGoesIntoANewVersionFolderEachTime) {
  const Visit visit = finalized();
  // The folder is named by patient and visit number; this is the patient's first visit, hence
  // visit-1.
  const fs::path folder = deliverables() / "Jonah Whitlock" / "visit-1";
  const std::string fileName = "Jonah-Whitlock-2026-07-06-visit-1.pdf";

  const ExportedFile first = exportVisitPdf(db, sample, visit, patient, kActor, true, home.path());
  ASSERT_TRUE(first.path.has_value()) << first.saveMessage;
  EXPECT_EQ(*first.path, (folder / "v1" / fileName).string());
  EXPECT_EQ(first.fileName, fileName);
  EXPECT_EQ(first.mediaType, "application/pdf");
  // rfind at position zero returning zero is a starts-with test for the PDF header.
  EXPECT_EQ(first.bytes.rfind("%PDF", 0), 0u);
  EXPECT_EQ(readBytes(*first.path), first.bytes);

  const ExportedFile second = exportVisitPdf(db, sample, visit, patient, kActor, true, home.path());
  ASSERT_TRUE(second.path.has_value()) << second.saveMessage;
  EXPECT_EQ(*second.path, (folder / "v2" / fileName).string());
  EXPECT_TRUE(fs::exists(folder / "v1" / fileName));

  const std::vector<std::string> audit = actions(visit.id);
  ASSERT_GE(audit.size(), 2u);
  EXPECT_EQ(audit[audit.size() - 2], "exported: PDF · saved to Documents");
  EXPECT_EQ(audit.back(), "exported: PDF · saved to Documents");
  // Appending the two export entries must keep the visit's audit chain verifiable.
  EXPECT_TRUE(verifyChain(listAudit(db, visit.id)).ok);
}

TEST_F(Exports, PdfIsDownloadedWhenSavingFailsOrIsNotAsked) {
  const Visit visit = finalized();
  fs::create_directories(home.path() / "Documents");
  // A plain file occupying the Quillary path makes saving fail, yet the export still yields the
  // PDF, an empty path, a save message and a downloaded audit entry.
  std::ofstream(deliverables()) << "a file where the folder should be";

  const ExportedFile blocked =
      exportVisitPdf(db, sample, visit, patient, kActor, true, home.path());
  EXPECT_FALSE(blocked.path.has_value());
  EXPECT_FALSE(blocked.saveMessage.empty());
  EXPECT_EQ(blocked.bytes.rfind("%PDF", 0), 0u);
  EXPECT_EQ(actions(visit.id).back(), "exported: PDF · downloaded");

  fs::remove(deliverables());
  // With saving not asked for, nothing is written and the save message stays empty, even though
  // the blocking file was just removed.
  const ExportedFile unsaved =
      exportVisitPdf(db, sample, visit, patient, kActor, false, home.path());
  EXPECT_FALSE(unsaved.path.has_value());
  EXPECT_TRUE(unsaved.saveMessage.empty());
  EXPECT_EQ(unsaved.bytes.rfind("%PDF", 0), 0u);
  EXPECT_FALSE(fs::exists(deliverables())) << "nothing is written when no save was asked for";
  EXPECT_EQ(actions(visit.id).back(), "exported: PDF · downloaded");
}

TEST_F(Exports, PdfFooterNamesTheSyntheticRecordsOnlyInTheSampleWorkspace) {
  const Visit visit = finalized();
  auto pdfText = [](const ExportedFile& file) {
    // The PDF is parsed back into text lines so the footer can be searched.
    Outcome<ParsedNote> read = readNoteFile(file.fileName, file.bytes);
    EXPECT_TRUE(read.ok()) << read.message();
    return linesToText(read->lines);
  };
  const std::string inSample =
      pdfText(exportVisitPdf(db, sample, visit, patient, kActor, false, home.path()));
  const std::string inPractice =
      pdfText(exportVisitPdf(db, practice, visit, patient, kActor, false, home.path()));
  EXPECT_NE(inSample.find("Jonah Whitlock · 07/06/2026 · Synthetic records · Quillary"),
            std::string::npos)
      << inSample;
  EXPECT_EQ(inPractice.find("Synthetic records"), std::string::npos) << inPractice;
  EXPECT_NE(inPractice.find("Jonah Whitlock · 07/06/2026 · Quillary"), std::string::npos);
}

TEST_F(Exports, OnlyFinishedNotesOfTheirOwnPatientAreExported) {
  const Visit open = draft();
  const std::size_t before = listAudit(db, open.id).size();
  // A draft is refused, and so is a finished visit paired with a patient other than its own. Both
  // throw Refusal, while the draft's audit trail and the deliverables folder stay untouched.
  EXPECT_THROW(exportVisitPdf(db, sample, open, patient, kActor, true, home.path()), Refusal);
  const Visit done = finalized();
  const Patient other = createPatient(db, "Mara Quintrell", std::nullopt);
  EXPECT_THROW(exportVisitPdf(db, sample, done, other, kActor, true, home.path()), Refusal);
  EXPECT_EQ(listAudit(db, open.id).size(), before);
  EXPECT_FALSE(fs::exists(deliverables()));

  // An imported note is finished as it is.
  const ArchiveNote note = readArchiveNote(
      "Harrowgate_Owen_2026-04-20.txt", "Visit 04/20/2026\nS: Low back pain 7/10.\nA. Fenwick, DC");
  const ImportPlan plan = groupArchive({note}, {}, {});
  ASSERT_EQ(plan.groups.size(), 1u);
  // The committed group yields one visit whose status is Imported, which export accepts as
  // finished.
  const ImportCommit imported = commitImportGroup(db, plan.groups[0], "new", kActor);
  const Visit importedVisit = patientVisits(db, imported.patient.id).front();
  ASSERT_EQ(importedVisit.status, VisitStatus::Imported);
  const ExportedFile file =
      exportVisitPdf(db, sample, importedVisit, imported.patient, kActor, true, home.path());
  ASSERT_TRUE(file.path.has_value()) << file.saveMessage;
  // The archive file name gives the surname first, while the saved folder and file use the patient
  // name first name first.
  EXPECT_EQ(*file.path, (deliverables() / "Owen Harrowgate" / "visit-1" / "v1" /
                         "Owen-Harrowgate-2026-04-20-visit-1.pdf")
                            .string());
  EXPECT_EQ(actions(importedVisit.id).back(), "exported: PDF · saved to Documents");
}

TEST_F(Exports, RecordsExportIsSavedAtTheTopOrDownloadedWithoutAnAuditEntry) {
  const Visit visit = finalized();
  const std::size_t auditBefore = db.all(kAuditStore).size();

  const ExportedFile saved = exportRecords(db, sample, true, home.path());
  ASSERT_TRUE(saved.path.has_value()) << saved.saveMessage;
  // The sample workspace's records file name carries "synthetic" and the clock's date, and it
  // lands directly under Quillary in v1, with no patient folder.
  EXPECT_EQ(saved.fileName, "quillary-records-synthetic-2026-09-21.json");
  EXPECT_EQ(*saved.path, (deliverables() / "v1" / saved.fileName).string());
  EXPECT_EQ(saved.mediaType, "application/json");
  EXPECT_EQ(readBytes(*saved.path), saved.bytes);
  const Json document = Json::parse(saved.bytes);
  EXPECT_EQ(document["workspace"]["synthetic"], true);
  EXPECT_EQ(document["visits"][0]["id"], visit.id);
  EXPECT_TRUE(document["template"].is_null());

  // A second save of the same name moves on to v2.
  EXPECT_EQ(*exportRecords(db, sample, true, home.path()).path,
            (deliverables() / "v2" / saved.fileName).string());

  const ExportedFile downloaded = exportRecords(db, practice, false, home.path());
  EXPECT_FALSE(downloaded.path.has_value());
  EXPECT_EQ(downloaded.fileName, "quillary-records-2026-09-21.json");
  EXPECT_EQ(Json::parse(downloaded.bytes)["workspace"]["synthetic"], false);
  // None of the three records exports added an audit entry.
  EXPECT_EQ(db.all(kAuditStore).size(), auditBefore);
}

}  // namespace
}  // namespace quillary
