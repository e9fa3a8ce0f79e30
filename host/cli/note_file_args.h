#pragma once
// Reading the note files named on a command line (`quillary read`, `quillary learn`): files, and
// folders standing for every file below them.
//
//   std::vector<NamedNoteFile> files;
//   const bool allRead = readNoteFileArgs(args, files);  // unreadable paths already reported

#include <string>
#include <vector>

#include "format/read_note.h"
#include "host/cli/input_files.h"

namespace quillary::cli {

struct NamedNoteFile {
  std::string path;  // as named or found
  NoteFile file;     // named by its last path part, which the reader sniffs the kind from
};

// Reads every file of `paths`; a path that cannot be listed or read is reported on standard
// error and skipped. Returns false when any was skipped.
inline bool readNoteFileArgs(const std::vector<std::string>& paths,
                             std::vector<NamedNoteFile>& files) {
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
    files.push_back(std::move(named));
  }
  return !input.skipped;
}

}  // namespace quillary::cli
