/*
 * Opens the one app-wide meta database for each data folder, and reads and writes workspaces,
 * preferences and interface key-value entries as JSON records in its three stores. Writes of
 * preferences and key-value entries are size-checked before they touch the store.
 */
#include "records/meta_db.h"

#include <map>
#include <mutex>

#include "common/refusal.h"
#include "common/size_limits.h"
#include "records/sqlite_storage.h"

namespace quillary {
namespace {

// The interface keeps small things here (which tips were seen, the last screen); an entry of
// megabytes is a fault or an attack, and every later read of the meta database would carry it.
void requireEntrySize(std::string_view key, std::string_view value) {
  // Counts the key and value bytes together, so the limit applies to their sum rather than to each
  // one.
  if (key.size() + value.size() > kMaxKeyValueBytes) {
    throw Refusal("The entry is larger than 64 KB.");
  }
}

}  // namespace

const std::vector<StoreLayout>& metaStores() {
  static const std::vector<StoreLayout> stores = {
      {kWorkspacesStore, false}, {kPrefsStore, false}, {kKeyValueStore, false}};
  return stores;
}

MetaDb openMetaDb(const std::filesystem::path& dataDir) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<StorageEngine>> open;
  std::error_code ignored;
  // The cache key is the normalised absolute path, so "data" and "./data" share one engine. When
  // weakly_canonical fails it returns an empty path, and the plain absolute path is used instead.
  std::filesystem::path key = std::filesystem::weakly_canonical(dataDir, ignored);
  if (key.empty()) key = std::filesystem::absolute(dataDir);

  // Lookup, open and insert happen under one lock, so two callers cannot open the same folder
  // twice. A throwing openSqliteStorage leaves before emplace, so a failed open is never cached.
  std::lock_guard lock(mutex);
  auto it = open.find(key);
  if (it != open.end()) return MetaDb(it->second);
  auto engine = openSqliteStorage(dataDir / "quillary-meta", metaStores());
  open.emplace(key, engine);
  return MetaDb(std::move(engine));
}

std::vector<Workspace> listWorkspaces(const MetaDb& meta) {
  std::vector<Workspace> workspaces;
  for (const Json& record : meta.all(kWorkspacesStore)) {
    workspaces.push_back(Workspace::fromJson(record));
  }
  return workspaces;
}

void saveWorkspace(const MetaDb& meta, const Workspace& workspace) {
  meta.put(kWorkspacesStore, workspace.toJson());
}

std::optional<std::string> readPref(const MetaDb& meta, std::string_view key) {
  std::optional<Json> record = meta.get(kPrefsStore, key);
  if (!record) return std::nullopt;
  PrefRecord pref = PrefRecord::fromJson(*record);
  // A stored value that is a number or an object reads as absent rather than throwing.
  if (!pref.v.is_string()) return std::nullopt;
  return pref.v.get<std::string>();
}

void writePref(const MetaDb& meta, std::string_view key, std::string_view value) {
  requireEntrySize(key, value);
  meta.put(kPrefsStore, PrefRecord{.id = std::string(key), .v = std::string(value)}.toJson());
}

std::optional<std::string> keyValueGet(const MetaDb& meta, std::string_view key) {
  std::optional<Json> record = meta.get(kKeyValueStore, key);
  if (!record) return std::nullopt;
  return optionalField<std::string>(*record, "value");
}

void keyValueSet(const MetaDb& meta, std::string_view key, std::string_view value) {
  requireEntrySize(key, value);
  Json record = Json::object();
  record["id"] = std::string(key);
  record["value"] = std::string(value);
  meta.put(kKeyValueStore, record);
}

void keyValueRemove(const MetaDb& meta, std::string_view key) {
  meta.del(kKeyValueStore, key);
}

}  // namespace quillary
