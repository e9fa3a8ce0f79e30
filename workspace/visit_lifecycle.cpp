/*
 * Implements the patient and visit operations. Each changing operation runs inside db.transaction,
 * re-reads the stored visit through current or currentDraft, builds the new visit, writes it with
 * putVisit, and appends one or more audit entries. Content operations go through currentDraft and
 * so refuse non-drafts; the plan operations use current, so a finalized visit can still get a
 * plan. finalizeSequence runs finalizeVisit and then suggestPlan inside one outer transaction,
 * with suggestPlan seeing the finalized visit.
 */
#include "workspace/visit_lifecycle.h"

#include <cmath>
#include <set>

#include "common/clean_text.h"
#include "common/clock.h"
#include "common/hash.h"
#include "common/ids.h"
#include "common/numbers.h"
#include "common/pattern.h"
#include "common/refusal.h"
#include "common/size_limits.h"
#include "common/text.h"
#include "compose/composer.h"
#include "compose/note_text.h"
#include "continuity/progress.h"
#include "format/style.h"
#include "language/extract.h"
#include "language/text_utils.h"
#include "records/audit.h"

namespace quillary {
namespace {

// The stored copy of the visit when there is one: operations build on what is in the store.
Visit current(const WorkspaceDb& db, const Visit& given) {
  // The caller's copy is used only when the store has no record under its id.
  if (auto stored = db.get(kVisitsStore, given.id)) return Visit::fromJson(*stored);
  return given;
}

// Writing, editing, dating, recording and finalizing belong to open notes only.
void requireDraft(const Visit& visit) {
  // Finalized is tested first to choose its message; every other non-Draft status is reported as
  // imported.
  if (visit.status == VisitStatus::Finalized)
    throw Refusal("This note is finalized and can no longer be changed.");
  if (visit.status != VisitStatus::Draft)
    throw Refusal("This note was imported and cannot be changed.");
}

// The stored copy of the visit, refused unless it is still a draft.
Visit currentDraft(const WorkspaceDb& db, const Visit& given) {
  // Called inside each operation's transaction, so the draft check and the write that follows see
  // the same stored state.
  Visit visit = current(db, given);
  requireDraft(visit);
  return visit;
}

void putVisit(const WorkspaceDb& db, const Visit& visit) {
  db.put(kVisitsStore, visit.toJson());
}

std::size_t dictationWords(std::string_view text) {
  // Counts the pieces between whitespace runs, skipping empty ones: "  Neck pain  6/10 " counts 3
  // whether or not split yields empty leading or trailing pieces.
  static const Pattern runs(R"(\s+)");
  std::size_t words = 0;
  for (const std::string& piece : runs.split(text)) {
    if (!piece.empty()) ++words;
  }
  return words;
}

std::string editedHeading(const std::string& heading) {
  // Strips every colon, digit, and period, then trims: "2. Subjective:" becomes "Subjective".
  static const Pattern marks(R"([:\d.])");
  return trimmed(marks.replaceAll(heading, ""));
}

std::optional<std::string> firstPlanBody(const Visit& visit) {
  for (const VisitSection& section : visit.sections) {
    // Only the first section with the Plan role is used; nullopt when the note has none.
    if (section.role == SectionRole::Plan) return section.body;
  }
  return std::nullopt;
}

// Header pairs such as "Insurance: Acme Health    Policy: 12345" that carry to the next note.
void carryHeaderValues(const Visit& visit, CarriedValues& carried) {
  // The label must start with a capital letter and is at most 25 characters, matched lazily before
  // the colon. The value stops at a gap of two or more spaces or at the end of the line, which is
  // how two pairs on one line split apart.
  static const Pattern pair(R"(([A-Z][A-Za-z#./ ]{0,24}?):\s*([^:]+?)(?=\s{2,}|$))");
  // Matched anywhere in the label, ignoring case, so labels such as "Patient Name", "DOB" or
  // "Visit date" are never carried.
  static const Pattern personal(R"(patient|name|dob|date|visit|provider)", Pattern::kCaseless);
  for (const std::string& line : visit.header) {
    for (const Match& m : pair.findAll(line)) {
      const std::string label = m.str(1);
      if (personal.test(label)) continue;
      const std::string value = trimmed(m.group(2));
      if (value.empty()) continue;
      // Later pairs with the same trimmed label overwrite earlier ones; keys absent from this
      // header keep their old values.
      carried[trimmed(label)] = value;
    }
  }
}

}  // namespace

StoredFile storedRecording(const WorkspaceDb& db, std::string_view visitId,
                           const std::optional<std::string>& fileId) {
  std::string id;
  // With a file id the visit is not read at all; without one, the visit's audioId is used, which
  // attachRecording overwrites on each new recording.
  if (fileId) {
    id = *fileId;
  } else {
    const auto visit = db.get(kVisitsStore, visitId);
    if (!visit) throw Refusal("That note is not in this workspace.");
    const Visit stored = Visit::fromJson(*visit);
    if (!stored.audioId) throw Refusal("This note has no recording.");
    id = *stored.audioId;
  }
  const auto file = db.get(kFilesStore, id);
  if (!file) throw Refusal("That recording is not in this workspace.");
  return StoredFile::fromJson(*file);
}

// Every measure this file stores on a visit passes through here, so stored measures never keep
// offsets into the text they were extracted from.
Measurement zeroOffsets(Measurement measurement) {
  measurement.start = 0;
  measurement.end = 0;
  return measurement;
}

std::vector<Measurement> noteMeasures(const Visit& visit) {
  std::vector<std::string> bodies;
  // Only section bodies are scanned, joined by line feeds in section order; headings, header lines
  // and the sign-off are left out.
  for (const VisitSection& section : visit.sections) bodies.push_back(section.body);
  std::vector<Measurement> out;
  std::set<std::string> seen;
  for (Measurement& m : extractMeasurements(join(bodies, "\n"))) {
    // When two values share a key, only the one earlier in section order is kept.
    if (!seen.insert(m.key).second) continue;
    out.push_back(zeroOffsets(std::move(m)));
  }
  return out;
}

std::string visitPlainText(const Visit& visit, const NoteTemplate& noteTemplate) {
  std::vector<NoteSectionText> sections;
  for (const VisitSection& section : visit.sections)
    sections.push_back({section.heading, section.body});
  // The template's heading style shapes the text, so the fingerprint finalizeVisit takes depends
  // on the template passed in.
  return noteToText(visit.header, sections, visit.signoff, noteTemplate.headingStyle);
}

std::vector<Visit> patientVisits(const WorkspaceDb& db, std::string_view patientId) {
  // Through the store's index: the other patients' visits are never read.
  std::vector<Visit> visits;
  // Only records whose patientId matches are returned.
  for (const Json& record : db.allWhere(kVisitsStore, "patientId", patientId)) {
    visits.push_back(Visit::fromJson(record));
  }
  return visits;
}

Patient createPatient(const WorkspaceDb& db, std::string_view name, std::optional<std::string> dob,
                      PatientSource source) {
  Patient patient;
  patient.id = newId("p_");
  // Cleaned and trimmed before the empty check, so a name made only of spaces or control
  // characters is refused.
  patient.name = trimmed(cleanSingleLine(name));
  if (patient.name.empty()) throw Refusal("Type the patient's name.");
  // Length is counted in code points, not bytes: "Émile" counts as 5.
  if (codePointLength(patient.name) > kMaxNameCharacters) {
    throw Refusal("The name is longer than 200 characters.");
  }
  patient.dob = std::move(dob);
  patient.createdAt = nowIso();
  patient.source = source;
  db.put(kPatientsStore, patient.toJson());
  return patient;
}

Visit createVisit(const WorkspaceDb& db, const Patient& patient, std::string_view actor,
                  std::string_view date) {
  return db.transaction([&] {
    Visit visit;
    visit.id = newId("v_");
    visit.patientId = patient.id;
    visit.date = date.empty() ? todayDate() : std::string(date);
    // Counted inside the transaction, so the first visit of a patient is number 1 and two
    // concurrent creates cannot both get the same number.
    visit.visitNumber = static_cast<int>(patientVisits(db, patient.id).size()) + 1;
    visit.status = VisitStatus::Draft;
    visit.source = VisitSource::Dictated;
    visit.createdAt = nowIso();
    visit.updatedAt = visit.createdAt;
    putVisit(db, visit);
    appendAudit(db, visit.id, actor, "created", "visit " + std::to_string(visit.visitNumber));
    return visit;
  });
}

Visit composeDraft(const WorkspaceDb& db, const Visit& given, const Patient& patient,
                   const NoteTemplate& noteTemplate, std::string_view givenDictation,
                   std::string_view actor) {
  // Cleaning and the limit checks happen before the transaction opens, so a refused dictation
  // never starts one.
  std::string dictation = cleanStoredText(givenDictation);
  if (isBlank(dictation)) {
    throw Refusal("There is no dictation yet. Record, upload a recording, or type it in.");
  }
  if (codePointLength(dictation) > kMaxDictationCharacters) {
    throw Refusal("The dictation is longer than 200,000 characters.");
  }
  // Built before `dictation` is moved into the visit, since after the move it can no longer be
  // counted or hashed.
  const std::string dictationDetail =
      std::to_string(dictationWords(dictation)) + " words \u00b7 " + shortHash(dictation);
  return db.transaction([&] {
    Visit visit = currentDraft(db, given);
    // The date and visit number come from the stored draft, while the carried values come from the
    // patient as passed in.
    const CompositionContext context{patient.name, patient.dob, visit.date, visit.visitNumber,
                                     patient.carried};
    ComposedNote note = composeNote(dictation, noteTemplate, context);
    const std::string writtenDetail =
        std::to_string(note.stats.placed) + " sentences placed \u00b7 " +
        std::to_string(note.stats.stockUsed) + " in your standard wording \u00b7 " +
        std::to_string(note.measures.size()) + " values";

    // Moved rather than copied: a dictation may be 200,000 characters.
    visit.transcript = std::move(dictation);
    visit.header = std::move(note.header);
    visit.sections = std::move(note.sections);
    visit.signoff = std::move(note.signoff);
    // The measures are replaced whole by the composer's values, with their offsets zeroed.
    visit.measures.clear();
    for (const Measurement& m : note.measures) visit.measures.push_back(zeroOffsets(m));
    visit.updatedAt = nowIso();
    putVisit(db, visit);
    // Two entries in this order: the dictation first, then the note written from it.
    appendAudit(db, visit.id, actor, "dictation-added", dictationDetail);
    appendAudit(db, visit.id, actor, "note-written", writtenDetail);
    return visit;
  });
}

Visit editSection(const WorkspaceDb& db, const Visit& given, std::string_view sectionKey,
                  std::string_view givenBody, std::string_view actor) {
  const std::string body = cleanStoredText(givenBody);
  return db.transaction([&] {
    Visit visit = currentDraft(db, given);
    std::optional<std::string> heading;
    for (VisitSection& section : visit.sections) {
      // Every section with the key gets the body; the audit heading comes from the first match.
      if (section.key != sectionKey) continue;
      if (!heading) heading = section.heading;
      section.body = body;
    }
    // An edit of a section the note does not have would change nothing, yet be recorded as an
    // edit in the note's record of actions.
    if (!heading) throw Refusal("This note has no such section.");
    // Recomputed from all section bodies, so values removed by the edit leave the stored measures
    // too.
    visit.measures = noteMeasures(visit);
    visit.updatedAt = nowIso();
    putVisit(db, visit);
    appendAudit(db, visit.id, actor, "edited",
                editedHeading(*heading) + " \u00b7 " + shortHash(body));
    return visit;
  });
}

Visit setVisitDate(const WorkspaceDb& db, const Visit& given, std::string_view date,
                   std::string_view actor) {
  return db.transaction([&] {
    Visit visit = currentDraft(db, given);
    // An empty date still goes through the draft check, but then writes nothing and records no
    // audit entry.
    if (date.empty()) return visit;
    visit.date = std::string(date);
    visit.updatedAt = nowIso();
    putVisit(db, visit);
    appendAudit(db, visit.id, actor, "date-set", date);
    return visit;
  });
}

StoredFile attachRecording(const WorkspaceDb& db, const Visit& given, std::string_view audio,
                           std::string_view mediaType, double durationSeconds,
                           std::string_view actor) {
  // Validated before the transaction, so a refused recording never starts one; a NaN or infinite
  // duration fails the isfinite test.
  if (audio.empty()) throw Refusal("The recording is empty.");
  if (audio.size() > kMaxRecordingBytes) throw Refusal("The recording is larger than 45 MB.");
  if (!std::isfinite(durationSeconds) || durationSeconds < 0) {
    throw Refusal("The recording's duration is not a number of seconds.");
  }
  if (durationSeconds > kMaxRecordingSeconds)
    throw Refusal("The recording is longer than 4 hours.");
  return db.transaction([&] {
    Visit visit = currentDraft(db, given);
    StoredFile file;
    file.id = newId("f_");
    // ".m4a" when the media type contains "mp4", ".webm" for any other type, including an empty
    // one.
    file.name = "dictation-" + visit.id +
                (mediaType.find("mp4") != std::string_view::npos ? ".m4a" : ".webm");
    file.type = std::string(mediaType);
    file.blob.assign(audio.begin(), audio.end());
    file.createdAt = nowIso();
    db.put(kFilesStore, file.toJson());

    // Replaces the visit's recording link; the earlier file record is not removed from the files
    // store.
    visit.audioId = file.id;
    visit.updatedAt = nowIso();
    putVisit(db, visit);
    // The duration is rounded half up for the audit detail: 12.5 seconds is logged as "13s".
    const double seconds = roundHalfUp(durationSeconds);
    appendAudit(db, visit.id, actor, "audio-recorded",
                formatNumber(seconds) + "s \u00b7 " +
                    (mediaType.empty() ? std::string("audio") : std::string(mediaType)));
    return file;
  });
}

AuditEntry recordTranscription(const WorkspaceDb& db, const Visit& given,
                               std::string_view transcript, std::string_view actor) {
  return db.transaction([&] {
    // Only the draft check and the audit entry: the transcript itself is not stored and the visit
    // is not written.
    const Visit visit = currentDraft(db, given);
    return appendAudit(db, visit.id, actor, "transcribed",
                       std::to_string(wordCount(transcript)) + " words");
  });
}

Visit finalizeVisit(const WorkspaceDb& db, const Visit& given, const Patient& patient,
                    const NoteTemplate& noteTemplate, std::string_view actor) {
  return db.transaction([&] {
    Visit visit = currentDraft(db, given);
    // Taken from the stored draft's text before its status changes, and recorded both on the visit
    // and in the audit detail.
    const std::string fingerprint = shortHash(visitPlainText(visit, noteTemplate));
    visit.status = VisitStatus::Finalized;
    visit.finalizedAt = nowIso();
    visit.finalizedHash = fingerprint;
    visit.measures = noteMeasures(visit);
    // updatedAt is set to exactly the finalization time.
    visit.updatedAt = *visit.finalizedAt;
    putVisit(db, visit);

    // The stored patient, so values carried by another note meanwhile are kept.
    Patient carriedTo = [&] {
      // Re-reading the patient matters because carryHeaderValues merges into the existing map
      // instead of replacing it.
      if (auto stored = db.get(kPatientsStore, patient.id)) return Patient::fromJson(*stored);
      return patient;
    }();
    carryHeaderValues(visit, carriedTo.carried);
    db.put(kPatientsStore, carriedTo.toJson());

    appendAudit(db, visit.id, actor, "finalized", "content " + fingerprint);
    return visit;
  });
}

Visit suggestPlan(const WorkspaceDb& db, const Visit& given, const std::vector<Visit>& visits,
                  const NoteTemplate& noteTemplate, std::string_view actor) {
  return db.transaction([&] {
    // Uses current rather than currentDraft, so a finalized visit can get a plan, which
    // finalizeSequence relies on.
    Visit visit = current(db, given);
    std::vector<VisitSummary> history;
    bool sawItself = false;
    for (const Visit& v : visits) {
      const bool itself = v.id == visit.id;
      // Other drafts are left out; the visit itself is always kept, and its stored copy is used in
      // place of the entry in `visits`.
      if (v.status == VisitStatus::Draft && !itself) continue;
      const Visit& source = itself ? visit : v;
      sawItself = sawItself || itself;
      VisitSummary summary{source.id,       source.date,           source.visitNumber,
                           source.measures, firstPlanBody(source), source.transcript};
      if (itself) {
        // Its own values are re-extracted from its sections, falling back to the stored measures
        // when nothing is extracted.
        std::vector<Measurement> fresh = noteMeasures(source);
        if (!fresh.empty()) summary.measures = std::move(fresh);
      }
      history.push_back(std::move(summary));
    }
    // When `visits` does not hold the visit, it is appended last with the same fallback for its
    // measures.
    if (!sawItself) {
      std::vector<Measurement> fresh = noteMeasures(visit);
      history.push_back({visit.id, visit.date, visit.visitNumber,
                         fresh.empty() ? visit.measures : fresh, firstPlanBody(visit),
                         visit.transcript});
    }
    const std::string dateFormat = noteTemplate.dateFormat;
    // The formatter lambda captures the template's date format by reference for dates shown in the
    // suggestion.
    const PlanSuggestion suggestion = buildPlanSuggestion(
        history, [&](const std::string& date) { return formatDate(date, dateFormat); });

    VisitPlan plan;
    plan.lines = suggestion.lines;
    plan.basis = suggestion.basis;
    plan.text = join(suggestion.lines, "\n");
    plan.status = PlanStatus::Draft;
    plan.draftedAt = nowIso();
    // Sets a new Draft plan on the visit in place of any earlier one.
    visit.plan = plan;
    putVisit(db, visit);
    appendAudit(db, visit.id, actor, "plan-drafted",
                std::to_string(plan.lines.size()) + " suggestions");
    return visit;
  });
}

Visit savePlan(const WorkspaceDb& db, const Visit& given, std::string_view givenText, bool approve,
               std::string_view actor) {
  const std::string text = cleanStoredText(givenText);
  return db.transaction([&] {
    Visit visit = current(db, given);
    // Saving without a plan would store nothing and still answer with the note, as if saved.
    if (!visit.plan) throw Refusal("This note has no plan yet. Suggest one first.");
    if (visit.plan->status == PlanStatus::Approved) {
      throw Refusal("This plan is approved and can no longer be changed.");
    }
    visit.plan->text = text;
    // Saving without approval sets the plan back to Draft and clears any approval time.
    if (approve) {
      visit.plan->status = PlanStatus::Approved;
      visit.plan->approvedAt = nowIso();
    } else {
      visit.plan->status = PlanStatus::Draft;
      visit.plan->approvedAt.reset();
    }
    putVisit(db, visit);
    appendAudit(db, visit.id, actor, approve ? "plan-approved" : "plan-edited", shortHash(text));
    return visit;
  });
}

Visit finalizeSequence(const WorkspaceDb& db, const Visit& visit, const Patient& patient,
                       const NoteTemplate& noteTemplate, std::string_view actor) {
  return db.transaction([&] {
    const Visit finalized = finalizeVisit(db, visit, patient, noteTemplate, actor);
    // The finalized visit is read back from the store, and the patient's visits are listed after
    // finalization. The history therefore holds this visit as Finalized, with its fingerprint and
    // recomputed measures.
    const Visit readBack = current(db, finalized);
    return suggestPlan(db, readBack, patientVisits(db, readBack.patientId), noteTemplate, actor);
  });
}

}  // namespace quillary
