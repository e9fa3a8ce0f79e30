// `quillary learn FILE... | DIR`: the note template learned from a clinician's own notes, as JSON.
//
//   quillary learn samples/hollowbrook-note-1.docx samples/hollowbrook-note-2.pdf
//                  samples/hollowbrook-note-3.txt
//   quillary learn ~/past-notes/
//
// The template's warnings are part of the JSON. Files that cannot be read are named on standard
// error and left out; nothing is learned when no file could be read.

#include <iostream>

#include "common/json.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "host/cli/note_file_args.h"
#include "host/cli/subcommand.h"

namespace {

int runLearn(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.starts_with("-")) return quillary::cli::usageError("learn");
  }
  if (args.empty()) return quillary::cli::usageError("learn");

  quillary::cli::NoteFileArgs named = quillary::cli::readNoteFileArgs(args);
  const bool allRead = !named.skipped;
  std::vector<quillary::NoteFile> files;
  for (quillary::cli::NamedNoteFile& file : named.files) files.push_back(std::move(file.file));
  const quillary::NoteFilesResult read = quillary::readNoteFiles(files);
  for (const std::string& error : read.errors) std::cerr << error << "\n";
  if (read.notes.empty()) {
    std::cerr << "No note could be read; nothing was learned.\n";
    return quillary::cli::kExitSkipped;
  }
  const quillary::NoteTemplate learned = quillary::learnTemplate(read.notes);
  std::cout << quillary::noteTemplateToJson(learned).dump(2, ' ', false,
                                                          quillary::Json::error_handler_t::replace)
            << "\n";
  return allRead && read.errors.empty() ? quillary::cli::kExitDone : quillary::cli::kExitSkipped;
}

}  // namespace

QUILLARY_SUBCOMMAND(learn, "learn FILE... | DIR",
                    "print the note template learned from note files, as JSON",
                    "  FILE... | DIR  a clinician's past notes (.docx, .pdf, .txt, .md), three "
                    "or more;\n"
                    "                 a folder stands for every file below it\n",
                    runLearn);
