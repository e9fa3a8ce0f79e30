#pragma once
// The files a batch command reads: each path named on the command line, a folder standing for
// every file below it. Nothing here stops a run: a path that cannot be listed or read gives one
// line on standard error naming it, and the rest are processed.
//
//   InputFiles input = listInputFiles({"notes/", "extra.txt"});
//   for (const InputFile& file : input.files) {
//     Outcome<std::string> bytes = readInputFile(file.path);
//     if (!bytes) { input.skipped = true; continue; }  // reported
//     ...
//   }
//   return input.skipped ? 1 : 0;

#include <cstddef>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "common/size_limits.h"

namespace quillary::cli {

// Files larger than this are refused: no note comes near it, and a device such as /dev/zero
// would otherwise be read until memory runs out.
inline constexpr std::size_t kMaxInputBytes = kMaxNoteFileBytes;

struct InputFile {
  std::string path;      // as named, or the folder's path joined with the file's below it
  std::string relative;  // from a named folder's parent ("2025/May/note.txt"); a named file's name
};

struct InputFiles {
  std::vector<InputFile> files;  // named files in order; each folder's files in path order
  bool skipped = false;          // something named or found could not be listed
};

// Folders are walked below any depth. Symbolic links are followed, but a folder already walked
// (a link loop, or two links to one folder) is walked once; a link that leads nowhere or round
// in a circle is reported. Entries that are neither files nor folders (devices, sockets) inside
// a folder are left out; named on the command line they are read like files.
InputFiles listInputFiles(const std::vector<std::string>& paths);

// Reads a whole file in one go, or standard input for "-" or an empty path. Fails with a message
// naming the path ("cannot read notes.txt: it is a folder").
Outcome<std::string> readInput(const std::string& path);

// The same, writing the failure's message as one line on standard error too.
Outcome<std::string> readInputFile(const std::string& path);

// A path as it can be shown in JSON: bytes that are not UTF-8 become U+FFFD.
std::string displayPath(const std::string& path);

}  // namespace quillary::cli
