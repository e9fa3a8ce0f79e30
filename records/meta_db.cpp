#include "records/meta_db.h"

#include <map>
#include <mutex>

#include "records/sqlite_storage.h"

namespace quillary {

const std::vector<StoreLayout>& metaStores() {
  static const std::vector<StoreLayout> stores = {
      {kWorkspacesStore, false}, {kPrefsStore, false}, {kKeyValueStore, false}};
  return stores;
}

MetaDb openMetaDb(const std::filesystem::path& dataDir) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<StorageEngine>> open;
  std::error_code ignored;
  std::filesystem::path key = std::filesystem::weakly_canonical(dataDir, ignored);
  if (key.empty()) key = std::filesystem::absolute(dataDir);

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
  if (!pref.v.is_string()) return std::nullopt;
  return pref.v.get<std::string>();
}

void writePref(const MetaDb& meta, std::string_view key, std::string_view value) {
  meta.put(kPrefsStore, PrefRecord{.id = std::string(key), .v = std::string(value)}.toJson());
}

std::optional<std::string> keyValueGet(const MetaDb& meta, std::string_view key) {
  std::optional<Json> record = meta.get(kKeyValueStore, key);
  if (!record) return std::nullopt;
  return optionalField<std::string>(*record, "value");
}

void keyValueSet(const MetaDb& meta, std::string_view key, std::string_view value) {
  Json record = Json::object();
  record["id"] = std::string(key);
  record["value"] = std::string(value);
  meta.put(kKeyValueStore, record);
}

void keyValueRemove(const MetaDb& meta, std::string_view key) {
  meta.del(kKeyValueStore, key);
}

}  // namespace quillary
