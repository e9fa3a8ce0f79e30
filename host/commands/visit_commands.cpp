// The note's commands: starting a visit, writing, editing and dating the note, keeping a
// recording, finalizing, the next visit's plan, the record of actions, and "Copy as text".
// The lifecycle operations themselves never look at a note's status; these handlers do, so a
// finalized or imported note cannot be changed by whoever sends a command.
#include <cmath>
#include <string>

#include "common/text.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/audit.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "workspace/train_template.h"
#include "workspace/visit_lifecycle.h"

namespace quillary::commands {
namespace {

[[noreturn]] void refuse(const std::string& message) {
  throw CommandError(codes::kInvalidArguments, message);
}

// The workspace, the visit named by "visitId" and the visit's patient. A "patientId" sent
// alongside must be the visit's own.
struct OpenVisit {
  OpenWorkspace open;
  Visit visit;
  Patient patient;
};

OpenVisit openVisit(const Json& args, const CommandContext& context) {
  OpenWorkspace open = openWorkspace(args, context);
  Visit visit = requireVisit(open.db, args);
  if (const auto patientId = optionalString(args, "patientId");
      patientId && *patientId != visit.patientId) {
    refuse("visit " + visit.id + " is not a visit of patient " + *patientId);
  }
  Patient patient = requirePatient(open.db, visit.patientId);
  return {std::move(open), std::move(visit), std::move(patient)};
}

// Writing, editing, dating, recording and finalizing belong to open notes only.
void requireDraft(const Visit& visit) {
  if (visit.status == "finalized") refuse("the note is finalized and can no longer be changed");
  if (visit.status != "draft") refuse("the note was imported and cannot be changed");
}

// Runs `operation` on the stored visit inside one transaction of the workspace, so the state it
// was checked in is the state it acts on, even with another command on the same note at once.
template <typename Operation>
auto onStoredVisit(const OpenVisit& v, Operation operation) {
  return v.open.db.transaction([&] {
    const auto stored = v.open.db.get(kVisitsStore, v.visit.id);
    return operation(stored ? Visit::fromJson(*stored) : v.visit);
  });
}

template <typename Operation>
auto onDraft(const OpenVisit& v, Operation operation) {
  return onStoredVisit(v, [&](const Visit& visit) {
    requireDraft(visit);
    return operation(visit);
  });
}

Json createVisitCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const Patient patient = requirePatient(open.db, args);
  const std::string date = optionalDate(args, "date").value_or("");
  return createVisit(open.db, patient, open.actor, date).toJson();
}

Json composeDraftCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string dictation = requireString(args, "dictation");
  if (trimmed(dictation).empty()) {
    refuse("There is no dictation yet. Record, upload a recording, or type it in.");
  }
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return onDraft(v, [&](const Visit& visit) {
    return composeDraft(v.open.db, visit, v.patient, noteTemplate, dictation, v.open.actor)
        .toJson();
  });
}

Json editSectionCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string key = requireString(args, "sectionKey");
  const std::string body = requireString(args, "body");
  return onDraft(v, [&](const Visit& visit) {
    // An edit of a section the note does not have would change nothing yet be recorded as an
    // edit in the note's record of actions.
    bool found = false;
    for (const VisitSection& section : visit.sections) found = found || section.key == key;
    if (!found) refuse("the note has no section \"" + key + "\"");
    return editSection(v.open.db, visit, key, body, v.open.actor).toJson();
  });
}

Json setVisitDateCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  // An empty date is what a cleared date field sends: nothing changes.
  const std::string date = requireString(args, "date");
  if (!date.empty() && !isCalendarDate(date)) {
    refuse("argument \"date\" must be a date written YYYY-MM-DD");
  }
  return onDraft(v, [&](const Visit& visit) {
    setVisitDate(v.open.db, visit, date, v.open.actor);
    return Visit::fromJson(*v.open.db.get(kVisitsStore, visit.id)).toJson();
  });
}

Json attachRecordingCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string audio = requireBase64(args, "audioBase64");
  if (audio.empty()) refuse("the recording is empty");
  const std::string mediaType = requireString(args, "mediaType");
  const double duration = requireNumber(args, "duration");
  if (!std::isfinite(duration) || duration < 0) {
    refuse("argument \"duration\" must be a number of seconds, 0 or more");
  }
  const StoredFile file = onDraft(v, [&](const Visit& visit) {
    return attachRecording(v.open.db, visit, audio, mediaType, duration, v.open.actor);
  });
  Json result = Json::object();
  result["id"] = file.id;
  result["name"] = file.name;
  result["type"] = file.type;
  result["size"] = file.blob.size();
  result["createdAt"] = file.createdAt;
  return result;
}

Json finalizeVisitCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return onDraft(v, [&](const Visit& visit) {
    return finalizeVisit(v.open.db, visit, v.patient, noteTemplate, v.open.actor).toJson();
  });
}

Json finalizeSequenceCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return onDraft(v, [&](const Visit& visit) {
    return finalizeSequence(v.open.db, visit, v.patient, noteTemplate, v.open.actor).toJson();
  });
}

Json suggestPlanCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return suggestPlan(v.open.db, v.visit, patientVisits(v.open.db, v.visit.patientId), noteTemplate,
                     v.open.actor)
      .toJson();
}

Json savePlanCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::string text = requireString(args, "text");
  const bool approve = requireBool(args, "approve");
  return onStoredVisit(v, [&](const Visit& visit) {
    // Saving without a plan would store nothing and still answer with the note, as if saved.
    if (!visit.plan) refuse("the note has no plan yet: suggest one first");
    if (visit.plan->status == "approved") {
      refuse("the plan is approved and can no longer be changed");
    }
    return savePlan(v.open.db, visit, text, approve, v.open.actor).toJson();
  });
}

Json listAuditCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const std::vector<AuditEntry> entries = listAudit(v.open.db, v.visit.id);
  Json list = Json::array();
  for (const AuditEntry& entry : entries) list.push_back(entry.toJson());
  return Json{{"entries", std::move(list)}, {"check", verifyChain(entries).toJson()}};
}

Json noteTextCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  const NoteTemplate noteTemplate = currentTemplate(v.open.db).noteTemplate;
  return Json{{"text", visitPlainText(v.visit, noteTemplate)}};
}

Json noteCopiedCommand(const Json& args, const CommandContext& context) {
  const OpenVisit v = openVisit(args, context);
  return appendAudit(v.open.db, v.visit.id, v.open.actor, "copied",
                     "note text copied for the chart")
      .toJson();
}

}  // namespace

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
