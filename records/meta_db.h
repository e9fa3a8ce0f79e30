#pragma once
// The app-wide database "quillary-meta": the workspaces, the preferences and the interface's
// key-value entries (the guided-tour marker).
//
//   quillary::MetaDb meta = quillary::openMetaDb(dataDir);   // the same database on every call
//   for (const quillary::Workspace& w : quillary::listWorkspaces(meta)) { ... }
//   quillary::writePref(meta, "current", workspace.id);
//   std::optional<std::string> current = quillary::readPref(meta, "current");
//   quillary::keyValueSet(meta, "orvane.quillary.coachmarks.v1", "done");

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_database.h"
#include "records/record_types.h"

namespace quillary {

// The interface's key-value entries: records {"id": key, "value": text}.
inline constexpr const char* kKeyValueStore = "keyvalue";

// The stores of the meta database.
const std::vector<StoreLayout>& metaStores();

class MetaDb : public RecordDatabase {
 public:
  using RecordDatabase::RecordDatabase;
};

// Opens "quillary-meta" in the data folder the first time it is asked for that folder during
// this run, and returns the same open database to every later caller. Throws DatabaseError
// naming the file when it cannot be opened (a later call tries again).
MetaDb openMetaDb(const std::filesystem::path& dataDir);

// Every Workspace record, in ascending id order.
std::vector<Workspace> listWorkspaces(const MetaDb& meta);
void saveWorkspace(const MetaDb& meta, const Workspace& workspace);

// The value of the preference, or nothing when there is none or it is not text.
std::optional<std::string> readPref(const MetaDb& meta, std::string_view key);
// Writing a preference or a key-value entry whose key and value together pass kMaxKeyValueBytes
// (common/size_limits.h) throws Refusal and writes nothing.
void writePref(const MetaDb& meta, std::string_view key, std::string_view value);

std::optional<std::string> keyValueGet(const MetaDb& meta, std::string_view key);
void keyValueSet(const MetaDb& meta, std::string_view key, std::string_view value);
// Removing a key that is not there is not an error.
void keyValueRemove(const MetaDb& meta, std::string_view key);

}  // namespace quillary
