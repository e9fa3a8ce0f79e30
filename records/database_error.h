#pragma once
// The one exception type of the records store.
//
//   try {
//     auto db = quillary::WorkspaceDb::open(dataDir, wsId);
//   } catch (const quillary::DatabaseError& e) {
//     std::cerr << e.what() << "\n";  // "... file is not a database
//     (/home/me/.../quillary-ws-w_1)"
//   }
//
// A missing record is never an error: lookups return std::optional.

#include <stdexcept>
#include <string>

namespace quillary {

// The messages of the two outside failures a person can do something about.
inline constexpr const char* kDiskFullDatabaseMessage = "The disk is full.";
inline constexpr const char* kReadOnlyDatabaseMessage =
    "The data folder cannot be written to; records can be read but not changed.";

class DatabaseError : public std::runtime_error {
 public:
  // `message` is the database engine's own message; `file` the database file it concerns (may be
  // empty when no file is involved).
  DatabaseError(std::string message, std::string file = {})
      : std::runtime_error(file.empty() ? message : message + " (" + file + ")"),
        message_(std::move(message)),
        file_(std::move(file)) {}

  const std::string& message() const { return message_; }
  const std::string& file() const { return file_; }

 private:
  std::string message_;
  std::string file_;
};

}  // namespace quillary
