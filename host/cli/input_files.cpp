/*
 * Turns command-line paths into a list of files to read, and reads each one into memory under a
 * size cap. listInputFiles expands each folder argument depth-first into its regular files, sorted
 * by path and named by their path from the folder's parent. Files, "-" and missing paths pass
 * through unchanged, so reading them reports what is wrong. Problems met while walking are printed
 * to standard error and recorded in InputFiles::skipped. readInput returns its problems as a
 * Failure message, and readInputFile also prints that message.
 */
#include "host/cli/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <utility>

#include "common/json.h"

namespace quillary::cli {
namespace {

namespace fs = std::filesystem;

void report(const std::string& path, const std::string& reason) {
  std::cerr << "cannot read " << path << ": " << reason << "\n";
}

std::string systemReason(int error) {
  return std::strerror(error);
}

// Reads until end of file, at most kMaxInputBytes; `sizeHint` is the file's size when known.
Outcome<std::string> readAll(int fd, std::size_t sizeHint) {
  std::string out;
  // The buffer holds one byte more than the hint, so reading to end of file needs no growth. A
  // 10-byte file gets 11 bytes, reads 10, and then a zero-length read ends the loop.
  out.resize(std::min(sizeHint, kMaxInputBytes) + 1);
  std::size_t used = 0;
  while (true) {
    if (used == out.size()) {
      // A buffer already past kMaxInputBytes and full means more than the limit was read.
      if (out.size() > kMaxInputBytes) return Failure{"larger than 64 MB"};
      // Growth doubles the buffer, to at least 65536 bytes and at most kMaxInputBytes + 1.
      // Standard input starts at 1 byte, then grows to 65536, then 131072.
      out.resize(std::min(std::max<std::size_t>(out.size() * 2, 1 << 16), kMaxInputBytes + 1));
    }
    const ssize_t got = ::read(fd, out.data() + used, out.size() - used);
    if (got < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      return Failure{systemReason(errno)};
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  out.resize(used);
  return out;
}

// Device and inode together identify a folder however it was reached. The defaulted comparison
// lets these be kept in a std::set.
struct FolderId {
  dev_t device;
  ino_t inode;
  auto operator<=>(const FolderId&) const = default;
};

class Walker {
 public:
  explicit Walker(InputFiles& input) : input_(input) {}

  // Walks `folder` (named on the command line) and appends its files in path order.
  void walkNamed(const fs::path& folder) {
    // The folder "notes/2025" gives files named "2025/May/x.txt". The folder "notes" has an empty
    // parent, so its files keep their normalized path, as in "notes/x.txt".
    const fs::path base = folder.lexically_normal().parent_path();
    std::vector<fs::path> found;
    walk(folder, found);
    // Sorting after the walk orders files by full path across all subfolders, not by the order
    // they were found.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
      const fs::path normal = file.lexically_normal();
      const fs::path relative = base.empty() ? normal : normal.lexically_relative(base);
      input_.files.push_back({file.string(), relative.generic_string()});
    }
  }

 private:
  void skip(const fs::path& path, const std::string& reason) {
    report(path.string(), reason);
    input_.skipped = true;
  }

  void walk(const fs::path& folder, std::vector<fs::path>& found) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is walked as that folder and identified
    // by the target.
    if (::stat(folder.c_str(), &info) != 0) {
      skip(folder, systemReason(errno));
      return;
    }
    // The Walker is shared across every path in listInputFiles, so the same folder named twice, or
    // reached again through a link, is skipped the second time.
    if (!visited_.insert({info.st_dev, info.st_ino}).second) {
      skip(folder, "a symbolic link leads back to a folder already read");
      return;
    }
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
      skip(folder, error.message());
      return;
    }
    std::vector<fs::path> subfolders;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
      const fs::path entry = it->path();
      struct stat target {};
      if (::stat(entry.c_str(), &target) != 0) {
        // A link that leads nowhere or round in a circle, or an entry that vanished.
        skip(entry, systemReason(errno));
        continue;
      }
      // Entries that are neither folders nor regular files, such as pipes or devices, are passed
      // over without a message.
      if (S_ISDIR(target.st_mode)) {
        subfolders.push_back(entry);
      } else if (S_ISREG(target.st_mode)) {
        found.push_back(entry);
      }
    }
    if (error) skip(folder, error.message());
    std::sort(subfolders.begin(), subfolders.end());
    // Subfolders are walked in name order, after the folder's own entries have been listed.
    for (const fs::path& subfolder : subfolders) walk(subfolder, found);
  }

  InputFiles& input_;
  std::set<FolderId> visited_;
};

}  // namespace

InputFiles listInputFiles(const std::vector<std::string>& paths) {
  InputFiles input;
  Walker walker(input);
  for (const std::string& path : paths) {
    struct stat info {};
    // Only a path that stat shows to be a folder is expanded. "-" and the empty string both stand
    // for standard input.
    if (path != "-" && !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      walker.walkNamed(path);
      continue;
    }
    // Files, standard input and paths that do not exist: reading them says what is wrong.
    const std::size_t slash = path.find_last_of('/');
    // Only the text after the last slash is used as the name: "a/b/c.txt" gives "c.txt", and "-"
    // stays "-".
    input.files.push_back({path, slash == std::string::npos ? path : path.substr(slash + 1)});
  }
  return input;
}

Outcome<std::string> readInput(const std::string& path) {
  if (path.empty() || path == "-") {
    // Standard input has no size to go by, so reading starts from the one-byte buffer and grows.
    Outcome<std::string> read = readAll(STDIN_FILENO, 0);
    if (!read) return Failure{"cannot read standard input: " + read.message()};
    return read;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure{"cannot read " + path + ": " + systemReason(errno)};
  struct stat info {};
  Outcome<std::string> read = Failure{};
  if (::fstat(fd, &info) != 0) {
    read = Failure{systemReason(errno)};
  } else if (S_ISDIR(info.st_mode)) {
    read = Failure{"it is a folder"};
  } else if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxInputBytes) {
    read = Failure{"larger than 64 MB"};
  } else {
    read = readAll(fd, S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
  }
  ::close(fd);
  if (!read) return Failure{"cannot read " + path + ": " + read.message()};
  return read;
}

// Printing here lets callers simply skip a failed input.
Outcome<std::string> readInputFile(const std::string& path) {
  Outcome<std::string> read = readInput(path);
  if (!read) std::cerr << read.message() << "\n";
  return read;
}

// Bytes that are not valid UTF-8 become replacement characters, so the path can be written into
// JSON output.
std::string displayPath(const std::string& path) {
  // Serialising with replacement and reading back gives the lossy form of the bytes.
  return Json::parse(Json(path).dump(-1, ' ', false, Json::error_handler_t::replace))
      .get<std::string>();
}

}  // namespace quillary::cli
