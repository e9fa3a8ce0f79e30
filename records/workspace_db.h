#pragma once
// The handle on one workspace's database, "quillary-ws-" + the workspace id, with the stores
// patients, visits, templates, audit and files.
//
//   quillary::WorkspaceDb db = quillary::WorkspaceDb::open(dataDir, workspace.id);
//   db.put(quillary::kPatientsStore, patient.toJson());
//   for (const Json& v : db.all(quillary::kVisitsStore)) { ... }
//   db.close();
//
// See record_database.h for the calls and for transaction().

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_database.h"

namespace quillary {

// The stores of a workspace database; files keeps the recordings' bytes.
const std::vector<StoreLayout>& workspaceStores();

// True for an id that may name a database file: 1 to 64 characters of 0-9, a-z, A-Z, "_" and
// "-". Ids made by newId always qualify.
bool isValidWorkspaceId(std::string_view wsId);
// "quillary-ws-" + id. Throws DatabaseError for an id that isValidWorkspaceId refuses, so an id
// from outside can never become a path.
std::string workspaceDbName(std::string_view wsId);

class WorkspaceDb : public RecordDatabase {
 public:
  WorkspaceDb() = default;
  WorkspaceDb(std::shared_ptr<StorageEngine> engine, std::string workspaceId)
      : RecordDatabase(std::move(engine)), wsId(std::move(workspaceId)) {}

  // Opens (creating the file and any missing stores) the workspace's database in the data
  // folder. Throws DatabaseError naming the file when it cannot be opened.
  static WorkspaceDb open(const std::filesystem::path& dataDir, std::string_view wsId);

  // The workspace id.
  std::string wsId;
};

}  // namespace quillary
