/*
 * Tests the visit operations of a workspace end to end: creating patients and numbered visits,
 * composing and editing drafts, dating, attaching recordings, finalizing, and suggesting and
 * saving plans. Each test opens a fresh WorkspaceDb in a temporary directory under a clock that
 * advances one millisecond per reading, and checks both the returned visit and what is stored,
 * down to the exact audit trail. The Refusals fixture runs each forbidden operation between two
 * snapshots of the stores, checking the message, that nothing changed and that every audit chain
 * still verifies. The last test makes each write fail in turn and expects no trace of the
 * interrupted operation.
 */
#include "workspace/visit_lifecycle.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "common/clock.h"
#include "common/hash.h"
#include "common/refusal.h"
#include "common/size_limits.h"
#include "records/audit.h"
#include "records/sqlite_storage.h"
#include "records/testing/failing_storage.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

using test_support::TempDir;

constexpr const char* kActor = "Synthetic records workspace";

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each reading returns the fixed instant plus one more millisecond, so timestamps differ and
    // keep their order while the date stays 2026-07-06.
    setClockForTesting([this] {
      return *parseIso("2026-07-06T14:03:22.123Z") + std::chrono::milliseconds(tick_++);
    });
    db = WorkspaceDb::open(data.path(), "w_life");
  }
  void TearDown() override {
    db.close();
    // Restores the real clock so the fixed one does not carry into later tests.
    setClockForTesting(nullptr);
  }

  // Action and detail of each entry in the visit's audit chain, in the order listAudit gives them.
  std::vector<std::pair<std::string, std::string>> audit(const std::string& visitId) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const AuditEntry& e : listAudit(db, visitId)) out.emplace_back(e.action, e.detail);
    return out;
  }

  // Returns the first section with `role`, or nullptr; the pointer points into `visit`, so it is
  // valid only while that visit is not reassigned or its sections changed.
  static const VisitSection* sectionOf(const Visit& visit, SectionRole role) {
    for (const VisitSection& s : visit.sections) {
      if (s.role == role) return &s;
    }
    return nullptr;
  }

  TempDir data;
  WorkspaceDb db;
  const NoteTemplate tmpl = defaultTemplate();
  // Milliseconds added by the clock so far; every reading within one test advances it.
  long tick_ = 0;
};

TEST_F(Lifecycle, NumbersVisitsAfterEveryEarlierVisit) {
  const Patient patient = createPatient(db, "  Jonah Whitlock ", "1975-05-09");
  // Surrounding spaces are trimmed before the name is stored.
  EXPECT_EQ(patient.name, "Jonah Whitlock");
  EXPECT_EQ(patient.source, PatientSource::Created);
  EXPECT_EQ(Patient::fromJson(*db.get(kPatientsStore, patient.id)), patient);

  const Visit first = createVisit(db, patient, kActor);
  EXPECT_EQ(first.visitNumber, 1);
  // With no date given, the visit takes the date of the test clock.
  EXPECT_EQ(first.date, "2026-07-06");
  EXPECT_EQ(first.status, VisitStatus::Draft);
  // A new visit's audit chain starts with a single "created" entry naming its number.
  EXPECT_EQ(audit(first.id),
            (std::vector<std::pair<std::string, std::string>>{{"created", "visit 1"}}));

  // Two imported visits of the same patient count too.
  const Patient other = createPatient(db, "Mara Quintrell", std::nullopt);
  // Visits written straight to the store as numbers 1 and 2 of the other patient; createVisit must
  // count them.
  for (int i = 1; i <= 2; ++i) {
    Visit imported;
    imported.id = "v_imported" + std::to_string(i);
    imported.patientId = other.id;
    imported.status = VisitStatus::Imported;
    imported.visitNumber = i;
    db.put(kVisitsStore, imported.toJson());
  }
  // Number 3 follows the two imported visits even with an explicit date, and the first patient's
  // own count gives 2.
  EXPECT_EQ(createVisit(db, other, kActor, "2026-01-02").visitNumber, 3);
  EXPECT_EQ(createVisit(db, patient, kActor).visitNumber, 2);
}

// A NUL once cut the export path of a patient's note short and hung the export; nothing stored
// from outside carries one, nor any other control character.
TEST_F(Lifecycle, StoredTextsLoseControlCharacters) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL, which a plain literal would stop at; NUL and ESC are
  // dropped and the outer space and tab trimmed, leaving "AnnLee[0m".
  const Patient patient = createPatient(db, " Ann\0Lee\x1b[0m\t"s, std::nullopt);
  EXPECT_EQ(patient.name, "AnnLee[0m");
  EXPECT_EQ(Patient::fromJson(*db.get(kPatientsStore, patient.id)).name, "AnnLee[0m");

  Visit visit = createVisit(db, patient, kActor);
  visit = composeDraft(db, visit, patient, tmpl,
                       "Neck pain 4/10.\0\r\nCervical\x07 rotation 60 degrees."s, kActor);
  // The NUL and carriage return go but the line break stays; the BEL inside the sentence is
  // dropped.
  EXPECT_EQ(visit.transcript, "Neck pain 4/10.\nCervical rotation 60 degrees.");
  const std::string key = visit.sections.front().key;
  visit = editSection(db, visit, key, "Neck\0 pain\x1b 3/10.\tbetter"s, kActor);
  // A tab inside the text survives while NUL and ESC are removed.
  EXPECT_EQ(visit.sections.front().body, "Neck pain 3/10.\tbetter");
  const Visit stored = Visit::fromJson(*db.get(kVisitsStore, visit.id));
  EXPECT_EQ(stored.sections.front().body, "Neck pain 3/10.\tbetter");
  // The audit entry's fingerprint is of the text as stored.
  const std::string detail = audit(visit.id).back().second;
  // The fingerprint is taken from the last 16 characters of the detail.
  EXPECT_EQ(detail.substr(detail.size() - 16), shortHash("Neck pain 3/10.\tbetter")) << detail;
}

TEST_F(Lifecycle, WholeVisitWithExactAuditDetails) {
  const Patient patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  Visit visit = createVisit(db, patient, kActor);
  const std::string dictation =
      "Neck pain is 6/10 today.  Cervical flexion 40 degrees.\nPlan: continue care 2x/wk.";
  visit = composeDraft(db, visit, patient, tmpl, dictation, kActor);
  ASSERT_FALSE(visit.sections.empty());
  EXPECT_EQ(visit.transcript, dictation);
  for (const Measurement& m : visit.measures) {
    EXPECT_EQ(m.start, 0u);
    EXPECT_EQ(m.end, 0u);
  }
  const VisitSection* subjective = sectionOf(visit, SectionRole::Subjective);
  ASSERT_NE(subjective, nullptr);

  // subjective->key is read before `visit` is reassigned, so the pointer is still valid for this
  // call.
  visit = editSection(db, visit, subjective->key, "Neck pain 4/10.", kActor);
  setVisitDate(db, visit, "2026-07-05", kActor);
  // An empty date changes nothing and logs nothing, which is why the trail below holds nine
  // entries, not ten.
  setVisitDate(db, visit, "", kActor);  // nothing happens
  const StoredFile file =
      attachRecording(db, visit, std::string("\x00\x01\xff", 3), "audio/mp4", 12.5, kActor);
  // The name is built from the visit id, with .m4a for audio/mp4.
  EXPECT_EQ(file.name, "dictation-" + visit.id + ".m4a");
  EXPECT_EQ(StoredFile::fromJson(*db.get(kFilesStore, file.id)).blob,
            (std::vector<std::uint8_t>{0, 1, 255}));
  // Finalizing keeps the date set earlier, links the recording and attaches a fresh draft plan,
  // logging "finalized" and then "plan-drafted".
  visit = finalizeSequence(db, visit, patient, tmpl, kActor);
  EXPECT_EQ(visit.status, VisitStatus::Finalized);
  EXPECT_EQ(visit.date, "2026-07-05");
  EXPECT_EQ(visit.audioId, file.id);
  ASSERT_TRUE(visit.plan);
  EXPECT_EQ(visit.plan->status, PlanStatus::Draft);
  visit = savePlan(db, visit, "Continue care.", true, kActor);

  const auto entries = audit(visit.id);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"created", "visit 1"}));
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{
                            "dictation-added", "13 words \u00b7 " + shortHash(dictation)}));
  EXPECT_EQ(entries[2].first, "note-written");
  EXPECT_TRUE(entries[2].second.ends_with(" values"));
  EXPECT_NE(entries[2].second.find(" sentences placed \u00b7 "), std::string::npos);
  EXPECT_EQ(entries[3], (std::pair<std::string, std::string>{
                            "edited", "Subjective \u00b7 " + shortHash("Neck pain 4/10.")}));
  EXPECT_EQ(entries[4], (std::pair<std::string, std::string>{"date-set", "2026-07-05"}));
  EXPECT_EQ(entries[5],
            (std::pair<std::string, std::string>{"audio-recorded", "13s \u00b7 audio/mp4"}));
  EXPECT_EQ(entries[6],
            (std::pair<std::string, std::string>{"finalized", "content " + *visit.finalizedHash}));
  EXPECT_EQ(entries[7],
            (std::pair<std::string, std::string>{
                "plan-drafted", std::to_string(visit.plan->lines.size()) + " suggestions"}));
  EXPECT_EQ(entries[8],
            (std::pair<std::string, std::string>{"plan-approved", shortHash("Continue care.")}));
  EXPECT_TRUE(verifyChain(listAudit(db, visit.id)).ok);
  // The finalized fingerprint is the short hash of the visit's plain text under the template.
  EXPECT_EQ(*visit.finalizedHash, shortHash(visitPlainText(visit, tmpl)));
}

TEST_F(Lifecycle, RewritingReplacesSectionsAndKeepsThePlan) {
  const Patient patient = createPatient(db, "A B", std::nullopt);
  Visit visit = createVisit(db, patient, kActor);
  visit = composeDraft(db, visit, patient, tmpl, "Neck pain 6/10.", kActor);
  // The plan is suggested from this visit as the only one in the history.
  visit = suggestPlan(db, visit, {visit}, tmpl, kActor);
  ASSERT_TRUE(visit.plan);
  const VisitSection* subjective = sectionOf(visit, SectionRole::Subjective);
  ASSERT_NE(subjective, nullptr);
  visit = editSection(db, visit, subjective->key, "Hand edit.", kActor);
  // Composing again replaces the transcript and every section, the hand edit included, while the
  // plan stays.
  visit = composeDraft(db, visit, patient, tmpl, "Low back pain 3/10.", kActor);
  EXPECT_TRUE(visit.plan);
  EXPECT_EQ(visit.transcript, "Low back pain 3/10.");
  for (const VisitSection& s : visit.sections)
    EXPECT_EQ(s.body.find("Hand edit."), std::string::npos);
}

TEST_F(Lifecycle, EditsRecomputeValuesFirstOfEachKey) {
  // A visit put straight into the store, with two hand-written sections and no measurements of its
  // own.
  Visit visit;
  visit.id = "v_x";
  visit.sections = {{"a", "A:", SectionRole::Subjective, "Pain 6/10. Later pain 3/10.", {}, {}, 0},
                    {"b", "B:", SectionRole::Objective, "BP 120/80 mmHg.", {}, {}, 0}};
  db.put(kVisitsStore, visit.toJson());
  auto measures = noteMeasures(visit);
  ASSERT_EQ(measures.size(), 2u);
  EXPECT_EQ(measures[0].value, 6);  // two mentions of one key keep the first
  EXPECT_EQ(measures[0].start, 0u);
  // Editing section b removes the value read from it, leaving only the pain value from section a.
  visit = editSection(db, visit, "b", "Nothing measured.", kActor);
  ASSERT_EQ(visit.measures.size(), 1u);
  EXPECT_EQ(visit.measures[0].kind, MeasurementKind::Pain);
}

TEST_F(Lifecycle, FinalizeCarriesHeaderPairsButNeverIdentity) {
  const Patient patient = createPatient(db, "Jane Doe", "1970-01-02");
  Visit visit = createVisit(db, patient, kActor);
  visit.header = {"Patient: Jane Doe    DOB: 01/02/1970", "Insurance: Acme Health    Policy: 12345",
                  "Date of Service: 07/06/2026    Visit #: 1    Provider: Dr. Lee",
                  "Surname: Doe    Update: x    Insurance: Beta Care"};
  visit.sections = {{"s", "S:", SectionRole::Subjective, "Fine.", {}, {}, 0}};
  db.put(kVisitsStore, visit.toJson());
  finalizeVisit(db, visit, patient, tmpl, kActor);
  const Patient stored = Patient::fromJson(*db.get(kPatientsStore, patient.id));
  CarriedValues expected;
  // Only Insurance and Policy carry over, the later Insurance replacing the earlier; name, birth
  // date, service date, visit number, provider, Surname and Update do not.
  expected["Insurance"] = "Beta Care";
  expected["Policy"] = "12345";
  EXPECT_EQ(stored.carried, expected);
}

TEST_F(Lifecycle, FingerprintDependsOnlyOnPlainText) {
  const Patient patient = createPatient(db, "Jane Doe", std::nullopt);
  Visit a = createVisit(db, patient, kActor);
  Visit b = createVisit(db, patient, kActor);
  // Same header and sections in both, while id, visit number and creation time differ.
  for (Visit* v : {&a, &b}) {
    v->header = {"Jane Doe"};
    v->sections = {{"s", "S:", SectionRole::Subjective, "Same words.", {}, {}, 0}};
    db.put(kVisitsStore, v->toJson());
  }
  EXPECT_EQ(finalizeVisit(db, a, patient, tmpl, kActor).finalizedHash,
            finalizeVisit(db, b, patient, tmpl, kActor).finalizedHash);
}

TEST_F(Lifecycle, PlansAcrossFinalizationAndSaving) {
  const Patient patient = createPatient(db, "Jane Doe", std::nullopt);
  Visit visit = createVisit(db, patient, kActor);
  visit = suggestPlan(db, visit, {visit}, tmpl, kActor);
  // Saving without approval keeps the plan a draft holding the new text.
  visit = savePlan(db, visit, "Edited early.", false, kActor);
  EXPECT_EQ(visit.plan->status, PlanStatus::Draft);
  EXPECT_EQ(visit.plan->text, "Edited early.");
  EXPECT_FALSE(visit.plan->approvedAt);
  visit = savePlan(db, visit, "Approved early.", true, kActor);
  ASSERT_TRUE(visit.plan->approvedAt);
  visit = finalizeSequence(db, visit, patient, tmpl, kActor);
  EXPECT_EQ(visit.plan->status,
            PlanStatus::Draft);  // a fresh suggestion replaces the approved plan
  EXPECT_FALSE(visit.plan->approvedAt);
  visit = savePlan(db, visit, "Now approved.", true, kActor);
  EXPECT_EQ(visit.plan->status, PlanStatus::Approved);
  // The approval after finalizing is the last audit entry.
  EXPECT_EQ(listAudit(db, visit.id).back().action, "plan-approved");
}

// What each operation is refused, and that a refused operation writes nothing at all.
class Refusals : public Lifecycle {
 protected:
  using Snapshot = std::tuple<std::vector<Json>, std::vector<Json>, std::vector<Json>,
                              std::vector<Json>, std::vector<Json>>;
  // Records of the five workspace stores, compared whole before and after a refused operation.
  Snapshot snapshot() {
    return {db.all(kVisitsStore), db.all(kPatientsStore), db.all(kFilesStore), db.all(kAuditStore),
            db.all(kTemplatesStore)};
  }
  // Runs `operation`, which must be refused with `message`, and checks that the store and every
  // audit chain are as they were.
  void expectRefused(const std::string& what, const std::function<void()>& operation,
                     const std::string& message) {
    const Snapshot before = snapshot();
    try {
      operation();
      // Reached only if the operation returns; any exception other than Refusal is not caught and
      // fails the test.
      ADD_FAILURE() << what << ": not refused";
    } catch (const Refusal& refusal) {
      EXPECT_EQ(refusal.what(), message) << what;
    }
    EXPECT_EQ(snapshot(), before) << what;
    // Every visit's chain is checked, not only the one the operation was given.
    for (const Json& visit : db.all(kVisitsStore)) {
      EXPECT_TRUE(verifyChain(listAudit(db, visit["id"].get<std::string>())).ok) << what;
    }
  }
};

TEST_F(Refusals, AFinalizedOrImportedNoteIsNeverChanged) {
  const Patient patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  // A draft copy of the note, as a caller that read it before it was finalized still holds it:
  // the operations must look at the stored note, not at the copy they are given.
  Visit draft = createVisit(db, patient, kActor);
  draft = composeDraft(db, draft, patient, tmpl, "Neck pain 6/10. Plan: 2x/wk.", kActor);
  // The finalized visit returned here is discarded, so `draft` still holds Draft status.
  finalizeVisit(db, draft, patient, tmpl, kActor);

  Visit imported;
  imported.id = "v_imported";
  imported.patientId = patient.id;
  imported.date = "2026-03-02";
  imported.status = VisitStatus::Imported;
  imported.source = VisitSource::Imported;
  imported.sections = {{"imported", "visit.txt", SectionRole::Other, "Pain 5/10.", {}, {}, 0}};
  db.put(kVisitsStore, imported.toJson());
  // A copy that claims Draft status while the stored visit stays Imported.
  Visit importedAsDraft = imported;
  importedAsDraft.status = VisitStatus::Draft;

  struct State {
    const char* name;
    const Visit* given;
    const char* refusal;
  };
  const std::vector<State> states = {
      {"finalized", &draft, "This note is finalized and can no longer be changed."},
      {"imported", &importedAsDraft, "This note was imported and cannot be changed."},
  };
  using Operation = std::function<void(const Visit&)>;
  // editSection uses the first section's key, which both visits have; an empty date is refused
  // here although on a draft it changes nothing.
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"composeDraft",
       [&](const Visit& v) { composeDraft(db, v, patient, tmpl, "Pain 2/10.", kActor); }},
      {"editSection",
       [&](const Visit& v) { editSection(db, v, v.sections[0].key, "changed", kActor); }},
      {"setVisitDate", [&](const Visit& v) { setVisitDate(db, v, "2026-10-01", kActor); }},
      {"setVisitDate empty", [&](const Visit& v) { setVisitDate(db, v, "", kActor); }},
      {"attachRecording",
       [&](const Visit& v) { attachRecording(db, v, "RIFF", "audio/mp4", 3, kActor); }},
      {"recordTranscription",
       [&](const Visit& v) { recordTranscription(db, v, "Pain 3/10.", kActor); }},
      {"finalizeVisit", [&](const Visit& v) { finalizeVisit(db, v, patient, tmpl, kActor); }},
      {"finalizeSequence", [&](const Visit& v) { finalizeSequence(db, v, patient, tmpl, kActor); }},
  };
  for (const State& state : states) {
    // Eight operations in each of two states: sixteen refusals, each checked for an unchanged
    // workspace.
    for (const auto& [name, operation] : operations) {
      expectRefused(
          std::string(name) + " on a " + state.name + " note", [&] { operation(*state.given); },
          state.refusal);
    }
  }
}

TEST_F(Refusals, NoteAndPlanRulesOfADraft) {
  const Patient patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  Visit visit = createVisit(db, patient, kActor);
  // Whitespace alone counts as no dictation.
  expectRefused(
      "a blank dictation", [&] { composeDraft(db, visit, patient, tmpl, " \n\t", kActor); },
      "There is no dictation yet. Record, upload a recording, or type it in.");
  expectRefused(
      "an empty recording", [&] { attachRecording(db, visit, "", "audio/webm", 1, kActor); },
      "The recording is empty.");
  // The draft now has sections, so the next refusals concern an unknown key and a plan not yet
  // suggested.
  visit = composeDraft(db, visit, patient, tmpl, "Neck pain 6/10.", kActor);
  expectRefused(
      "a section the note does not have", [&] { editSection(db, visit, "nope", "x", kActor); },
      "This note has no such section.");
  expectRefused(
      "saving a plan never suggested", [&] { savePlan(db, visit, "x", false, kActor); },
      "This note has no plan yet. Suggest one first.");
  visit = suggestPlan(db, visit, {visit}, tmpl, kActor);
  // A copy from before the approval is still refused: the check reads the stored plan.
  const Visit beforeApproval = visit;
  // The approval is stored but its result discarded, so only the stored plan records it.
  savePlan(db, visit, "Final.", true, kActor);
  for (bool approve : {true, false}) {
    expectRefused(
        approve ? "re-approving" : "editing an approved plan",
        [&] { savePlan(db, beforeApproval, "Changed.", approve, kActor); },
        "This plan is approved and can no longer be changed.");
  }
}

TEST_F(Refusals, APatientNeedsANameThatIsNotBlankOnceCleaned) {
  // Each is empty once control characters go and spaces are trimmed; the last holds two C1 control
  // characters.
  for (const std::string name : {"", "   ", "\a\a", " \x01\t\x7f\n ", "\u0085\u009f"}) {
    expectRefused(
        "the name \"" + name + "\"", [&] { createPatient(db, name, std::nullopt); },
        "Type the patient's name.");
  }
}

// The largest recording fits one request as base64 text; one byte more is refused before
// anything is written.
TEST_F(Refusals, ARecordingLargerThanTheLimitIsRefused) {
  const Patient patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  const Visit visit = createVisit(db, patient, kActor);
  // Refused first, on a visit with no recording yet; then exactly kMaxRecordingBytes is accepted
  // and read back at full size.
  expectRefused(
      "a recording one byte too large",
      [&] {
        attachRecording(db, visit, std::string(kMaxRecordingBytes + 1, 'a'), "audio/wav", 1,
                        kActor);
      },
      "The recording is larger than 45 MB.");
  const StoredFile stored =
      attachRecording(db, visit, std::string(kMaxRecordingBytes, 'a'), "audio/wav", 1, kActor);
  EXPECT_EQ(storedRecording(db, visit.id, {}).blob.size(), kMaxRecordingBytes);
  EXPECT_EQ(stored.blob.size(), kMaxRecordingBytes);
}

TEST_F(Refusals, TheRecordingToSendIsFoundOrRefused) {
  const Patient patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
  const Visit visit = createVisit(db, patient, kActor);
  // With an empty file id the visit's recording is looked up; with an id, that file itself.
  expectRefused(
      "a visit without a recording", [&] { storedRecording(db, visit.id, {}); },
      "This note has no recording.");
  expectRefused(
      "an unknown visit", [&] { storedRecording(db, "v_nosuch", {}); },
      "That note is not in this workspace.");
  expectRefused(
      "an unknown file", [&] { storedRecording(db, visit.id, "f_nosuch"); },
      "That recording is not in this workspace.");
  const StoredFile first = attachRecording(db, visit, "one", "audio/webm", 1, kActor);
  const StoredFile latest = attachRecording(db, visit, "two", "audio/webm", 1, kActor);
  // Of two recordings the later is returned, and a file id finds its file even with no visit id.
  EXPECT_EQ(storedRecording(db, visit.id, {}), latest);
  EXPECT_EQ(storedRecording(db, "", first.id), first);
}

// A write failure at any point of an operation leaves the workspace as it was before it.
TEST_F(Lifecycle, OperationsHappenWholeOrNotAtAll) {
  // Real SQLite storage for the workspace, wrapped so a chosen write fails; 0, as used below,
  // means no write fails.
  auto real = openSqliteStorage(data.path() / "quillary-ws-w_fail", workspaceStores());
  auto failing = std::make_shared<FailingStorage>(real, 0);
  WorkspaceDb fdb(failing, "w_fail");
  // Patient and visit are created while no write fails.
  const Patient patient = createPatient(fdb, "Jane Doe", std::nullopt);
  const Visit created = createVisit(fdb, patient, kActor);

  struct Operation {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Operation> operations = {
      {"composeDraft",
       [&] { composeDraft(fdb, created, patient, tmpl, "Pain 6/10. Plan: 2x/wk.", kActor); }},
      {"editSection", [&] { editSection(fdb, created, "subjective", "x", kActor); }},
      {"finalizeSequence", [&] { finalizeSequence(fdb, created, patient, tmpl, kActor); }},
  };
  for (const Operation& op : operations) {
    // Each pass makes write n fail and runs the operation once, starting again from the first
    // write point.
    for (int n = 1;; ++n) {
      const auto before =
          std::make_tuple(fdb.all(kVisitsStore), fdb.all(kPatientsStore), fdb.all(kAuditStore));
      failing->failWrite(n);
      bool failed = false;
      try {
        op.run();
      } catch (const DatabaseError&) {
        failed = true;
      }
      // The write count only goes into the failure message.
      const int writes = failing->writes();
      failing->failWrite(0);
      // A run that completes has passed its last write point; that run stays stored, so the next
      // operation starts from its result.
      if (!failed) break;  // every write point has been tried
      EXPECT_EQ(
          std::make_tuple(fdb.all(kVisitsStore), fdb.all(kPatientsStore), fdb.all(kAuditStore)),
          before)
          << op.name << " failing at write " << n << " of " << writes;
      // The visit's audit chain must still verify after the rolled-back attempt.
      EXPECT_TRUE(verifyChain(listAudit(fdb, created.id)).ok);
    }
  }
  fdb.close();
}

}  // namespace
}  // namespace quillary
