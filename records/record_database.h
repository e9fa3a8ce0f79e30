#pragma once
// A records database: JSON records in named stores, keyed by their text field `id`.
// WorkspaceDb and MetaDb are the two kinds; both are cheap to copy and copies share the one open
// database.
//
//   db.put(kPatientsStore, patient.toJson());          // one transaction, replaces the record
//   whole std::optional<Json> p = db.get(kPatientsStore, id);  // nothing when there is no such
//   record int n = db.transaction([&] {                        // several reads and writes, one
//   transaction
//     auto visits = db.all(kVisitsStore);
//     db.put(kVisitsStore, visit);
//     appendAudit(db, visit["id"].get<std::string>(), actor, "created");
//     return static_cast<int>(visits.size());
//   });
//
// A top-level field "blob" holding a binary value is kept in the store's bytes column (stores
// that keep bytes) and comes back in its place. Every failure throws DatabaseError.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "records/storage.h"

namespace quillary {

class RecordDatabase {
 public:
  RecordDatabase() = default;
  explicit RecordDatabase(std::shared_ptr<StorageEngine> engine) : db(std::move(engine)) {}

  // Every record of the store, in ascending id order.
  std::vector<Json> all(std::string_view store) const;
  // Every record of the store whose top-level field `field` is the text `value` (for example the
  // audit entries of one note), in ascending id order.
  std::vector<Json> allWhere(std::string_view store, std::string_view field,
                             std::string_view value) const;
  // The record with that id, or nothing.
  std::optional<Json> get(std::string_view store, std::string_view id) const;
  // Inserts the record or replaces the one with its id, whole; returns once it is durable.
  void put(std::string_view store, const Json& record) const;
  void del(std::string_view store, std::string_view id) const;
  // Closes the database for every copy of this handle.
  void close() const;

  // Runs `body` as one write transaction and returns what it returns: its writes commit together
  // when it returns and not at all when it throws. Calls on this database made inside `body` on
  // the same thread (including appendAudit and nested transactions) join it; other threads and
  // processes wait for it. Keep bodies short: they hold the database's write lock.
  template <typename Body>
  std::invoke_result_t<Body&> transaction(Body&& body) const {
    using Result = std::invoke_result_t<Body&>;
    if constexpr (std::is_void_v<Result>) {
      engine().transaction([&] { body(); });
    } else {
      std::optional<Result> result;
      engine().transaction([&] { result.emplace(body()); });
      return std::move(*result);
    }
  }

  // The open database.
  std::shared_ptr<StorageEngine> db;

 private:
  StorageEngine& engine() const;
};

}  // namespace quillary
