#include "records/sqlite_storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "records/database_error.h"

namespace quillary {
namespace {

constexpr int kSchemaVersion = 1;
// Long enough for the other process's longest transaction (an archive import) to finish.
constexpr int kBusyTimeoutMs = 15000;

bool isPlainName(std::string_view name) {
  if (name.empty() || name.front() < 'a' || name.front() > 'z') return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool isFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

// The engine's failure in words a person can act on: a full disk and a folder that cannot be
// written are said plainly, anything else in the engine's own words.
std::string failureMessage(sqlite3* db, int rc) {
  const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
  if ((rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) {
    return kDiskFullDatabaseMessage;
  }
  if ((rc & 0xff) == SQLITE_READONLY || systemError == EROFS) return kReadOnlyDatabaseMessage;
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Creates a missing database file readable by its owner only; SQLite gives its -wal and -shm
// files the same permissions. An existing file is left alone.
void createPrivateFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

// The turn of the writers of one database file in this process. Every connection opens its own
// handle, and SQLite's own lock makes a writer that finds the file busy sleep and try again, up
// to 100 ms at a time, so under many writers a request could wait seconds while later ones went
// first. Writers of this process take this turn before SQLite's lock instead and are woken in
// order. A thread that already writes the file through another connection, or that waited as
// long as the busy timeout, goes on to SQLite's lock as before, so the turn never deadlocks.
class WriterTurn {
 public:
  static std::shared_ptr<WriterTurn> of(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<WriterTurn>> turns;
    std::error_code ignored;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ignored);
    if (key.empty()) key = std::filesystem::absolute(path, ignored);
    std::lock_guard lock(mutex);
    std::shared_ptr<WriterTurn>& turn = turns[key];
    if (!turn) turn = std::make_shared<WriterTurn>();
    return turn;
  }

  // True when this call took the turn and must give it back.
  bool take() {
    if (owner_.load() == std::this_thread::get_id()) return false;
    if (!mutex_.try_lock_for(std::chrono::milliseconds(kBusyTimeoutMs))) return false;
    owner_ = std::this_thread::get_id();
    return true;
  }
  void giveBack() {
    owner_ = std::thread::id();
    mutex_.unlock();
  }

 private:
  std::timed_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
};

class Turn {
 public:
  explicit Turn(WriterTurn& turn) : turn_(turn), held_(turn.take()) {}
  ~Turn() {
    if (held_) turn_.giveBack();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  WriterTurn& turn_;
  bool held_;
};

class SqliteStorage final : public StorageEngine {
 public:
  SqliteStorage(const std::filesystem::path& path, std::vector<StoreLayout> stores)
      : location_(path.string()), stores_(std::move(stores)), writerTurn_(WriterTurn::of(path)) {
    for (const StoreLayout& store : stores_) {
      if (!isPlainName(store.name)) {
        throw DatabaseError("invalid store name \"" + store.name + "\"", location_);
      }
      for (const std::string& field : store.indexedFields) {
        if (!isFieldName(field)) {
          throw DatabaseError("invalid field name \"" + field + "\"", location_);
        }
      }
    }
    createPrivateFile(path);
    try {
      openWith(location_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      prepareSchema();
      // SQLite opens a file it may not write for reading without saying so.
      readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    } catch (const DatabaseError& error) {
      closeNow();
      // Records stay readable where nothing can be written (a read-only folder or file system):
      // the file is opened for reading, or, where not even the shared-memory file of its journal
      // can be made, read as a file nobody changes. Other failures (a full disk, a file that is
      // not a database) stay failures.
      std::error_code ignored;
      const bool cannotWrite =
          error.message() == kReadOnlyDatabaseMessage || ::access(path.c_str(), W_OK) != 0 ||
          ::access(std::filesystem::absolute(path).parent_path().c_str(), W_OK) != 0;
      if (!cannotWrite || !std::filesystem::is_regular_file(path, ignored) || !openReadOnly(path)) {
        throw;
      }
    }
  }

  bool readOnly() const override { return readOnly_; }

  ~SqliteStorage() override { closeNow(); }

  const std::string& location() const override { return location_; }

  std::vector<StoredRow> all(std::string_view store) override {
    std::lock_guard lock(mutex_);
    const StoreLayout& layout = storeNamed(store);
    if (absentTables_.count(layout.name) != 0) return {};
    Statement st(
        *this, "all", layout,
        "SELECT id, record" + bytesColumn(layout) + " FROM " + layout.name + " ORDER BY id");
    std::vector<StoredRow> rows;
    while (st.step()) rows.push_back(readRow(st.stmt, layout));
    return rows;
  }

  std::vector<StoredRow> allWhere(std::string_view store, std::string_view field,
                                  std::string_view value) override {
    std::lock_guard lock(mutex_);
    const StoreLayout& layout = storeNamed(store);
    if (absentTables_.count(layout.name) != 0) return {};
    if (!isFieldName(field)) {
      throw DatabaseError("invalid field name \"" + std::string(field) + "\"", location_);
    }
    // The filter runs inside SQLite, so records of other notes or patients are never parsed; the
    // path is written into the statement (the field is a plain name) so that the index of an
    // indexed field, made on exactly this expression, answers it.
    Statement st(*this, ("where." + std::string(field)).c_str(), layout,
                 "SELECT id, record" + bytesColumn(layout) + " FROM " + layout.name + " WHERE " +
                     fieldExpression(field) + " = ?1 ORDER BY id");
    st.bindText(1, value);
    std::vector<StoredRow> rows;
    while (st.step()) rows.push_back(readRow(st.stmt, layout));
    return rows;
  }

  std::optional<StoredRow> get(std::string_view store, std::string_view id) override {
    std::lock_guard lock(mutex_);
    const StoreLayout& layout = storeNamed(store);
    if (absentTables_.count(layout.name) != 0) return std::nullopt;
    Statement st(
        *this, "get", layout,
        "SELECT id, record" + bytesColumn(layout) + " FROM " + layout.name + " WHERE id = ?1");
    st.bindText(1, id);
    if (!st.step()) return std::nullopt;
    return readRow(st.stmt, layout);
  }

  void put(std::string_view store, const StoredRow& row) override {
    std::lock_guard lock(mutex_);
    const StoreLayout& layout = storeNamed(store);
    requireWritable();
    std::optional<Turn> turn;
    if (depth_ == 0) turn.emplace(*writerTurn_);
    if (row.bytes && !layout.keepsBytes) {
      throw DatabaseError("the store \"" + layout.name + "\" keeps no bytes", location_);
    }
    Statement st(
        *this, "put", layout,
        layout.keepsBytes
            ? "INSERT OR REPLACE INTO " + layout.name + "(id, record, blob) VALUES(?1, ?2, ?3)"
            : "INSERT OR REPLACE INTO " + layout.name + "(id, record) VALUES(?1, ?2)");
    st.bindText(1, row.id);
    st.bindText(2, row.json);
    if (layout.keepsBytes) st.bindBytes(3, row.bytes);
    st.step();
  }

  void del(std::string_view store, std::string_view id) override {
    std::lock_guard lock(mutex_);
    const StoreLayout& layout = storeNamed(store);
    requireWritable();
    std::optional<Turn> turn;
    if (depth_ == 0) turn.emplace(*writerTurn_);
    Statement st(*this, "del", layout, "DELETE FROM " + layout.name + " WHERE id = ?1");
    st.bindText(1, id);
    st.step();
  }

  void transaction(const std::function<void()>& body) override {
    std::lock_guard lock(mutex_);
    requireOpen();
    if (depth_ > 0) {
      // Nested: joins the open transaction. A failure inside dooms the whole transaction even
      // when the outer body catches it, so a half-done action can never commit.
      ++depth_;
      try {
        body();
      } catch (...) {
        --depth_;
        doomed_ = true;
        throw;
      }
      --depth_;
      return;
    }
    // Opened for reading only, a transaction can still read a consistent view.
    std::optional<Turn> turn;
    if (!readOnly_) turn.emplace(*writerTurn_);
    exec(readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
    depth_ = 1;
    doomed_ = false;
    try {
      body();
    } catch (...) {
      depth_ = 0;
      rollback();
      throw;
    }
    depth_ = 0;
    if (doomed_) {
      rollback();
      throw DatabaseError("a step of the transaction failed, so none of it was written", location_);
    }
    try {
      exec("COMMIT");
    } catch (...) {
      rollback();
      throw;
    }
  }

  void close() override {
    std::lock_guard lock(mutex_);
    if (depth_ > 0) throw DatabaseError("cannot close inside a transaction", location_);
    closeNow();
  }

 private:
  // A cached prepared statement, reset and cleared when the call ends.
  struct Statement {
    Statement(SqliteStorage& owner, const char* op, const StoreLayout& layout,
              const std::string& sql)
        : self(owner), stmt(owner.prepared(std::string(op) + ":" + layout.name, sql)) {}
    ~Statement() {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindText(int index, std::string_view text) {
      self.check(sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_STATIC));
    }
    void bindBytes(int index, const std::optional<std::string>& bytes) {
      if (!bytes) {
        self.check(sqlite3_bind_null(stmt, index));
      } else if (bytes->empty()) {
        self.check(sqlite3_bind_zeroblob(stmt, index, 0));
      } else {
        self.check(sqlite3_bind_blob64(stmt, index, bytes->data(), bytes->size(), SQLITE_STATIC));
      }
    }
    // True while a row is available; false when done. Throws on failure.
    bool step() {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      self.fail(rc);
    }

    SqliteStorage& self;
    sqlite3_stmt* stmt;
  };

  static std::string fieldExpression(std::string_view field) {
    return "json_extract(record, '$." + std::string(field) + "')";
  }

  static std::string bytesColumn(const StoreLayout& layout) {
    return layout.keepsBytes ? ", blob" : "";
  }

  static StoredRow readRow(sqlite3_stmt* stmt, const StoreLayout& layout) {
    StoredRow row;
    row.id = columnText(stmt, 0);
    row.json = columnText(stmt, 1);
    if (layout.keepsBytes && sqlite3_column_type(stmt, 2) != SQLITE_NULL) {
      const void* data = sqlite3_column_blob(stmt, 2);
      int size = sqlite3_column_bytes(stmt, 2);
      row.bytes = size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                           : std::string();
    }
    return row;
  }

  static std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (!text || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  }

  [[noreturn]] void fail(int rc) const { throw DatabaseError(failureMessage(db_, rc), location_); }

  // Opens the file; throws DatabaseError when it cannot.
  void openWith(const std::string& name, int flags) {
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = failureMessage(db_, rc);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw DatabaseError(message, location_);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }

  bool openReadOnly(const std::filesystem::path& path) {
    const std::string uri = "file:" + uriPath(path);
    for (const char* parameters : {"?mode=ro", "?mode=ro&immutable=1"}) {
      try {
        openWith(uri + parameters, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        readOnly_ = true;
        checkReadOnlySchema();
        return true;
      } catch (const DatabaseError&) {
        closeNow();
        readOnly_ = false;
      }
    }
    return false;
  }

  // A path as the path part of a "file:" URI: '%', '?' and '#' escaped.
  static std::string uriPath(const std::filesystem::path& path) {
    std::string out;
    for (const char c : std::filesystem::absolute(path).string()) {
      if (c == '%' || c == '?' || c == '#') {
        static const char* hex = "0123456789ABCDEF";
        out += '%';
        out += hex[static_cast<unsigned char>(c) >> 4];
        out += hex[static_cast<unsigned char>(c) & 15];
      } else {
        out += c;
      }
    }
    return out;
  }

  void requireWritable() const {
    if (readOnly_) throw DatabaseError(kReadOnlyDatabaseMessage, location_);
  }
  void check(int rc) const {
    if (rc != SQLITE_OK) fail(rc);
  }

  void requireOpen() const {
    if (!db_) throw DatabaseError("the database is closed", location_);
  }

  const StoreLayout& storeNamed(std::string_view name) const {
    requireOpen();
    for (const StoreLayout& layout : stores_) {
      if (layout.name == name) return layout;
    }
    throw DatabaseError("no store named \"" + std::string(name) + "\"", location_);
  }

  sqlite3_stmt* prepared(const std::string& key, const std::string& sql) {
    auto it = statements_.find(key);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
    statements_.emplace(key, stmt);
    return stmt;
  }

  void exec(const std::string& sql) {
    check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
  }

  void rollback() {
    if (db_ && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }

  // Runs a query whose first column of the first row is wanted as text.
  std::string queryText(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr));
    int rc = sqlite3_step(stmt);
    std::string value;
    if (rc == SQLITE_ROW) value = columnText(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc);
    return value;
  }

  std::vector<std::string> existingTables() {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &stmt,
                             nullptr));
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) names.push_back(columnText(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(rc);
    return names;
  }

  // Read only: the version must be known; stores without a table read as empty.
  void checkReadOnlySchema() {
    const int version = std::stoi(queryText("PRAGMA user_version"));
    if (version > kSchemaVersion) {
      throw DatabaseError("the database has schema version " + std::to_string(version) +
                              ", newer than this program's " + std::to_string(kSchemaVersion),
                          location_);
    }
    const std::vector<std::string> tables = existingTables();
    absentTables_.clear();
    for (const StoreLayout& layout : stores_) {
      if (std::find(tables.begin(), tables.end(), layout.name) == tables.end()) {
        absentTables_.insert(layout.name);
      }
    }
  }

  void prepareSchema() {
    // The first read of the file: a file that is not a database fails here, before anything is
    // written to it.
    int version = std::stoi(queryText("PRAGMA user_version"));
    if (version > kSchemaVersion) {
      throw DatabaseError("the database has schema version " + std::to_string(version) +
                              ", newer than this program's " + std::to_string(kSchemaVersion),
                          location_);
    }
    if (queryText("PRAGMA journal_mode") != "wal") queryText("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");

    auto missing = [&] {
      std::vector<std::string> tables = existingTables();
      std::vector<const StoreLayout*> absent;
      for (const StoreLayout& layout : stores_) {
        bool found = false;
        for (const std::string& t : tables) found = found || t == layout.name;
        if (!found) absent.push_back(&layout);
      }
      return absent;
    };
    auto missingIndexes = [&] {
      std::vector<std::string> present;
      sqlite3_stmt* stmt = nullptr;
      check(sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'index'", -1,
                               &stmt, nullptr));
      while (sqlite3_step(stmt) == SQLITE_ROW) present.push_back(columnText(stmt, 0));
      sqlite3_finalize(stmt);
      std::vector<std::pair<std::string, std::string>> absent;  // index name, its statement
      for (const StoreLayout& layout : stores_) {
        for (const std::string& field : layout.indexedFields) {
          const std::string name = layout.name + "_by_" + field;
          if (std::find(present.begin(), present.end(), name) != present.end()) continue;
          absent.emplace_back(name, "CREATE INDEX IF NOT EXISTS " + name + " ON " + layout.name +
                                        " (" + fieldExpression(field) + ")");
        }
      }
      return absent;
    };
    if (version == kSchemaVersion && missing().empty() && missingIndexes().empty()) return;

    exec("BEGIN IMMEDIATE");
    try {
      // Another process may have created the tables meanwhile: look again under the lock.
      for (const StoreLayout* layout : missing()) {
        exec("CREATE TABLE " + layout->name +
             " (id TEXT PRIMARY KEY NOT NULL, record TEXT NOT NULL" +
             (layout->keepsBytes ? ", blob BLOB" : "") + ")");
      }
      for (const auto& [name, statement] : missingIndexes()) exec(statement);
      if (std::stoi(queryText("PRAGMA user_version")) == 0) {
        exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
      }
      exec("COMMIT");
    } catch (...) {
      rollback();
      throw;
    }
  }

  void closeNow() {
    if (!db_) return;
    for (auto& [key, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  std::set<std::string> absentTables_;  // opened read only: stores the file has no table for
  std::string location_;
  std::vector<StoreLayout> stores_;
  int depth_ = 0;
  bool doomed_ = false;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::shared_ptr<WriterTurn> writerTurn_;
};

}  // namespace

std::shared_ptr<StorageEngine> openSqliteStorage(const std::filesystem::path& path,
                                                 const std::vector<StoreLayout>& stores) {
  return std::make_shared<SqliteStorage>(path, stores);
}

}  // namespace quillary
