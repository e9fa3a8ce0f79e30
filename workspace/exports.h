#pragma once
// The two exports of a workspace, each either saved into the deliverables folder or handed back
// as bytes for the interface to offer as a download.
//
//   ExportedFile pdf = quillary::exportVisitPdf(db, workspace, visit, patient, actor,
//                                               /*save=*/true, home);
//   if (pdf.path) show("Saved to " + *pdf.path);   // audit "exported": "PDF · saved to Documents"
//   else download(pdf.fileName, pdf.mediaType, pdf.bytes);   // "PDF · downloaded"
//
//   ExportedFile records = quillary::exportRecords(db, workspace, /*save=*/false);
//
// A save that fails for any outside reason (no home folder, a file in the way, a full disk)
// falls back to the download; `saveMessage` says why, for the log. Database failures throw
// DatabaseError.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_types.h"
#include "records/visit.h"
#include "records/workspace_db.h"

namespace quillary {

inline constexpr const char* kPdfMediaType = "application/pdf";
inline constexpr const char* kJsonMediaType = "application/json";

struct ExportedFile {
  std::optional<std::string> path;  // the written file; none when it is to be downloaded
  std::string fileName;             // as built, before the folder's name cleaning
  std::string mediaType;
  std::string bytes;        // always the content, saved or not
  std::string saveMessage;  // why saving was not possible, when it was asked for and failed
};

// Only a finished note leaves the application: finalized or imported, never a draft.
bool isExportableVisit(const Visit& visit);

// The detail of the "exported" audit entry: "PDF · saved to Documents" or "PDF · downloaded".
std::string exportedAuditDetail(bool saved);

// The visit's PDF in the workspace's current format (with the synthetic-records footer in the
// sample workspace), saved under <patient>/visit-<n>/v<k>/ when `save` is true, then the audit
// entry "exported" with the detail of how it left. Refuses (Refusal) a draft, and a patient that
// is not the visit's.
ExportedFile exportVisitPdf(const WorkspaceDb& db, const Workspace& workspace, const Visit& visit,
                            const Patient& patient, std::string_view actor, bool save,
                            const std::filesystem::path& home = {});

// Every record of the workspace as JSON, saved at the top of the deliverables folder when `save`
// is true. No audit entry: the export belongs to no note.
ExportedFile exportRecords(const WorkspaceDb& db, const Workspace& workspace, bool save,
                           const std::filesystem::path& home = {});

}  // namespace quillary
