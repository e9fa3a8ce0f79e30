// `quillary read [--json] FILE... | DIR`: the lines note files are read into, with their layout
// hints, file after file (a folder: every file below it).
//
//   [bold]    1. REASON FOR VISIT:
//             Follow-up for low back pain with intermittent R leg symptoms.
//   [list]    C-flex: 40 deg
//
// With more than one file each starts with "== PATH ==". With --json, one JSON object a line:
// {"path": ..., "line": 1, "text": ..., "hint": ...} ("hint" only when there is one). A file that
// cannot be read is named on standard error and the others are still printed.

#include <iostream>

#include "common/json.h"
#include "format/read_note.h"
#include "host/cli/note_file_args.h"
#include "host/cli/subcommand.h"

namespace {

int runRead(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg.starts_with("-")) {
      return quillary::cli::usageError("read");
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) return quillary::cli::usageError("read");

  quillary::cli::NoteFileArgs given = quillary::cli::readNoteFileArgs(paths);
  std::vector<quillary::cli::NamedNoteFile>& files = given.files;
  bool skipped = given.skipped;
  const bool headed = files.size() > 1;
  for (quillary::cli::NamedNoteFile& named : files) {
    const quillary::NoteFilesResult read = quillary::readNoteFiles({std::move(named.file)});
    for (const std::string& error : read.errors) std::cerr << named.path << ": " << error << "\n";
    skipped = skipped || !read.errors.empty();
    const std::string path = quillary::cli::displayPath(named.path);
    for (const quillary::ParsedNote& note : read.notes) {
      if (headed && !json) std::cout << "== " << path << " ==\n";
      std::size_t number = 0;
      for (const quillary::SampleLine& line : note.lines) {
        ++number;
        if (json) {
          quillary::Json entry = {{"path", path}, {"line", number}, {"text", line.text}};
          if (line.hint) entry["hint"] = quillary::lineHintName(*line.hint);
          std::cout << entry.dump(-1, ' ', false, quillary::Json::error_handler_t::replace) << "\n";
          continue;
        }
        std::string label =
            line.hint ? "[" + std::string(quillary::lineHintName(*line.hint)) + "]" : "";
        if (!line.text.empty()) label.resize(10, ' ');
        std::cout << label << line.text << "\n";
      }
    }
  }
  std::cout.flush();
  return skipped ? quillary::cli::kExitSkipped : quillary::cli::kExitDone;
}

}  // namespace

QUILLARY_SUBCOMMAND(read, "read [--json] FILE... | DIR",
                    "print the lines note files are read into, with their layout hints",
                    "  FILE... | DIR  note files (.docx, .pdf, .txt, .md); a folder stands for "
                    "every file below it\n"
                    "  --json         one JSON object a line: path, line number, text and hint\n",
                    runRead);
