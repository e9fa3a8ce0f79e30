#pragma once
// The storage engine behind every records database: named stores of records keyed by `id`.
//
//   std::shared_ptr<quillary::StorageEngine> engine =
//       quillary::openSqliteStorage(dataDir / "quillary-ws-w_1", quillary::kWorkspaceStores);
//   engine->put("patients", {"p_1", R"({"id":"p_1"})", std::nullopt});
//   engine->transaction([&] {  // one write transaction: everything or nothing
//     auto row = engine->get("visits", "v_1");
//     engine->put("visits", ...);
//   });
//
// SQLite is the only engine today; a server database can later sit behind the same interface.
// Every call outside transaction() is a transaction of its own. Failures throw DatabaseError.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// One store of a database. A store that keeps bytes has a column for them beside the record.
// Each indexed field (a top-level text field of its records) has an index, so that allWhere on
// it reads only the matching records, however many others the store holds.
struct StoreLayout {
  std::string name;
  bool keepsBytes = false;
  std::vector<std::string> indexedFields = {};
};

// One stored record: its id, its JSON text, and the bytes kept beside it (stores that keep bytes).
struct StoredRow {
  std::string id;
  std::string json;
  std::optional<std::string> bytes;

  bool operator==(const StoredRow&) const = default;
};

class StorageEngine {
 public:
  virtual ~StorageEngine() = default;

  // The database file (or address) that error messages name.
  virtual const std::string& location() const = 0;

  // Every record of the store in ascending id order.
  virtual std::vector<StoredRow> all(std::string_view store) = 0;
  // Every record of the store whose top-level field `field` is the text `value`, in ascending id
  // order. `field` is a plain name (letters, digits, "_").
  virtual std::vector<StoredRow> allWhere(std::string_view store, std::string_view field,
                                          std::string_view value) = 0;
  virtual std::optional<StoredRow> get(std::string_view store, std::string_view id) = 0;
  // Inserts the row or replaces the one with the same id, whole. Returns once it is durable.
  virtual void put(std::string_view store, const StoredRow& row) = 0;
  virtual void del(std::string_view store, std::string_view id) = 0;

  // Runs `body` as one write transaction: what it reads is not changed by anyone else until it
  // ends, and its writes commit together when it returns or not at all when it throws (the
  // exception propagates). Calls made by the same thread inside `body`, including nested
  // transaction() calls, join the open transaction; other threads wait for it to end.
  virtual void transaction(const std::function<void()>& body) = 0;

  // True when the database could only be opened for reading (a read-only folder, file or file
  // system): reads work, writes throw DatabaseError with kReadOnlyDatabaseMessage.
  virtual bool readOnly() const { return false; }

  // Closes the database; later calls throw DatabaseError. Closing twice is harmless.
  virtual void close() = 0;
};

}  // namespace quillary
