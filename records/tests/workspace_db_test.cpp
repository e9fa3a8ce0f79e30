/*
 * Tests WorkspaceDb, the per-workspace record store on SQLite, and MetaDb, the per-folder database
 * of workspaces, preferences and key-values. Many checks bypass the records layer with the raw
 * sqlite3 API (readSchema, query plans, blob lengths) to see what the file really holds: tables,
 * user_version, WAL journal, indexes and permissions. Transaction tests wrap a real SqliteStorage
 * in FailingStorage to fail a chosen write and check that nothing is half written, audit chain
 * included. Bad-file tests check that errors name the file and that its bytes are left exactly as
 * they were.
 */
#include "records/workspace_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "records/audit.h"
#include "records/database_error.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/sqlite_storage.h"
#include "records/testing/failing_storage.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

// What a database file holds, read past the records layer.
struct FileSchema {
  // Table names from sqlite_schema, used to compare which stores exist.
  std::set<std::string> tables;
  // Each table's CREATE statement in name order, joined with ";", so a reopen that altered any
  // table changes this string.
  std::string tableSql;
  int userVersion = -1;
  std::string journalMode;
};

// Without SQLITE_OPEN_CREATE a missing file makes the open fail instead of creating an empty
// database, and read-only means the check cannot change the file.
FileSchema readSchema(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  FileSchema schema;
  // Runs one statement and passes each result row to the callback; the ASSERT inside returns only
  // from this lambda, so a failed prepare skips that query and readSchema goes on.
  auto each = [&](const char* sql, auto&& row) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  each("SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY name",
       [&](sqlite3_stmt* st) {
         schema.tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
         schema.tableSql += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
         schema.tableSql += ";";
       });
  each("PRAGMA user_version",
       [&](sqlite3_stmt* st) { schema.userVersion = sqlite3_column_int(st, 0); });
  each("PRAGMA journal_mode", [&](sqlite3_stmt* st) {
    schema.journalMode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  });
  sqlite3_close(db);
  return schema;
}

Json patientJson(const std::string& id, const std::string& name) {
  return Patient{.id = id, .name = name, .createdAt = "2026-07-06T14:03:22.123Z"}.toJson();
}

TEST(WorkspaceDb, OpeningCreatesEveryStoreOnceAtVersionOne) {
  TempDir dir;
  // The file name is "quillary-ws-" plus the workspace id, as workspaceDbName shows at the end of
  // IdsFromOutsideNeverBecomePaths.
  std::filesystem::path file = dir.path() / "quillary-ws-w_0a1b2c3d4e5f6071";
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_0a1b2c3d4e5f6071");
  EXPECT_EQ(db.wsId, "w_0a1b2c3d4e5f6071");
  db.put(kPatientsStore, patientJson("p_1", "Ann Lee"));
  db.close();

  FileSchema first = readSchema(file);
  EXPECT_EQ(first.tables,
            (std::set<std::string>{"audit", "files", "patients", "templates", "visits"}));
  EXPECT_EQ(first.userVersion, 1);
  EXPECT_EQ(first.journalMode, "wal");

  // A second open must neither recreate nor alter tables: the CREATE text and version must match
  // the first and the stored patient must survive.
  WorkspaceDb again = WorkspaceDb::open(dir.path(), "w_0a1b2c3d4e5f6071");
  EXPECT_EQ(again.all(kPatientsStore).size(), 1u);  // existing stores are left as they are
  again.close();
  FileSchema second = readSchema(file);
  EXPECT_EQ(second.tables, first.tables);
  EXPECT_EQ(second.tableSql, first.tableSql);
  EXPECT_EQ(second.userVersion, 1);
}

TEST(WorkspaceDb, MissingStoresAreAddedToAnExistingFile) {
  TempDir dir;
  std::filesystem::path file = dir.path() / "quillary-ws-w_x";
  // A file made directly by SqliteStorage with only the patients table and one row, which
  // WorkspaceDb must complete without losing that row.
  openSqliteStorage(file, {{"patients", false}})->put("patients", {"p_1", R"({"id":"p_1"})", {}});
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_x");
  EXPECT_EQ(db.all(kPatientsStore), std::vector<Json>{Json::parse(R"({"id":"p_1"})")});
  db.close();
  // Five tables: audit, files, patients, templates and visits.
  EXPECT_EQ(readSchema(file).tables.size(), 5u);
}

TEST(WorkspaceDb, PutReplacesTheRecordWhole) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"draft","audioId":"f_1","plan":{}})"));
  db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"finalized"})"));
  // The second record lacks audioId and plan, and the dump shows them gone, so put does not merge
  // with the stored record.
  EXPECT_EQ(db.get(kVisitsStore, "v_1")->dump(), R"({"id":"v_1","status":"finalized"})");
  EXPECT_EQ(db.all(kVisitsStore).size(), 1u);
}

TEST(WorkspaceDb, AllIsInAscendingIdOrderAndGetOfAMissingIdGivesNothing) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  EXPECT_TRUE(db.all(kPatientsStore).empty());
  for (std::string id : {"p_m", "p_b", "p_z", "p_B", "p_a0", "p_a"}) {
    db.put(kPatientsStore, patientJson(id, "n"));
  }
  std::vector<std::string> ids;
  for (const Json& p : db.all(kPatientsStore)) ids.push_back(p["id"]);
  // Byte order: "p_B" comes before "p_a" because 'B' (0x42) is below 'a' (0x61), and "p_a" before
  // "p_a0" because a prefix sorts first.
  EXPECT_EQ(ids, (std::vector<std::string>{"p_B", "p_a", "p_a0", "p_b", "p_m", "p_z"}));

  EXPECT_FALSE(db.get(kPatientsStore, "p_nobody").has_value());
  EXPECT_FALSE(db.get(kTemplatesStore, "current").has_value());  // a fresh workspace: not learned
}

TEST(WorkspaceDb, AllWhereKeepsOnlyRecordsWhoseFieldIsThatText) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // Each record is one near match that must be left out; only exact top-level string equality
  // counts.
  for (const char* record : {
           R"({"id":"v_3","patientId":"p_1"})",
           R"({"id":"v_1","patientId":"p_1","n":1})",
           R"({"id":"v_2","patientId":"p_10"})",  // a longer id with the same start
           R"({"id":"v_4","patientId":"P_1"})",   // case differs
           R"({"id":"v_5"})",                     // no such field
           R"({"id":"v_6","patientId":null})",
           R"({"id":"v_7","other":{"patientId":"p_1"}})",  // only top-level fields count
           R"({"id":"v_8","patientId":"p_1\"x"})",
       }) {
    db.put(kVisitsStore, Json::parse(record));
  }
  std::vector<std::string> ids;
  for (const Json& v : db.allWhere(kVisitsStore, "patientId", "p_1")) ids.push_back(v["id"]);
  // v_3 was put first, yet v_1 is listed first, so results follow id order, not insertion order.
  EXPECT_EQ(ids, (std::vector<std::string>{"v_1", "v_3"}));
  // A value holding a double quote still matches exactly its one record.
  EXPECT_EQ(db.allWhere(kVisitsStore, "patientId", "p_1\"x").size(), 1u);
  EXPECT_TRUE(db.allWhere(kPatientsStore, "patientId", "p_1").empty());
  // A dotted or empty field name is refused with DatabaseError rather than read as a path into the
  // record.
  EXPECT_THROW(db.allWhere(kVisitsStore, "a.b", "x"), DatabaseError);
  EXPECT_THROW(db.allWhere(kVisitsStore, "", "x"), DatabaseError);
}

// A patient's visits and a note's entries are found through an index, so the cost of reading
// them does not grow with the rest of the workspace.
TEST(WorkspaceDb, AllWhereOnAnIndexedFieldUsesItsIndex) {
  TempDir dir;
  {
    WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
    db.put(kVisitsStore, Json::parse(R"({"id":"v_1","patientId":"p_1"})"));
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir.path() / "quillary-ws-w_1").c_str(), &raw, SQLITE_OPEN_READONLY,
                            nullptr),
            SQLITE_OK);
  // Asks SQLite for the plan of an equality filter on json_extract ordered by id; column 3 of
  // EXPLAIN QUERY PLAN is the detail text, and rows are joined with ";".
  auto plan = [&](const std::string& table, const std::string& field) {
    const std::string sql = "EXPLAIN QUERY PLAN SELECT id, record FROM " + table +
                            " WHERE json_extract(record, '$." + field + "') = 'x' ORDER BY id";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string detail;
    while (sqlite3_step(st) == SQLITE_ROW) {
      detail += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      detail += ";";
    }
    sqlite3_finalize(st);
    return detail;
  };
  // The plan must name the index; a filter that cannot use it shows a table scan instead and fails
  // here. The plan is printed on failure.
  EXPECT_NE(plan("visits", "patientId").find("USING INDEX visits_by_patientId"), std::string::npos)
      << plan("visits", "patientId");
  EXPECT_NE(plan("audit", "noteId").find("USING INDEX audit_by_noteId"), std::string::npos)
      << plan("audit", "noteId");
  sqlite3_close(raw);
}

TEST(WorkspaceDb, StoresAreSeparateAndRecordsKeepTheirFieldOrder) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  Json record = Json::parse(R"({"id":"x","zeta":1,"alpha":"é · \"q\"\n","mid":[1,2.5,null]})");
  db.put(kVisitsStore, record);
  EXPECT_FALSE(db.get(kPatientsStore, "x").has_value());
  EXPECT_EQ(db.get(kVisitsStore, "x")->dump(), record.dump());
}

TEST(WorkspaceDb, FilesKeepTheirBytesBesideTheRecord) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  std::vector<std::uint8_t> audio;
  // Each i*7 is cut to a byte, giving 70000 varied bytes; the loop then stores this file and an
  // empty one, with ids "f_70000" and "f_0".
  for (int i = 0; i < 70000; ++i) audio.push_back(static_cast<std::uint8_t>(i * 7));
  for (const auto& bytes : {audio, std::vector<std::uint8_t>{}}) {
    StoredFile file{.id = "f_" + std::to_string(bytes.size()),
                    .name = "dictation-v_1.m4a",
                    .type = "audio/mp4",
                    .blob = bytes,
                    .createdAt = "2026-07-06T14:03:22.123Z"};
    db.put(kFilesStore, file.toJson());
    std::optional<Json> back = db.get(kFilesStore, file.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(StoredFile::fromJson(*back), file);
    // In id order "f_0" sorts before "f_70000", so in both passes front() is the file just put.
    EXPECT_EQ(StoredFile::fromJson(db.all(kFilesStore).front()).createdAt, file.createdAt);
  }
  db.close();

  // The JSON text on disk holds no bytes; the blob column does.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "quillary-ws-w_1").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT record, length(blob) FROM files WHERE id = 'f_70000'",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The stored record text has "blob":null while length(blob) is 70000: the bytes live only in the
  // blob column.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
            R"({"id":"f_70000","name":"dictation-v_1.m4a","type":"audio/mp4","blob":null,)"
            R"("createdAt":"2026-07-06T14:03:22.123Z"})");
  EXPECT_EQ(sqlite3_column_int(st, 1), 70000);
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST(WorkspaceDb, RefusesRecordsWithoutATextIdAndUnknownStores) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // A missing id, a numeric id and a non-object are each refused.
  for (const char* bad : {R"({"name":"x"})", R"({"id":7})", R"([1,2])"}) {
    EXPECT_THROW(db.put(kPatientsStore, Json::parse(bad)), DatabaseError) << bad;
  }
  EXPECT_THROW(db.all("workspaces"), DatabaseError);
  // A store name carrying SQL is refused as an unknown store, and the visits store is still
  // readable afterwards.
  EXPECT_THROW(db.get("patients; DROP TABLE visits", "x"), DatabaseError);
  EXPECT_TRUE(db.all(kVisitsStore).empty());
}

TEST(WorkspaceDb, IdsFromOutsideNeverBecomePaths) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "inner");
  for (const std::string& id :
       std::vector<std::string>{"", "../w_1", "w_1/../../x", "/etc/passwd", "w 1", "w_1\n", "..",
                                "w_é", std::string("w_\0x", 4), std::string(65, 'a')}) {
    EXPECT_FALSE(isValidWorkspaceId(id)) << id;
    EXPECT_THROW(WorkspaceDb::open(dir.path() / "inner", id), DatabaseError) << id;
  }
  // Refused ids must create nothing, neither beside "inner" nor inside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // only "inner"
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "inner"));
  for (const std::string& id :
       std::vector<std::string>{"w_2r0d5k1x3c0f4m6b", "w_A-b_9", std::string(64, 'z')}) {
    EXPECT_TRUE(isValidWorkspaceId(id)) << id;
  }
  EXPECT_EQ(workspaceDbName("w_2r0d5k1x3c0f4m6b"), "quillary-ws-w_2r0d5k1x3c0f4m6b");
}

TEST(WorkspaceDb, ClosedHandleFailsAndCopiesShareTheDatabase) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // The copy shares the database of db, so a write through one is seen through the other and
  // closing one closes both; a second close does not throw.
  WorkspaceDb copy = db;
  copy.put(kPatientsStore, patientJson("p_1", "Ann"));
  EXPECT_TRUE(db.get(kPatientsStore, "p_1"));
  db.close();
  EXPECT_THROW(copy.get(kPatientsStore, "p_1"), DatabaseError);
  EXPECT_NO_THROW(db.close());
}

TEST(WorkspaceDb, DatabaseFileAndItsJournalAreOwnerOnly) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  db.put(kPatientsStore, patientJson("p_1", "Ann"));
  // The "-wal" file exists here because the put above wrote to the WAL journal; both must have no
  // group or other permission bits.
  for (const char* name : {"quillary-ws-w_1", "quillary-ws-w_1-wal"}) {
    auto perms = std::filesystem::status(dir.path() / name).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << name;
  }
}

// ---- transactions ----

TEST(WorkspaceDbTransaction, CommitsTogetherOrNotAtAll) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"draft"})"));

  // transaction returns the callback's value, here the count seen inside the open transaction.
  int count = db.transaction([&] {
    db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"finalized"})"));
    appendAudit(db, "v_1", "A", "finalized", "content 0123");
    return static_cast<int>(db.all(kVisitsStore).size());
  });
  EXPECT_EQ(count, 1);
  EXPECT_EQ(listAudit(db, "v_1").size(), 1u);

  // The visit change and the audit entry are both rolled back, and the callback's own
  // runtime_error passes through unchanged.
  EXPECT_THROW(db.transaction([&] {
    db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"draft"})"));
    appendAudit(db, "v_1", "A", "edited");
    throw std::runtime_error("the action failed halfway");
  }),
               std::runtime_error);
  EXPECT_EQ((*db.get(kVisitsStore, "v_1"))["status"], "finalized");
  EXPECT_EQ(listAudit(db, "v_1").size(), 1u);
}

TEST(WorkspaceDbTransaction, AFailedInnerStepCannotBeCommittedByCatchingIt) {
  TempDir dir;
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // The outer callback catches the inner failure and returns normally, yet the outer transaction
  // throws DatabaseError and commits nothing, not even v_1.
  EXPECT_THROW(db.transaction([&] {
    db.put(kVisitsStore, Json::parse(R"({"id":"v_1"})"));
    try {
      db.transaction([&] {
        db.put(kVisitsStore, Json::parse(R"({"id":"v_2"})"));
        throw std::runtime_error("inner");
      });
    } catch (const std::runtime_error&) {
    }
  }),
               DatabaseError);
  EXPECT_TRUE(db.all(kVisitsStore).empty());
  db.put(kVisitsStore, Json::parse(R"({"id":"v_3"})"));  // the handle is usable again
  EXPECT_EQ(db.all(kVisitsStore).size(), 1u);
}

TEST(WorkspaceDbTransaction, FailingTheNthWriteLeavesNothingHalfWritten) {
  TempDir dir;
  // Uses the same store list as WorkspaceDb so the wrapped storage has every table.
  auto real = openSqliteStorage(dir.path() / "quillary-ws-w_f", workspaceStores());
  // Made with 0, which, as failWrite(0) near the end shows, lets every write through, so the setup
  // writes succeed.
  auto failing = std::make_shared<FailingStorage>(real, 0);
  WorkspaceDb db(failing, "w_f");
  db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"draft","visitNumber":1})"));
  appendAudit(db, "v_1", "A", "created", "visit 1");

  // An action of three writes (the visit, two audit entries), failing at each write in turn.
  for (int n = 1; n <= 3; ++n) {
    // n = 1 fails the visit put, n = 2 the first audit entry and n = 3 the second; each case must
    // leave the visit and the one-entry chain as before.
    failing->failWrite(n);
    EXPECT_THROW(db.transaction([&] {
      db.put(kVisitsStore, Json::parse(R"({"id":"v_1","status":"draft","transcript":"x"})"));
      appendAudit(db, "v_1", "A", "dictation-added", "1 words · 2d711642b726b044");
      appendAudit(db, "v_1", "A", "note-written", "1 sentences placed");
    }),
                 DatabaseError)
        << n;
    EXPECT_EQ(db.get(kVisitsStore, "v_1")->dump(),
              R"({"id":"v_1","status":"draft","visitNumber":1})")
        << n;
    std::vector<AuditEntry> chain = listAudit(db, "v_1");
    ASSERT_EQ(chain.size(), 1u) << n;
    EXPECT_EQ(chain[0].action, "created");
  }
  // A single put that fails leaves the previous record as it was.
  failing->failWrite(1);
  EXPECT_THROW(db.put(kVisitsStore, Json::parse(R"({"id":"v_1"})")), DatabaseError);
  EXPECT_EQ((*db.get(kVisitsStore, "v_1"))["visitNumber"], 1);

  failing->failWrite(0);
  appendAudit(db, "v_1", "A", "edited");
  EXPECT_TRUE(verifyChain(listAudit(db, "v_1")).ok);
  // The chain holds "created" and "edited", and the last has seq 1, so no failed attempt used up a
  // sequence number and the chain still verifies.
  EXPECT_EQ(listAudit(db, "v_1").back().seq, 1);
}

// ---- bad files ----

TEST(WorkspaceDbBadFiles, ACorruptFileIsReportedByNameAndLeftUntouched) {
  TempDir dir;
  std::filesystem::path garbage = dir.path() / "quillary-ws-w_garbage";
  std::string noise;
  // Fixed filler computed from i, so the file is the same on every run.
  for (int i = 0; i < 8192; ++i) noise += static_cast<char>((i * 131 + 17) % 251);
  writeBytes(garbage, noise);

  // A database whose header survives but whose table pages were overwritten.
  std::filesystem::path damaged = dir.path() / "quillary-ws-w_damaged";
  {
    WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_damaged");
    for (int i = 0; i < 200; ++i) {
      db.put(kVisitsStore, Json{{"id", "v_" + std::to_string(i)}, {"text", std::string(300, 'x')}});
    }
    db.close();
  }
  std::string bytes = readBytes(damaged);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Keeps the first 4096 bytes, where the header is, and overwrites the rest; the size check above
  // makes sure there is more than that page.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = noise[i % noise.size()];
  writeBytes(damaged, bytes);

  for (const auto& [id, file] :
       {std::pair{"w_garbage", garbage}, std::pair{"w_damaged", damaged}}) {
    std::string before = readBytes(file);
    try {
      // Opening may succeed on the damaged file, so two stores are read to make SQLite reach the
      // overwritten pages; any of these steps may throw.
      WorkspaceDb db = WorkspaceDb::open(dir.path(), id);
      db.all(kVisitsStore);
      db.all(kPatientsStore);
      ADD_FAILURE() << id << ": no error";
    } catch (const DatabaseError& e) {
      // The path must be both in file() and in the what() text.
      EXPECT_EQ(e.file(), file.string()) << id;
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_FALSE(e.message().empty());
    }
    // Not one byte changed: the bad file is neither repaired nor replaced.
    EXPECT_EQ(readBytes(file), before) << id;
  }
}

TEST(WorkspaceDbBadFiles, UnopenableAndNewerFilesAreReportedByName) {
  TempDir dir;
  // A folder where the file should be: cannot be opened, whoever runs the test.
  std::filesystem::create_directory(dir.path() / "quillary-ws-w_dir");
  try {
    WorkspaceDb::open(dir.path(), "w_dir");
    ADD_FAILURE() << "opened a folder";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.file(), (dir.path() / "quillary-ws-w_dir").string());
  }

  std::filesystem::path newer = dir.path() / "quillary-ws-w_new";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &raw), SQLITE_OK);
  // user_version 2 is above the 1 this code writes (see OpeningCreatesEveryStoreOnceAtVersionOne),
  // so opening must refuse it and add no stores.
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE patients(id TEXT PRIMARY KEY, record TEXT);"
                         "PRAGMA user_version = 2;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  std::string before = readBytes(newer);
  EXPECT_THROW(WorkspaceDb::open(dir.path(), "w_new"), DatabaseError);
  EXPECT_EQ(readBytes(newer), before);
  EXPECT_EQ(readSchema(newer).tables, std::set<std::string>{"patients"});
}

// ---- meta database ----

TEST(MetaDb, OneOpenDatabasePerFolderForTheWholeRun) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "a");
  std::filesystem::create_directory(dir.path() / "b");
  MetaDb first = openMetaDb(dir.path() / "a");
  // "a/." names the same folder as "a", so both opens must return the very same handle, compared
  // by pointer.
  MetaDb second = openMetaDb(dir.path() / "a" / ".");
  MetaDb other = openMetaDb(dir.path() / "b");
  EXPECT_EQ(first.db.get(), second.db.get());
  EXPECT_NE(first.db.get(), other.db.get());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "a" / "quillary-meta"));
  EXPECT_EQ(readSchema(dir.path() / "a" / "quillary-meta").tables,
            (std::set<std::string>{"keyvalue", "prefs", "workspaces"}));
}

TEST(MetaDb, WorkspacesPreferencesAndKeyValues) {
  TempDir dir;
  MetaDb meta = openMetaDb(dir.path());
  EXPECT_TRUE(listWorkspaces(meta).empty());
  EXPECT_FALSE(readPref(meta, "current"));

  Workspace practice{.id = "w_b",
                     .name = "My practice",
                     .kind = WorkspaceKind::Practice,
                     .accountId = "acc_1",
                     .email = "dr@example.org",
                     .createdAt = "2026-07-06T14:03:22.123Z"};
  Workspace sample{.id = "w_a",
                   .name = "Synthetic records",
                   .kind = WorkspaceKind::Sample,
                   .createdAt = "2026-07-06T14:03:23.000Z"};
  saveWorkspace(meta, practice);
  saveWorkspace(meta, sample);
  // Listed by id, so "w_a" comes before "w_b" though it was saved second.
  EXPECT_EQ(listWorkspaces(meta), (std::vector<Workspace>{sample, practice}));

  writePref(meta, "current", "w_b");
  EXPECT_EQ(readPref(meta, "current"), "w_b");
  // An empty string is a stored value, not an absence: readPref gives "" and the record keeps
  // "v":"".
  writePref(meta, "current", "");
  EXPECT_EQ(readPref(meta, "current"), "");
  EXPECT_EQ(meta.get(kPrefsStore, "current")->dump(), R"({"id":"current","v":""})");

  const char* tour = "orvane.quillary.coachmarks.v1";
  EXPECT_FALSE(keyValueGet(meta, tour));
  keyValueSet(meta, tour, "1");
  EXPECT_EQ(keyValueGet(meta, tour), "1");
  keyValueRemove(meta, tour);
  EXPECT_FALSE(keyValueGet(meta, tour));
  // Removing a key that is already gone does not throw.
  EXPECT_NO_THROW(keyValueRemove(meta, tour));
}

TEST(MetaDb, ACorruptMetaFileIsReportedEveryTime) {
  TempDir dir;
  writeBytes(dir.path() / "quillary-meta", std::string(5000, 'Q'));
  // The second attempt must fail the same way, with the same file name, as the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      openMetaDb(dir.path());
      ADD_FAILURE() << "opened garbage";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.file(), (dir.path() / "quillary-meta").string());
    }
  }
  // The garbage file is still exactly its 5000 bytes.
  EXPECT_EQ(readBytes(dir.path() / "quillary-meta"), std::string(5000, 'Q'));
}

}  // namespace
}  // namespace quillary
