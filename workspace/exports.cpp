/*
 * Builds the PDF of a finished visit, or the records JSON, and hands it back, optionally also
 * saved into the deliverables folder. deliver is the shared last step: it always returns the bytes
 * for download. When asked, it also tries saveDeliverable, and a save failure becomes a message on
 * the file rather than an error. Only the visit PDF writes an audit entry.
 */
#include "workspace/exports.h"

#include <stdexcept>

#include "common/refusal.h"
#include "compose/visit_pdf.h"
#include "records/audit.h"
#include "workspace/records_export.h"
#include "workspace/save_deliverable.h"
#include "workspace/train_template.h"

namespace quillary {

namespace {

ExportedFile deliver(const std::vector<std::string>& folderParts, std::string fileName,
                     std::string mediaType, std::string bytes, bool save,
                     const std::filesystem::path& home) {
  ExportedFile file{.path = std::nullopt,
                    .fileName = std::move(fileName),
                    .mediaType = std::move(mediaType),
                    .bytes = std::move(bytes),
                    .saveMessage = {}};
  // Without save, path stays empty and saveMessage blank, and the caller downloads the bytes.
  if (!save) return file;
  Outcome<std::string> saved = saveDeliverable(folderParts, file.fileName, file.bytes, home);
  if (saved) {
    file.path = std::move(*saved);
  } else {
    file.saveMessage = saved.message();
  }
  return file;
}

}  // namespace

bool isExportableVisit(const Visit& visit) {
  return visit.status != VisitStatus::Draft;
}

std::string exportedAuditDetail(bool saved) {
  return saved ? "PDF · saved to Documents" : "PDF · downloaded";
}

ExportedFile exportVisitPdf(const WorkspaceDb& db, const Workspace& workspace, const Visit& visit,
                            const Patient& patient, std::string_view actor, bool save,
                            const std::filesystem::path& home) {
  // Both checks come first, so a refused export builds no PDF and writes no audit entry.
  if (!isExportableVisit(visit)) {
    throw Refusal("This note is still a draft. Finalize it before exporting it.");
  }
  if (visit.patientId != patient.id) {
    throw Refusal("That note belongs to another patient.");
  }
  const NoteTemplate noteTemplate = currentTemplate(db).noteTemplate;
  std::string pdf = visitPdf(visit, patient, noteTemplate, workspace.kind == WorkspaceKind::Sample);
  ExportedFile file = deliver(visitPdfFolderParts(patient.name, visit.visitNumber),
                              visitPdfFileName(patient.name, visit.date, visit.visitNumber),
                              kPdfMediaType, std::move(pdf), save, home);
  // The detail follows whether a path was set, so a save that was asked for but failed is audited
  // as downloaded.
  appendAudit(db, visit.id, actor, "exported", exportedAuditDetail(file.path.has_value()));
  return file;
}

ExportedFile exportRecords(const WorkspaceDb& db, const Workspace& workspace, bool save,
                           const std::filesystem::path& home) {
  // Records exports take no subfolder and write no audit entry.
  return deliver({}, recordsExportFileName(workspace.kind == WorkspaceKind::Sample), kJsonMediaType,
                 exportRecordsJson(db, workspace), save, home);
}

}  // namespace quillary
