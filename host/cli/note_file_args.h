#pragma once
// Reading the note files named on a command line (`quillary read`, `quillary learn`).

#include <iostream>
#include <string>
#include <vector>

#include "format/read_note.h"
#include "host/cli/subcommand.h"

namespace quillary::cli {

// Reads each path into a NoteFile named by its last path part; a file that cannot be read is
// reported on standard error and skipped. Returns false when any could not be read.
inline bool readNoteFileArgs(const std::vector<std::string>& paths, std::vector<NoteFile>& files) {
  bool allRead = true;
  for (const std::string& path : paths) {
    NoteFile file;
    std::string error;
    if (!readInput(path, file.bytes, error)) {
      std::cerr << error << "\n";
      allRead = false;
      continue;
    }
    const std::size_t slash = path.find_last_of('/');
    file.name = slash == std::string::npos ? path : path.substr(slash + 1);
    files.push_back(std::move(file));
  }
  return allRead;
}

}  // namespace quillary::cli
