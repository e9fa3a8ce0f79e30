// `quillary learn FILE...`: the note template learned from a clinician's own notes, as JSON.
//
//   quillary learn samples/hollowbrook-note-1.docx samples/hollowbrook-note-2.pdf
//                  samples/hollowbrook-note-3.txt
//
// The template's warnings are part of the JSON. Files that cannot be read are reported on
// standard error and left out; nothing is learned when no file could be read.

#include <iostream>

#include "format/learn_template.h"
#include "format/read_note.h"
#include "host/cli/note_file_args.h"
#include "host/cli/subcommand.h"

namespace {

int runLearn(const std::vector<std::string>& args) {
  std::vector<quillary::NoteFile> files;
  const bool failed = !quillary::cli::readNoteFileArgs(args, files);
  if (files.empty() && !failed) {
    std::cerr << "usage: quillary learn FILE...\n";
    return 2;
  }

  const quillary::NoteFilesResult read = quillary::readNoteFiles(files);
  for (const std::string& error : read.errors) std::cerr << error << "\n";
  if (read.notes.empty()) {
    std::cerr << "No note could be read; nothing was learned.\n";
    return 1;
  }
  const quillary::NoteTemplate learned = quillary::learnTemplate(read.notes);
  std::cout << quillary::noteTemplateToJson(learned).dump(2) << "\n";
  return failed || !read.errors.empty() ? 1 : 0;
}

}  // namespace

QUILLARY_SUBCOMMAND(learn, "learn FILE...", "print the note template learned from note files",
                    runLearn);
