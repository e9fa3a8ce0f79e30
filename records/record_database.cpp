/*
 * Converts JSON records to and from the engine's stored rows and passes each RecordDatabase call
 * on to the open StorageEngine. toRow checks the id and, when a top-level "blob" field holds a
 * binary value, moves those bytes into the row's bytes column and leaves null in the text. fromRow
 * parses the text and puts the bytes back. Every call goes through engine(), which throws when no
 * database is open.
 */
#include "records/record_database.h"

#include "records/database_error.h"

namespace quillary {
namespace {

constexpr const char* kBytesField = "blob";

StoredRow toRow(const Json& record, const std::string& location) {
  auto id = record.is_object() ? record.find("id") : record.end();
  // The id must already be text: a record like {"id": 7} is rejected rather than having its number
  // turned into text.
  if (!record.is_object() || id == record.end() || !id->is_string()) {
    throw DatabaseError("a record must be an object with a text id", location);
  }
  StoredRow row;
  row.id = id->get<std::string>();
  auto bytes = record.find(kBytesField);
  if (bytes != record.end() && bytes->is_binary()) {
    const auto& binary = bytes->get_binary();
    row.bytes = std::string(binary.begin(), binary.end());
    // The field keeps its place in the text, so the record reads back in its own field order.
    Json text = record;
    // Binary values cannot go into the JSON text, so they are left out of it.
    text[kBytesField] = nullptr;
    row.json = text.dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    // Text that is not valid UTF-8 is stored with U+FFFD in place of the bad bytes rather than
    // losing the record.
    row.json = record.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return row;
}

Json fromRow(const StoredRow& row, std::string_view store, const std::string& location) {
  Json record;
  try {
    record = Json::parse(row.json);
  } catch (const Json::exception& e) {
    throw DatabaseError("the record \"" + row.id + "\" of store " + std::string(store) +
                            " is not readable JSON: " + e.what(),
                        location);
  }
  // The bytes are put back only when the parsed text is an object. The null placeholder is
  // overwritten, so {"id":"f1","blob":null} with stored bytes reads back with its binary blob.
  if (row.bytes && record.is_object()) {
    record[kBytesField] =
        Json::binary(std::vector<std::uint8_t>(row.bytes->begin(), row.bytes->end()));
  }
  return record;
}

}  // namespace

StorageEngine& RecordDatabase::engine() const {
  if (!db) throw DatabaseError("no database is open");
  return *db;
}

std::vector<Json> RecordDatabase::all(std::string_view store) const {
  StorageEngine& e = engine();
  std::vector<Json> records;
  // One unreadable row makes the whole call throw, so no partial list is returned.
  for (const StoredRow& row : e.all(store)) records.push_back(fromRow(row, store, e.location()));
  return records;
}

std::vector<Json> RecordDatabase::allWhere(std::string_view store, std::string_view field,
                                           std::string_view value) const {
  StorageEngine& e = engine();
  std::vector<Json> records;
  for (const StoredRow& row : e.allWhere(store, field, value)) {
    records.push_back(fromRow(row, store, e.location()));
  }
  return records;
}

std::optional<Json> RecordDatabase::get(std::string_view store, std::string_view id) const {
  StorageEngine& e = engine();
  std::optional<StoredRow> row = e.get(store, id);
  // An id that is not there is not an error: the caller gets nothing instead.
  if (!row) return std::nullopt;
  return fromRow(*row, store, e.location());
}

void RecordDatabase::put(std::string_view store, const Json& record) const {
  StorageEngine& e = engine();
  e.put(store, toRow(record, e.location()));
}

void RecordDatabase::del(std::string_view store, std::string_view id) const {
  engine().del(store, id);
}

void RecordDatabase::close() const {
  engine().close();
}

}  // namespace quillary
