#pragma once
// Reading the note files named on a command line (`quillary read`, `quillary learn`): files, and
// folders standing for every file below them.
//
//   NoteFileArgs read = readNoteFileArgs(args);  // unreadable paths already reported
//   for (NamedNoteFile& named : read.files) ...
//   return read.skipped ? kExitSkipped : kExitDone;

#include <string>
#include <vector>

#include "format/read_note.h"
#include "host/cli/input_files.h"

namespace quillary::cli {

struct NamedNoteFile {
  std::string path;  // as named or found
  NoteFile file;     // named by its last path part, which the reader sniffs the kind from
};

struct NoteFileArgs {
  std::vector<NamedNoteFile> files;  // in the order of listInputFiles
  bool skipped = false;              // some path could not be listed or read
};

// Reads every file of `paths`; a path that cannot be listed or read is reported on standard
// error and skipped.
inline NoteFileArgs readNoteFileArgs(const std::vector<std::string>& paths) {
  NoteFileArgs read;
  InputFiles input = listInputFiles(paths);
  for (const InputFile& found : input.files) {
    NamedNoteFile named;
    Outcome<std::string> bytes = readInputFile(found.path);
    if (!bytes) {
      input.skipped = true;
      continue;
    }
    named.file.bytes = std::move(*bytes);
    named.path = found.path;
    const std::size_t slash = found.path.find_last_of('/');
    named.file.name = slash == std::string::npos ? found.path : found.path.substr(slash + 1);
    read.files.push_back(std::move(named));
  }
  read.skipped = input.skipped;
  return read;
}

}  // namespace quillary::cli
