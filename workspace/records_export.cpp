/*
 * Builds the JSON export of a workspace's records: a header describing the workspace, then the
 * patient, visit, template and audit stores, all read inside one transaction.
 */
#include "workspace/records_export.h"

#include "common/clock.h"

namespace quillary {

std::string exportRecordsJson(const WorkspaceDb& db, const Workspace& workspace) {
  Json document;
  document["product"] = "Quillary";
  document["exportedAt"] = nowIso();
  document["workspace"] = {{"id", workspace.id},
                           {"name", workspace.name},
                           {"kind", workspaceKindName(workspace.kind)},
                           {"synthetic", workspace.kind == WorkspaceKind::Sample}};
  db.transaction([&] {
    document["patients"] = db.all(kPatientsStore);
    document["visits"] = db.all(kVisitsStore);
    const std::vector<Json> templates = db.all(kTemplatesStore);
    document["template"] =
        templates.empty() ? Json(nullptr) : templates.front().value("template", Json(nullptr));
    document["audit"] = db.all(kAuditStore);
  });
  // Indented by two spaces, with non-ASCII text kept as it is; invalid UTF-8 in stored text is
  // replaced rather than making the dump throw.
  return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillary
