#pragma once
// The SQLite storage engine: one file per database, one table per store.
//
//   auto engine = quillary::openSqliteStorage(dataDir / "quillary-meta", quillary::kMetaStores);
//
// Each table is `id TEXT PRIMARY KEY` with the record as JSON text (and a BLOB column for stores
// that keep bytes). The file is at PRAGMA user_version 1, in WAL mode with synchronous=FULL, so
// a put that has returned survives a crash or power cut; a busy timeout lets two processes share
// the folder, and the writers of one file within this process take turns in order before
// SQLite's lock, whichever engine they write through. Missing tables are created on open; existing ones are left as they are. A file that
// is not a readable database is reported, never overwritten. Where the file cannot be written (a
// read-only folder or file system) it is opened for reading: reads work and writes fail with
// kReadOnlyDatabaseMessage; a full disk fails writes with "The disk is full.".

#include <filesystem>
#include <memory>
#include <vector>

#include "records/storage.h"

namespace quillary {

// Opens (creating when missing) the database file at `path` with the given stores. A new file is
// created readable by its owner only. Throws DatabaseError naming the file when it cannot be
// opened, is not a database, or was written by a newer schema version.
std::shared_ptr<StorageEngine> openSqliteStorage(const std::filesystem::path& path,
                                                 const std::vector<StoreLayout>& stores);

}  // namespace quillary
