// `quillary read FILE...`: the lines a note file is read into, with their layout hints.
//
//   [bold]    1. REASON FOR VISIT:
//             Follow-up for low back pain with intermittent R leg symptoms.
//   [list]    C-flex: 40 deg
//
// With --json, one JSON object per file: {"name": ..., "lines": [{"text": ..., "hint": ...}]}.
// Files that cannot be read are reported on standard error; the others are still printed.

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
    } else {
      paths.push_back(arg);
    }
  }
  std::vector<quillary::NoteFile> files;
  const bool failed = !quillary::cli::readNoteFileArgs(paths, files);
  if (files.empty() && !failed) {
    std::cerr << "usage: quillary read [--json] FILE...\n";
    return 2;
  }

  const quillary::NoteFilesResult read = quillary::readNoteFiles(files);
  for (const std::string& error : read.errors) std::cerr << error << "\n";
  for (const quillary::ParsedNote& note : read.notes) {
    if (json) {
      quillary::Json lines = quillary::Json::array();
      for (const quillary::SampleLine& line : note.lines) {
        quillary::Json entry = {{"text", line.text}};
        if (line.hint) entry["hint"] = *line.hint;
        lines.push_back(std::move(entry));
      }
      std::cout << quillary::Json{{"name", note.name}, {"lines", lines}}.dump(2) << "\n";
      continue;
    }
    if (read.notes.size() > 1) std::cout << "== " << note.name << " ==\n";
    for (const quillary::SampleLine& line : note.lines) {
      std::string label = line.hint ? "[" + *line.hint + "]" : "";
      if (!line.text.empty()) label.resize(10, ' ');
      std::cout << label << line.text << "\n";
    }
  }
  return failed || !read.errors.empty() ? 1 : 0;
}

}  // namespace

QUILLARY_SUBCOMMAND(read, "read [--json] FILE...", "print the lines a note file is read into",
                    runRead);
