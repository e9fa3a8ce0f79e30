// The exports: a finished visit note as PDF and the workspace's records as JSON, each saved into
// the deliverables folder or handed back as bytes for a download.

#include "common/base64.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "workspace/exports.h"

namespace quillary::commands {
namespace {

// {path, fileName, mediaType, bytesBase64, saveError}: the bytes travel only when nothing was
// saved; saveError says why a save that was asked for fell back to a download, for the page's
// console.
Json exportedFileJson(const ExportedFile& file) {
  return Json{{"path", file.path ? Json(*file.path) : Json(nullptr)},
              {"fileName", file.fileName},
              {"mediaType", file.mediaType},
              {"bytesBase64", file.path ? Json(nullptr) : Json(encodeBase64(file.bytes))},
              {"saveError", file.saveMessage.empty() ? Json(nullptr) : Json(file.saveMessage)}};
}

Json exportVisitPdfCommand(const Json& args, const CommandContext& context) {
  const bool save = requireBool(args, "save");
  const OpenWorkspace open = openWorkspace(args, context);
  const Visit visit = requireVisit(open.db, args);
  const Patient patient = requirePatient(open.db, visit.patientId);
  return exportedFileJson(
      exportVisitPdf(open.db, open.workspace, visit, patient, open.actor, save, context.homeDir));
}

Json exportRecordsCommand(const Json& args, const CommandContext& context) {
  const bool save = requireBool(args, "save");
  const OpenWorkspace open = openWorkspace(args, context);
  return exportedFileJson(exportRecords(open.db, open.workspace, save, context.homeDir));
}

}  // namespace

QUILLARY_COMMAND(export_visit_pdf, exportVisitPdfCommand);
QUILLARY_COMMAND(export_records, exportRecordsCommand);

}  // namespace quillary::commands
