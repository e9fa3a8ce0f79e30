#pragma once
// Every operation that creates or changes a patient or a visit note, each sealed in the note's
// audit chain.
//
//   Patient patient = quillary::createPatient(db, "Jonah Whitlock", "1975-05-09");
//   Visit visit = quillary::createVisit(db, patient, actor);                 // "created"
//   visit = quillary::composeDraft(db, visit, patient, tmpl, dictation, actor);
//   visit = quillary::editSection(db, visit, "subjective", "Neck pain 4/10.", actor);
//   visit = quillary::finalizeSequence(db, visit, patient, tmpl, actor);     // + plan drafted
//
// Each operation runs as one transaction of the workspace database: its record writes and its
// audit entries commit together or not at all, and operations on one workspace never
// interleave. Each starts from the stored copy of the visit when there is one, so an operation
// given an older copy cannot undo what another has written meanwhile. Names, dictations, section
// and plan texts are stored without NUL and other control characters (line feeds and tabs stay in
// texts that have lines).
//
// A finalized or imported note never changes: composing, editing, dating, recording,
// transcribing and finalizing refuse it, as does editing a section the note does not have, and an approved plan
// keeps its text. These checks are made on the stored copy inside the operation's transaction, so
// two requests at once cannot both pass them. A refusal throws Refusal (common/refusal.h) and
// writes nothing; database failures throw DatabaseError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/template.h"
#include "language/measurement.h"
#include "records/audit.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "records/workspace_db.h"

namespace quillary {

// Refuses a name that is empty, or longer than kMaxNameCharacters (common/size_limits.h), once
// cleaned and trimmed.
Patient createPatient(const WorkspaceDb& db, std::string_view name, std::optional<std::string> dob,
                      PatientSource source = PatientSource::Created);

// `date` empty means today's UTC date.
Visit createVisit(const WorkspaceDb& db, const Patient& patient, std::string_view actor,
                  std::string_view date = "");

// Refuses a dictation that is blank or longer than kMaxDictationCharacters.
Visit composeDraft(const WorkspaceDb& db, const Visit& visit, const Patient& patient,
                   const NoteTemplate& noteTemplate, std::string_view dictation,
                   std::string_view actor);

Visit editSection(const WorkspaceDb& db, const Visit& visit, std::string_view sectionKey,
                  std::string_view body, std::string_view actor);

// The stored visit with its new date; an empty date (a cleared date field) changes nothing.
Visit setVisitDate(const WorkspaceDb& db, const Visit& visit, std::string_view date,
                   std::string_view actor);

// Refuses a recording that is empty or larger than kMaxRecordingBytes, and a duration that is not
// a number of seconds from 0 to kMaxRecordingSeconds.
StoredFile attachRecording(const WorkspaceDb& db, const Visit& visit, std::string_view audio,
                           std::string_view mediaType, double durationSeconds,
                           std::string_view actor);

// The text of a recording came back from the transcription service: the note's record of
// actions says so, with its word count, before the note is written from it.
AuditEntry recordTranscription(const WorkspaceDb& db, const Visit& visit,
                               std::string_view transcript, std::string_view actor);

Visit finalizeVisit(const WorkspaceDb& db, const Visit& visit, const Patient& patient,
                    const NoteTemplate& noteTemplate, std::string_view actor);

// `visits`: the patient's visits; drafts other than `visit` itself are left out of the history.
Visit suggestPlan(const WorkspaceDb& db, const Visit& visit, const std::vector<Visit>& visits,
                  const NoteTemplate& noteTemplate, std::string_view actor);

// Refuses a visit that has no plan yet, and a plan that is approved.
Visit savePlan(const WorkspaceDb& db, const Visit& visit, std::string_view text, bool approve,
               std::string_view actor);

// Finalize, read the visit and the patient's visits back, and suggest the next visit's plan.
Visit finalizeSequence(const WorkspaceDb& db, const Visit& visit, const Patient& patient,
                       const NoteTemplate& noteTemplate, std::string_view actor);

// A stored recording: the file `fileId` when one is named, else the latest recording of the
// visit `visitId`. Refuses an unknown visit or file, and a visit without a recording.
StoredFile storedRecording(const WorkspaceDb& db, std::string_view visitId,
                           const std::optional<std::string>& fileId);

// The values of the note's sections as written now: the first of each key, without offsets.
std::vector<Measurement> noteMeasures(const Visit& visit);
Measurement zeroOffsets(Measurement measurement);

// The plain text of the visit's note, as copied and as fingerprinted.
std::string visitPlainText(const Visit& visit, const NoteTemplate& noteTemplate);

// Every visit of the patient, in store order.
std::vector<Visit> patientVisits(const WorkspaceDb& db, std::string_view patientId);

}  // namespace quillary
