// The note's commands: starting a visit, writing, editing and dating the note, keeping a
// recording, finalizing, the next visit's plan, the record of actions, and "Copy as text".
// What a note's state allows is decided by the lifecycle operations (workspace/visit_lifecycle.h),
// which refuse a change to a finalized or imported note whoever asks for it.
#include <string>

#include "common/clock.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/audit.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "workspace/train_template.h"
#include "workspace/visit_lifecycle.h"

namespace quillary::commands {
namespace {

// [[noreturn]] lets callers use it where control must not continue, and every refusal here carries
// kInvalidArguments.
[[noreturn]] void refuse(const std::string& message) {
  throw CommandError(codes::kInvalidArguments, message);
}

// The workspace, the visit named by "visitId" and the visit's patient. A "patientId" sent
// alongside must be the visit's own.
struct OpenVisit {
  // The open workspace supplies both the database and the actor that every change below is
  // recorded under.
  OpenWorkspace open;
  Visit visit;
  Patient patient;
};

// The visit is checked against any "patientId" sent. The patient is then loaded from the visit's
// own patientId rather than from the arguments, so the two always belong together.
OpenVisit openVisit(const Json& args, const CommandContext& context) {
  OpenWorkspace open = openWorkspace(args, context);
  Visit visit = requireVisitOfPatient(open.db, args);
  Patient patient = requirePatient(open.db, visit.patientId);
  return {std::move(open), std::move(visit), std::move(patient)};
}

// Opening through openVisit also enforces the visit-patient match before anything is returned.
Json getVisitCommand(const Json& args, const CommandContext& context) {
  return openVisit(args, context).visit.toJson();
}

// A new visit needs only a patient, so openVisit is not used. A missing "date" is passed on as an
// empty string.
Json createVisitCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const Patient patient = requirePatient(open.db, args);
  const std::string date = optionalDate(args, "date").value_or("");
  return createVisit(open.db, patient, open.actor, date).toJson();
}

// The draft is written with whatever template is current at the moment of the call, so a template
// taught later does not alter this draft.
Json composeDraftCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string dictation = requireString(args, "dictation");
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return composeDraft(v.open.db, v.visit, v.patient, noteTemplate, dictation, v.open.actor)
      .toJson();
}

Json editSectionCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string key = requireString(args, "sectionKey");
  const std::string body = requireString(args, "body");
  return editSection(v.open.db, v.visit, key, body, v.open.actor).toJson();
}

// The format check runs before setVisitDate, so a malformed date never reaches the lifecycle
// operation; a date such as 2026-09-21 goes through.
Json setVisitDateCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  // An empty date is what a cleared date field sends: nothing changes.
  const std::string date = requireString(args, "date");
  if (!date.empty() && !isCalendarDate(date)) {
    refuse("argument \"date\" must be a date written YYYY-MM-DD");
  }
  return setVisitDate(v.open.db, v.visit, date, v.open.actor).toJson();
}

// Every argument is read and checked before attachRecording stores anything. The reply describes
// the stored file, with size counting the decoded bytes, but never sends the audio back.
Json attachRecordingCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string audio = requireBase64(args, "audioBase64");
  const std::string mediaType = requireString(args, "mediaType");
  const double duration = requireNumber(args, "duration");
  const StoredFile file =
      attachRecording(v.open.db, v.visit, audio, mediaType, duration, v.open.actor);
  Json result = Json::object();
  result["id"] = file.id;
  result["name"] = file.name;
  result["type"] = file.type;
  result["size"] = file.blob.size();
  result["createdAt"] = file.createdAt;
  return result;
}

// Both finalizing commands read the current template right before the call, so the finalized text
// follows the format in force at that moment.
Json finalizeVisitCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return finalizeVisit(v.open.db, v.visit, v.patient, noteTemplate, v.open.actor).toJson();
}

Json finalizeSequenceCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return finalizeSequence(v.open.db, v.visit, v.patient, noteTemplate, v.open.actor).toJson();
}

// The whole visit history of the patient is passed along with the visit being planned from.
Json suggestPlanCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return suggestPlan(v.open.db, v.visit, patientVisits(v.open.db, v.visit.patientId), noteTemplate,
                     v.open.actor)
      .toJson();
}

// The approve flag is passed through unchanged; whether the note's state allows saving is left to
// savePlan.
Json savePlanCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string text = requireString(args, "text");
  const bool approve = requireBool(args, "approve");
  return savePlan(v.open.db, v.visit, text, approve, v.open.actor).toJson();
}

// The chain check runs over the very list returned, so its verdict always describes the entries
// the screen shows.
Json listAuditCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::vector<AuditEntry> entries = listAudit(v.open.db, v.visit.id);
  Json list = Json::array();
  for (const AuditEntry& entry : entries) list.push_back(entry.toJson());
  return Json{{"entries", std::move(list)}, {"check", verifyChain(entries).toJson()}};
}

// Producing the text records nothing; the copy itself is recorded by note_copied.
Json noteTextCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return Json{{"text", visitPlainText(v.visit, noteTemplate)}};
}

// Adds a "copied" entry to the visit's record of actions and returns that entry, for the interface
// to call once the text has been copied.
Json noteCopiedCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  return appendAudit(v.open.db, v.visit.id, v.open.actor, "copied",
                     "note text copied for the chart")
      .toJson();
}

}  // namespace

// Each stringized first argument is the name callers dispatch by.
QUILLARY_COMMAND(get_visit, getVisitCommand);
QUILLARY_COMMAND(create_visit, createVisitCommand);
QUILLARY_COMMAND(compose_draft, composeDraftCommand);
QUILLARY_COMMAND(edit_section, editSectionCommand);
QUILLARY_COMMAND(set_visit_date, setVisitDateCommand);
QUILLARY_COMMAND(attach_recording, attachRecordingCommand);
QUILLARY_COMMAND(finalize_visit, finalizeVisitCommand);
QUILLARY_COMMAND(finalize_sequence, finalizeSequenceCommand);
QUILLARY_COMMAND(suggest_plan, suggestPlanCommand);
QUILLARY_COMMAND(save_plan, savePlanCommand);
QUILLARY_COMMAND(list_audit, listAuditCommand);
QUILLARY_COMMAND(note_text, noteTextCommand);
QUILLARY_COMMAND(note_copied, noteCopiedCommand);

}  // namespace quillary::commands
