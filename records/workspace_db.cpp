/*
 * Fixes the stores every workspace database has and turns a workspace id into its database name,
 * refusing any id outside 1 to 64 letters, digits, underscores and hyphens. open runs the id
 * through workspaceDbName before joining it to the data folder, so a refused id throws before any
 * storage is touched and the joined name can hold no path separator.
 */
#include "records/workspace_db.h"

#include "records/database_error.h"
#include "records/record_types.h"
#include "records/sqlite_storage.h"

namespace quillary {

const std::vector<StoreLayout>& workspaceStores() {
  // A patient's visits and a note's audit entries are read on their own.
  static const std::vector<StoreLayout> stores = {{kPatientsStore, false},
                                                  {kVisitsStore, false, {"patientId"}},
                                                  {kTemplatesStore, false},
                                                  {kAuditStore, false, {"noteId"}},
                                                  {kFilesStore, true}};
  return stores;
}

bool isValidWorkspaceId(std::string_view wsId) {
  // Length is tested first, so an empty or overlong id fails without a scan; the scan is per byte,
  // so any non-ASCII byte fails too.
  if (wsId.empty() || wsId.size() > 64) return false;
  for (char c : wsId) {
    bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

std::string workspaceDbName(std::string_view wsId) {
  if (!isValidWorkspaceId(wsId)) {
    // The id is not echoed: it came from outside and may be anything.
    throw DatabaseError(
        "not a workspace id: only 0-9, a-z, A-Z, \"_\" and \"-\" may name a "
        "workspace database");
  }
  return "quillary-ws-" + std::string(wsId);
}

WorkspaceDb WorkspaceDb::open(const std::filesystem::path& dataDir, std::string_view wsId) {
  std::string name = workspaceDbName(wsId);
  return WorkspaceDb(openSqliteStorage(dataDir / name, workspaceStores()), std::string(wsId));
}

}  // namespace quillary
