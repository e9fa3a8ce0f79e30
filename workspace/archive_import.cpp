/*
 * Turns parsed archive notes into stored visits. planImport reads the workspace's patients and the
 * import fingerprints of stored visits and hands them to groupArchive, writing nothing.
 * commitImportGroup then files one group under a new or existing patient inside a single database
 * transaction. Each note becomes one imported visit whose one section holds its cleaned text, plus
 * an audit entry. The patient's visits are renumbered by date only after all new visits are in.
 */
#include "workspace/archive_import.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/clean_text.h"
#include "common/clock.h"
#include "common/ids.h"
#include "common/refusal.h"
#include "records/audit.h"
#include "records/visit.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {

namespace {

constexpr const char* kImported = "imported";

Visit importedVisit(const ArchiveNote& note, const Patient& patient, int visitNumber) {
  Visit visit;
  visit.id = newId("v_");
  visit.patientId = patient.id;
  // A note without a date is filed under today's date.
  visit.date = note.date.value_or(todayDate());
  visit.visitNumber = visitNumber;
  visit.status = VisitStatus::Imported;
  visit.source = VisitSource::Imported;
  visit.transcript = "";
  // The note comes back from the screen: its texts are cleaned like every stored text.
  visit.sections = {VisitSection{.key = kImported,
                                 .heading = cleanSingleLine(fileNameOnly(note.file)),
                                 .role = SectionRole::Other,
                                 .body = cleanStoredText(note.text),
                                 .fromFormat = {},
                                 .standardWording = {},
                                 .typicalWords = 0}};
  for (const Measurement& m : note.measures) visit.measures.push_back(zeroOffsets(m));
  visit.file = cleanSingleLine(note.file);
  // Kept so that a later planImport counts this note as already imported.
  visit.importHash = note.hash;
  visit.createdAt = nowIso();
  visit.updatedAt = visit.createdAt;
  return visit;
}

// Numbers the patient's visits 1, 2, 3 ... by date (equal dates in store order). Only the
// number changes: the records are otherwise written back exactly as stored.
void renumberVisits(const WorkspaceDb& db, const std::string& patientId) {
  // Sorts the stored records by their date text; a missing date reads as empty and sorts first,
  // and stable_sort keeps store order among equal dates.
  std::vector<Json> visits = db.allWhere(kVisitsStore, "patientId", patientId);
  std::stable_sort(visits.begin(), visits.end(), [](const Json& a, const Json& b) {
    return a.value("date", std::string()) < b.value("date", std::string());
  });
  for (std::size_t i = 0; i < visits.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    // Records already at their position are not written again: numbers 1, 2, 5 become 1, 2, 3 with
    // a single write.
    if (visits[i].value("visitNumber", 0) == position) continue;
    visits[i]["visitNumber"] = position;
    db.put(kVisitsStore, visits[i]);
  }
}

}  // namespace

ImportPlan planImport(const WorkspaceDb& db, const std::vector<ArchiveNote>& notes) {
  std::vector<ArchivePatient> patients;
  for (const Json& record : db.all(kPatientsStore)) {
    const Patient patient = Patient::fromJson(record);
    patients.push_back({patient.id, patient.name, patient.dob});
  }
  std::unordered_set<std::string> known;
  for (const Json& record : db.all(kVisitsStore)) {
    const std::string hash = record.value("importHash", std::string());
    // Visits without a hash add nothing, so the empty string never counts as a known note.
    if (!hash.empty()) known.insert(hash);
  }
  return groupArchive(notes, patients, known);
}

ImportCommit commitImportGroup(const WorkspaceDb& db, const ImportGroup& group,
                               std::string_view target, std::string_view actor) {
  return db.transaction([&] {
    ImportCommit result;
    if (target == "new") {
      result.patient = createPatient(db, group.name, group.dob, PatientSource::Imported);
    } else if (const std::optional<Json> stored = db.get(kPatientsStore, target)) {
      result.patient = Patient::fromJson(*stored);
    } else {
      // An id nobody has is a mistake, not a wish for a new patient.
      throw Refusal("That patient is not in this workspace.");
    }

    // Provisional numbers continue after the existing visits: with 4 stored and a group of 2, the
    // new visits get 5 and 6 until renumberVisits reorders them by date.
    const int count = static_cast<int>(patientVisits(db, result.patient.id).size());
    for (const ArchiveNote& note : group.notes) {
      const Visit visit = importedVisit(note, result.patient, count + result.added + 1);
      db.put(kVisitsStore, visit.toJson());
      // The detail records the file name, the count of measured values and the fingerprint.
      appendAudit(db, visit.id, actor, kImported,
                  fileNameOnly(note.file) + " · " + std::to_string(note.measures.size()) +
                      " values · " + note.hash);
      ++result.added;
    }
    // Runs after every new visit is stored, inside the same transaction, so the numbering covers
    // old and new visits together.
    renumberVisits(db, result.patient.id);
    return result;
  });
}

}  // namespace quillary
