#pragma once
// The JSON export of every record of a workspace (recordings excepted).
//
//   std::string json = quillary::exportRecordsJson(db, workspace);
//   quillary::saveDeliverable({}, quillary::recordsExportFileName(workspace.kind == WorkspaceKind::Sample),
//   json);

#include <string>

#include "records/record_types.h"
#include "records/workspace_db.h"

namespace quillary {

// {product, exportedAt, workspace{id, name, kind, synthetic}, patients, visits, template (the
// first template record's `template`, or null), audit}, indented by two spaces. The stores are
// read in one transaction so the export is one consistent moment.
std::string exportRecordsJson(const WorkspaceDb& db, const Workspace& workspace);

}  // namespace quillary
