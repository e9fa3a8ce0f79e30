/*
 * Drives the visit commands through the fixture's call() and checks each result against what the
 * workspace database then holds, read through db(), stored() and the audit trail. SetUp fixes the
 * clock at one instant that advances a millisecond per reading and creates a sample workspace and
 * patient, so dates and timestamps repeat on every run. The helpers create a plain or composed
 * visit and turn the audit trail into action and detail pairs. The tests walk a whole visit, then
 * each refusal: bad dates, empty dictation, unknown sections, finalized, imported and approved
 * states, wrong arguments, concurrent finalizing, and a database that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.h"
#include "common/clock.h"
#include "common/hash.h"
#include "compose/tests/demo_fixture.h"
#include "format/read_note.h"
#include "host/testing/command_fixture.h"
#include "records/audit.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/template_record.h"
#include "records/visit.h"
#include "records/workspace_db.h"
#include "workspace/train_template.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using commands::codes::kDatabase;
using commands::codes::kInvalidArguments;

// The message carried both by an edit on a finalized note and by the finalize calls that lose the
// race.
constexpr const char* kFinalizedRefusal = "This note is finalized and can no longer be changed.";

class VisitCommands : public test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Each reading returns the fixed instant plus tick_ milliseconds and then advances tick_, so
    // the first reading ends in .123 and the next in .124. Readings never repeat, and every visit
    // created without a date gets the same fixed day.
    setClockForTesting([this] {
      return *parseIso("2026-09-21T14:03:22.123Z") + std::chrono::milliseconds(tick_++);
    });
    std::tie(wsId, patientId) = sample();
  }

  // Opens the workspace database anew on each call, so every check reads what the commands last
  // stored.
  WorkspaceDb db() const { return WorkspaceDb::open(context.dataDir, wsId); }
  // The ids are written after extra is copied, so they replace any workspaceId or visitId already
  // in extra.
  Json args(const std::string& visitId, Json extra = Json::object()) const {
    extra["workspaceId"] = wsId;
    extra["visitId"] = visitId;
    return extra;
  }
  std::string newVisit() {
    return value(call("create_visit", {{"workspaceId", wsId}, {"patientId", patientId}}))["id"]
        .get<std::string>();
  }
  // A draft whose note is written from `dictation`.
  std::string composedVisit(const std::string& dictation = test_support::kDemoDictation) {
    const std::string id = newVisit();
    EXPECT_TRUE(call("compose_draft", args(id, {{"dictation", dictation}})).ok);
    return id;
  }
  // The visit's audit entries as (action, detail) pairs, in the order listAudit returns them.
  std::vector<std::pair<std::string, std::string>> audit(const std::string& visitId) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const AuditEntry& e : listAudit(db(), visitId)) out.emplace_back(e.action, e.detail);
    return out;
  }
  std::vector<std::string> actions(const std::string& visitId) {
    std::vector<std::string> out;
    for (const auto& [action, detail] : audit(visitId)) out.push_back(action);
    return out;
  }
  // Dereferences the lookup directly, so it is only used on visits known to exist.
  Visit stored(const std::string& visitId) {
    return Visit::fromJson(*db().get(kVisitsStore, visitId));
  }
  // Trains the workspace template from the sample note files, so composing uses their learned
  // header format.
  void learnTheSampleFormat() {
    trainTemplate(db(), readNoteFiles(test_support::sampleNoteFiles()).notes);
  }

  std::string wsId, patientId;
  long tick_ = 0;
};

TEST_F(VisitCommands, AWholeVisitDrivenThroughCommandsAlone) {
  learnTheSampleFormat();
  const Json created =
      value(call("create_visit", {{"workspaceId", wsId}, {"patientId", patientId}}));
  const std::string id = created["id"].get<std::string>();
  // Numbering starts at 1, and the date comes from the fixed clock.
  EXPECT_EQ(created["visitNumber"], 1);
  EXPECT_EQ(created["date"], "2026-09-21");
  EXPECT_EQ(created["status"], "draft");

  // The nine bytes of "RIFFaudio" give size 9, and audio/mp4 names the file with .m4a.
  const Json file =
      value(call("attach_recording", args(id, {{"audioBase64", encodeBase64("RIFFaudio")},
                                               {"mediaType", "audio/mp4"},
                                               {"duration", 47.5}})));
  EXPECT_EQ(file["name"], "dictation-" + id + ".m4a");
  EXPECT_EQ(file["size"], 9);

  const Json composed =
      value(call("compose_draft", args(id, {{"dictation", test_support::kDemoDictation}})));
  // The worked example's header, in the format learned from the three sample notes.
  EXPECT_EQ(
      composed["header"],
      Json::array({"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", "Daily Treatment Note",
                   "Patient: Jonah Whitlock    DOB: 05/09/1975",
                   "Date of Service: 09/21/2026    Visit #: 1", "Provider: Dr. Ada Fenwick, DC"}));
  EXPECT_EQ(composed["transcript"], test_support::kDemoDictation);
  EXPECT_EQ(composed["audioId"], file["id"]);
  ASSERT_GE(composed["sections"].size(), 2u);
  EXPECT_EQ(composed["sections"][1]["heading"], "2. INTERVAL HISTORY:");

  // The section key is taken from the composed note rather than assumed.
  const std::string historyKey = composed["sections"][1]["key"].get<std::string>();
  const std::string body = "Pt reports the neck is better. Pain: 4/10 today.";
  const Json edited =
      value(call("edit_section", args(id, {{"sectionKey", historyKey}, {"body", body}})));
  EXPECT_EQ(edited["sections"][1]["body"], body);

  const Json dated = value(call("set_visit_date", args(id, {{"date", "2026-09-22"}})));
  EXPECT_EQ(dated["date"], "2026-09-22");

  // finalize_sequence both finalizes the note and drafts a plan.
  const Json finalized = value(call("finalize_sequence", args(id)));
  EXPECT_EQ(finalized["status"], "finalized");
  EXPECT_EQ(finalized["plan"]["status"], "draft");
  EXPECT_FALSE(finalized["plan"]["lines"].empty());

  // With approve false the plan stays a draft; the next save with approve true approves it.
  const Json saved =
      value(call("save_plan", args(id, {{"text", "Continue 2x/week."}, {"approve", false}})));
  EXPECT_EQ(saved["plan"]["status"], "draft");
  const Json approved = value(
      call("save_plan", args(id, {{"text", "Continue 2x/week for 3 weeks."}, {"approve", true}})));
  EXPECT_EQ(approved["plan"]["status"], "approved");
  EXPECT_EQ(approved["plan"]["text"], "Continue 2x/week for 3 weeks.");

  const std::string text = value(call("note_text", args(id)))["text"].get<std::string>();
  EXPECT_TRUE(text.starts_with("HOLLOWBROOK SPINE & SPORT CHIROPRACTIC\n")) << text;
  EXPECT_NE(text.find(body), std::string::npos);
  // What was fingerprinted at finalization is what is copied.
  EXPECT_EQ(shortHash(text), finalized["finalizedHash"]);

  const Json copied = value(call("note_copied", args(id)));
  EXPECT_EQ(copied["action"], "copied");
  EXPECT_EQ(copied["detail"], "note text copied for the chart");
  EXPECT_EQ(copied["actor"], "Synthetic records workspace");

  const Json listed = value(call("list_audit", args(id)));
  std::vector<std::string> order;
  for (const Json& entry : listed["entries"]) order.push_back(entry["action"].get<std::string>());
  // One audit action per step, in call order; note_text itself adds none.
  EXPECT_EQ(order,
            (std::vector<std::string>{"created", "audio-recorded", "dictation-added",
                                      "note-written", "edited", "date-set", "finalized",
                                      "plan-drafted", "plan-edited", "plan-approved", "copied"}));
  EXPECT_EQ(listed["check"], Json::parse(R"({"ok":true})"));
  const auto details = audit(id);
  // 47.5 seconds shows as 48s, joined to the media type by a middle dot.
  EXPECT_EQ(details[1].second, "48s \u00b7 audio/mp4");
  // The edited section's heading "2. INTERVAL HISTORY:" appears without its number and colon,
  // followed by the hash of the new body.
  EXPECT_EQ(details[4].second, "INTERVAL HISTORY \u00b7 " + shortHash(body));
  EXPECT_EQ(details[5].second, "2026-09-22");
  // The finalized entry holds the same hash that the finalize reply returned.
  EXPECT_EQ(details[6].second, "content " + finalized["finalizedHash"].get<std::string>());
  // Entry 9 is the approval and hashes the approved text; the earlier draft save is entry 8.
  EXPECT_EQ(details[9].second, shortHash("Continue 2x/week for 3 weeks."));
}

TEST_F(VisitCommands, CreateVisitNumbersAfterEveryEarlierVisitAndTakesAGivenDate) {
  const Json first = value(call("create_visit", {{"workspaceId", wsId}, {"patientId", patientId}}));
  const Json second = value(call(
      "create_visit", {{"workspaceId", wsId}, {"patientId", patientId}, {"date", "2026-01-05"}}));
  // Visit numbers count every earlier visit, whatever their dates: the second visit is number 2
  // although its given date is earlier than the first visit's.
  EXPECT_EQ(first["visitNumber"], 1);
  EXPECT_EQ(second["visitNumber"], 2);
  EXPECT_EQ(second["date"], "2026-01-05");
  EXPECT_EQ(audit(second["id"].get<std::string>()),
            (std::vector<std::pair<std::string, std::string>>{{"created", "visit 2"}}));
  // An impossible month, another date format and a number are each refused, and none adds a visit,
  // leaving two.
  for (const Json& date : {Json("2026-13-01"), Json("21.09.2026"), Json(20260921)}) {
    const auto reply =
        call("create_visit", {{"workspaceId", wsId}, {"patientId", patientId}, {"date", date}});
    EXPECT_EQ(reply.error.code, kInvalidArguments) << date;
  }
  EXPECT_EQ(db().all(kVisitsStore).size(), 2u);
}

TEST_F(VisitCommands, TheActorComesFromTheWorkspaceNeverFromTheArguments) {
  // The actor argument is ignored: every entry, and the copy reply, carry the workspace's own
  // actor.
  const Json created = value(call(
      "create_visit", {{"workspaceId", wsId}, {"patientId", patientId}, {"actor", "Mallory"}}));
  const std::string id = created["id"].get<std::string>();
  const Json copied = value(call("note_copied", args(id, {{"actor", "Mallory"}})));
  for (const AuditEntry& entry : listAudit(db(), id)) {
    EXPECT_EQ(entry.actor, "Synthetic records workspace") << entry.action;
  }
  EXPECT_EQ(copied["actor"], "Synthetic records workspace");
}

TEST_F(VisitCommands, ComposeRefusesAnEmptyDictation) {
  const std::string id = newVisit();
  // Empty and whitespace-only dictation are refused alike, and neither adds an audit entry.
  for (const char* dictation : {"", "  \n\t "}) {
    const auto reply = call("compose_draft", args(id, {{"dictation", dictation}}));
    EXPECT_EQ(reply.error.code, kInvalidArguments);
    EXPECT_EQ(reply.error.message,
              "There is no dictation yet. Record, upload a recording, or type it in.");
  }
  EXPECT_EQ(actions(id), std::vector<std::string>{"created"});
}

TEST_F(VisitCommands, EditingRecomputesValuesAndRefusesASectionTheNoteDoesNotHave) {
  const std::string id = composedVisit();
  const Visit before = stored(id);
  // The section that holds the pain scores: once they are edited out, the note's values lose
  // them and keep every other value.
  std::string key;
  // The last section whose body holds 6/10 is the one edited; the composed note must carry exactly
  // two pain measurements.
  for (const VisitSection& section : before.sections) {
    if (section.body.find("6/10") != std::string::npos) key = section.key;
  }
  ASSERT_FALSE(key.empty());
  std::size_t painValues = 0;
  for (const Measurement& m : before.measures) painValues += m.kind == MeasurementKind::Pain;
  ASSERT_EQ(painValues, 2u);
  const Json edited =
      value(call("edit_section", args(id, {{"sectionKey", key}, {"body", "Feels better."}})));
  // After the edit no pain value remains and every other measurement is kept, both in the reply
  // and in storage.
  for (const Json& m : edited["measures"]) EXPECT_NE(m["kind"], "pain") << m;
  EXPECT_EQ(edited["measures"].size(), before.measures.size() - painValues);
  EXPECT_EQ(stored(id).measures.size(), edited["measures"].size());

  // An unknown key is refused without an audit entry, so the trail shows a single edited action.
  const auto unknown = call("edit_section", args(id, {{"sectionKey", "nope"}, {"body", "x"}}));
  EXPECT_EQ(unknown.error.code, kInvalidArguments);
  EXPECT_EQ(unknown.error.message, "This note has no such section.");
  EXPECT_EQ(actions(id),
            (std::vector<std::string>{"created", "dictation-added", "note-written", "edited"}));
}

TEST_F(VisitCommands, SettingAnEmptyDateChangesNothing) {
  const std::string id = newVisit();
  // An empty date leaves the default date in place and writes no audit entry.
  const Json same = value(call("set_visit_date", args(id, {{"date", ""}})));
  EXPECT_EQ(same["date"], "2026-09-21");
  EXPECT_EQ(actions(id), std::vector<std::string>{"created"});
  // The same date again is still an action on the note.
  ASSERT_TRUE(call("set_visit_date", args(id, {{"date", "2026-09-21"}})).ok);
  ASSERT_TRUE(call("set_visit_date", args(id, {{"date", "2026-09-21"}})).ok);
  EXPECT_EQ(actions(id), (std::vector<std::string>{"created", "date-set", "date-set"}));
}

TEST_F(VisitCommands, RecordingsAreStoredWholeAndEmptyOrBrokenOnesRefused) {
  const std::string id = newVisit();
  // Built with an explicit length so the leading zero byte and the 0xff byte stay in the string;
  // the stored blob must match byte for byte.
  const std::string bytes("\x00\x01webm\xff", 7);
  const Json file = value(
      call("attach_recording",
           args(id, {{"audioBase64", encodeBase64(bytes)}, {"mediaType", ""}, {"duration", 0}})));
  // An empty media type still gives a .webm name, and the audit detail reads "0s · audio".
  EXPECT_EQ(file["name"], "dictation-" + id + ".webm");
  std::vector<std::string> keys;
  for (const auto& [key, v] : file.items()) keys.push_back(key);
  // The reply carries exactly these keys, in this order, and not the audio bytes.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "type", "size", "createdAt"}));
  const StoredFile kept =
      StoredFile::fromJson(*db().get(kFilesStore, file["id"].get<std::string>()));
  EXPECT_EQ(std::string(kept.blob.begin(), kept.blob.end()), bytes);
  EXPECT_EQ(stored(id).audioId, file["id"]);
  EXPECT_EQ(audit(id).back().second, "0s \u00b7 audio");

  // Refused in turn: empty audio, text that is not base64, a negative duration, a duration given
  // as text, a numeric media type, and a missing media type.
  const std::vector<Json> refused = {
      args(id, {{"audioBase64", ""}, {"mediaType", "audio/webm"}, {"duration", 1}}),
      args(id, {{"audioBase64", "not base64!"}, {"mediaType", "audio/webm"}, {"duration", 1}}),
      args(id, {{"audioBase64", "QUJD"}, {"mediaType", "audio/webm"}, {"duration", -1}}),
      args(id, {{"audioBase64", "QUJD"}, {"mediaType", "audio/webm"}, {"duration", "3"}}),
      args(id, {{"audioBase64", "QUJD"}, {"mediaType", 4}, {"duration", 1}}),
      args(id, {{"audioBase64", "QUJD"}, {"duration", 1}}),
  };
  for (const Json& a : refused)
    EXPECT_EQ(call("attach_recording", a).error.code, kInvalidArguments) << a;
  // None of the refusals stored a file; only the first recording is kept.
  EXPECT_EQ(db().all(kFilesStore).size(), 1u);
}

// Which operations a finalized or imported note refuses is the lifecycle's to decide (its tests
// hold the whole table); here, that a refusal reaches the caller as a refused argument.
TEST_F(VisitCommands, AFinalizedNoteIsRefusedAChangeButItsPlanCanStillBeMade) {
  const std::string id = composedVisit();
  const Json finalized = value(call("finalize_visit", args(id)));
  EXPECT_EQ(finalized["status"], "finalized");
  EXPECT_FALSE(finalized.contains("plan"));  // finalizing alone drafts no plan
  const std::vector<std::pair<std::string, std::string>> before = audit(id);
  const Visit now = stored(id);

  // The edit is refused without touching the trail or the stored visit.
  const auto reply =
      call("edit_section", args(id, {{"sectionKey", now.sections[0].key}, {"body", "changed"}}));
  EXPECT_EQ(reply.error.code, kInvalidArguments);
  EXPECT_EQ(reply.error.message, kFinalizedRefusal);
  EXPECT_EQ(audit(id), before);
  EXPECT_EQ(stored(id), now);

  // The plan for the next visit is still drafted, edited and approved on a finalized note.
  EXPECT_EQ(value(call("suggest_plan", args(id)))["plan"]["status"], "draft");
  EXPECT_EQ(
      value(call("save_plan", args(id, {{"text", "Plan."}, {"approve", true}})))["plan"]["status"],
      "approved");
  EXPECT_EQ(actions(id).back(), "plan-approved");
}

TEST_F(VisitCommands, FinalizingTwiceAtOnceFinalizesTheNoteOnce) {
  const std::string id = composedVisit();
  // Each thread writes only its own preallocated slot, and all threads are joined before the
  // replies are read.
  std::vector<commands::CommandReply> replies(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < replies.size(); ++t) {
    threads.emplace_back([&, t] {
      replies[t] = commands::commandTable().dispatch("finalize_sequence", args(id), context);
    });
  }
  for (auto& thread : threads) thread.join();
  int finalized = 0;
  // Exactly one dispatch wins; every other one is refused with the finalized message.
  for (const auto& reply : replies) {
    if (reply.ok) {
      ++finalized;
    } else {
      EXPECT_EQ(reply.error.message, kFinalizedRefusal);
    }
  }
  EXPECT_EQ(finalized, 1);
  // The trail records one finalizing and one plan, and its chain still verifies.
  EXPECT_EQ(actions(id), (std::vector<std::string>{"created", "dictation-added", "note-written",
                                                   "finalized", "plan-drafted"}));
  EXPECT_TRUE(verifyChain(listAudit(db(), id)).ok);
}

TEST_F(VisitCommands, AnImportedNoteIsReadOnlyAndReadsAsItsText) {
  // Written straight to the store, with both status and source set to Imported.
  Visit imported;
  imported.id = "v_imported00000001";
  imported.patientId = patientId;
  imported.date = "2026-03-02";
  imported.status = VisitStatus::Imported;
  imported.source = VisitSource::Imported;
  imported.sections = {
      VisitSection{.key = "imported", .heading = "visit.txt", .body = "Pain 5/10."}};
  db().put(kVisitsStore, imported.toJson());
  // Changing the date is refused with the imported message, and the stored visit stays exactly as
  // written.
  const auto reply = call("set_visit_date", args(imported.id, {{"date", "2026-03-03"}}));
  EXPECT_EQ(reply.error.code, kInvalidArguments);
  EXPECT_EQ(reply.error.message, "This note was imported and cannot be changed.");
  EXPECT_EQ(stored(imported.id), imported);
  // Its text is the section heading and the body joined by a newline.
  EXPECT_EQ(value(call("note_text", args(imported.id)))["text"], "visit.txt\nPain 5/10.");
}

TEST_F(VisitCommands, PlansAreSuggestedSavedAndApprovedOnce) {
  const std::string id = composedVisit();
  // Saving before any plan exists is refused and adds nothing to the trail.
  const auto noPlan = call("save_plan", args(id, {{"text", "x"}, {"approve", false}}));
  EXPECT_EQ(noPlan.error.code, kInvalidArguments);
  EXPECT_EQ(actions(id).back(), "note-written");

  const Json suggested = value(call("suggest_plan", args(id)));
  EXPECT_EQ(suggested["plan"]["status"], "draft");
  // The suggested text is its lines joined by newlines, with no trailing newline.
  EXPECT_EQ(suggested["plan"]["text"], [&] {
    std::string joined;
    for (const Json& line : suggested["plan"]["lines"]) {
      joined += (joined.empty() ? "" : "\n") + line.get<std::string>();
    }
    return joined;
  }());
  // The reply's own status is the visit's, still a draft.
  EXPECT_EQ(suggested["status"], "draft");

  const Json edited = value(call("save_plan", args(id, {{"text", "Edited."}, {"approve", false}})));
  EXPECT_EQ(edited["plan"]["text"], "Edited.");
  // approvedAt appears only once a save approves the plan.
  EXPECT_FALSE(edited["plan"].contains("approvedAt"));
  const Json approved = value(call("save_plan", args(id, {{"text", "Final."}, {"approve", true}})));
  EXPECT_TRUE(approved["plan"].contains("approvedAt"));

  // An approved plan refuses further saves and keeps its approved text.
  const auto again = call("save_plan", args(id, {{"text", "Changed after."}, {"approve", true}}));
  EXPECT_EQ(again.error.code, kInvalidArguments);
  EXPECT_EQ(again.error.message, "This plan is approved and can no longer be changed.");
  EXPECT_EQ(stored(id).plan->text, "Final.");

  // Finalizing afterwards replaces the approved plan with a fresh draft suggestion.
  const Json finalized = value(call("finalize_sequence", args(id)));
  EXPECT_EQ(finalized["plan"]["status"], "draft");
  const std::vector<std::string> all = actions(id);
  // The last two actions are the finalizing and the fresh draft.
  EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
            (std::vector<std::string>{"finalized", "plan-drafted"}));
}

TEST_F(VisitCommands, TheRecordOfActionsShowsABrokenChain) {
  const std::string id = composedVisit();
  // The entry key is the visit id, a colon and the entry's position; entry 1 of a composed visit
  // is dictation-added. Changing its detail after it was written must break the chain there.
  Json entry = *db().get(kAuditStore, id + ":1");
  entry["detail"] = "999 words";
  db().put(kAuditStore, entry);
  const Json listed = value(call("list_audit", args(id)));
  // The changed entry is still listed; only the check reports it, at position 1.
  EXPECT_EQ(listed["entries"].size(), 3u);
  EXPECT_EQ(
      listed["check"],
      Json::parse(
          R"({"ok":false,"brokenAt":1,"reason":"An entry was changed after it was written."})"));

  // A fresh visit has its own chain, which still checks.
  const std::string fresh = newVisit();
  ASSERT_TRUE(call("note_copied", args(fresh)).ok);
  EXPECT_EQ(value(call("list_audit", args(fresh)))["check"]["ok"], true);
}

TEST_F(VisitCommands, NoteTextUsesTheTemplatesInlineHeadings) {
  Visit note;
  note.id = "v_inline0000000001";
  note.patientId = patientId;
  note.date = "2026-09-21";
  note.status = VisitStatus::Finalized;
  note.header = {"Jonah Whitlock"};
  note.sections = {
      VisitSection{.key = "subjective", .heading = "SUBJECTIVE:", .body = "Neck pain 6/10."},
      VisitSection{.key = "plan", .heading = "PLAN:", .body = "Continue.\nRe-check."}};
  note.signoff = {"Dr. Lee"};
  db().put(kVisitsStore, note.toJson());
  // The layout: header, a blank line, each heading over its body with a blank line between
  // sections, then the signoff.
  EXPECT_EQ(
      value(call("note_text", args(note.id)))["text"],
      "Jonah Whitlock\n\nSUBJECTIVE:\nNeck pain 6/10.\n\nPLAN:\nContinue.\nRe-check.\n\nDr. Lee");

  TemplateRecord record{.noteTemplate = defaultTemplate()};
  // With inline headings, the one-line body joins its heading after a space, while the two-line
  // plan stays under its heading.
  record.noteTemplate.headingStyle.inlineText = true;
  db().put(kTemplatesStore, record.toJson());
  EXPECT_EQ(
      value(call("note_text", args(note.id)))["text"],
      "Jonah Whitlock\n\nSUBJECTIVE: Neck pain 6/10.\n\nPLAN:\nContinue.\nRe-check.\n\nDr. Lee");
  // Reading the text writes nothing; only the copy that succeeded is recorded.
  EXPECT_TRUE(listAudit(db(), note.id).empty());
  ASSERT_TRUE(call("note_copied", args(note.id)).ok);
  EXPECT_EQ(audit(note.id), (std::vector<std::pair<std::string, std::string>>{
                                {"copied", "note text copied for the chart"}}));
}

TEST_F(VisitCommands, GetVisitGivesTheWholeNoteWithItsDictation) {
  const std::string written = composedVisit("Neck pain 6/10, worse on the left.");
  const std::string empty = newVisit();
  const Json got = value(call("get_visit", args(written)));
  // get_visit returns the stored visit as it is, with the dictation as transcript.
  EXPECT_EQ(got, stored(written).toJson());
  EXPECT_EQ(got["transcript"], "Neck pain 6/10, worse on the left.");
  EXPECT_FALSE(got["sections"].empty());
  // A visit without dictation has an empty transcript, and naming its own patient is accepted.
  EXPECT_EQ(value(call("get_visit", args(empty, {{"patientId", patientId}})))["transcript"], "");
}

TEST_F(VisitCommands, WrongArgumentsUnknownIdsAndOtherPatientsVisitsAreRefused) {
  const std::string id = composedVisit();
  const std::string other =
      value(call("create_patient", {{"workspaceId", wsId}, {"name", "Mara Quintrell"}}))["id"];
  // Recorded before the loop, so the end can show that no refused call changed the visit or its
  // trail.
  const Visit before = stored(id);
  const std::size_t entries = listAudit(db(), id).size();

  // Arguments each command needs besides the workspace and the visit, all valid.
  const std::vector<std::pair<const char*, Json>> commandsOnAVisit = {
      {"get_visit", Json::object()},
      {"compose_draft", {{"dictation", "Pain 2/10."}}},
      {"edit_section", {{"sectionKey", before.sections[0].key}, {"body", "x"}}},
      {"set_visit_date", {{"date", "2026-10-01"}}},
      {"attach_recording", {{"audioBase64", "QUJD"}, {"mediaType", "audio/mp4"}, {"duration", 1}}},
      {"finalize_visit", Json::object()},
      {"finalize_sequence", Json::object()},
      {"suggest_plan", Json::object()},
      {"save_plan", {{"text", "x"}, {"approve", true}}},
      {"list_audit", Json::object()},
      {"note_text", Json::object()},
      {"note_copied", Json::object()},
  };
  // For each command, six malformed requests are tried in a fixed order, and the worded messages
  // below refer to their positions.
  for (const auto& commandAndArgs : commandsOnAVisit) {
    // Named, not bound, so that the lambdas below can capture them.
    const char* const command = commandAndArgs.first;
    const Json& extra = commandAndArgs.second;
    std::vector<std::pair<std::string, Json>> bad;
    // Variants: an unknown visit, an unknown workspace, a numeric visit id, no visit id, a patient
    // id other than the visit's, and a request that is not an object.
    bad.emplace_back("unknown visit", args("v_nosuchvisit00000", extra));
    bad.emplace_back("unknown workspace", [&] {
      Json a = args(id, extra);
      a["workspaceId"] = "w_nosuchworkspace0";
      return a;
    }());
    bad.emplace_back("visit id a number", [&] {
      Json a = args(id, extra);
      a["visitId"] = 7;
      return a;
    }());
    bad.emplace_back("no visit id", [&] {
      Json a = args(id, extra);
      a.erase("visitId");
      return a;
    }());
    bad.emplace_back("another patient's visit", args(id, extra));
    bad.back().second["patientId"] = other;
    bad.emplace_back("not an object", Json::array({id}));
    for (const auto& [what, a] : bad) {
      const auto reply = call(command, a);
      EXPECT_FALSE(reply.ok) << command << ": " << what;
      EXPECT_EQ(reply.error.code, kInvalidArguments) << command << ": " << what;
    }
    // What a person reads in the alert line: a sentence, without the ids of the request.
    const std::vector<std::pair<std::size_t, const char*>> worded = {
        {0, "That note is not in this workspace."},
        {1, "That workspace is not on this computer."},
        {4, "That note belongs to another patient."},
    };
    // Positions 0, 1 and 4 are the unknown visit, the unknown workspace and the other patient's
    // visit.
    for (const auto& [at, message] : worded) {
      EXPECT_EQ(call(command, bad[at].second).error.message, message)
          << command << ": " << bad[at].first;
    }
    // Each field of the command's own with a wrong type.
    for (const auto& [key, v] : extra.items()) {
      Json a = args(id, extra);
      a[key] = Json::array();
      EXPECT_EQ(call(command, a).error.code, kInvalidArguments) << command << " " << key;
    }
  }
  // Across every command, none of the refused calls changed the stored visit or added an audit
  // entry.
  EXPECT_EQ(stored(id), before);
  EXPECT_EQ(listAudit(db(), id).size(), entries);

  // create_visit names a patient rather than a visit.
  for (const Json& a : {Json{{"workspaceId", wsId}, {"patientId", "p_nosuchpatient000"}},
                        Json{{"workspaceId", wsId}}, Json{{"workspaceId", wsId}, {"patientId", 1}},
                        Json{{"workspaceId", "w_nosuch"}, {"patientId", patientId}}}) {
    EXPECT_EQ(call("create_visit", a).error.code, kInvalidArguments) << a;
  }
  // Only the visit made by composedVisit exists.
  EXPECT_EQ(db().all(kVisitsStore).size(), 1u);
}

TEST_F(VisitCommands, ADatabaseThatFailsIsAnErrorReplyNotACrash) {
  const std::string id = newVisit();
  // The workspace database lives in the data folder, named quillary-ws- followed by the workspace
  // id.
  const fs::path file = context.dataDir / ("quillary-ws-" + wsId);
  // Removing the file with its -wal and -shm companions and putting a directory at its path makes
  // every later open fail.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  fs::create_directories(file);
  // Reading, writing and finalizing each come back as a database error reply.
  for (const char* command : {"list_audit", "note_copied", "finalize_sequence"}) {
    const auto reply = call(command, args(id));
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.error.code, kDatabase) << command << ": " << reply.error.message;
  }
}

}  // namespace
}  // namespace quillary
