#pragma once
// Teaching the workspace its clinician's format, and reading back what it was taught.
//
//   std::vector<ParsedNote> notes = readNoteFiles(files).notes;
//   NoteTemplate learned = quillary::trainTemplate(db, notes);   // stored as "current"
//   CurrentTemplate now = quillary::currentTemplate(db);         // learned == true
//   std::vector<std::string> chips = quillary::phrasingPreview(db);  // five values, as written

#include <string>
#include <vector>

#include "format/sample_line.h"
#include "format/template.h"
#include "records/workspace_db.h"

namespace quillary {

// Learns the template from the notes and stores it, with the notes' texts, as the workspace's
// template record "current", replacing any earlier one whole. Returns the learned template.
NoteTemplate trainTemplate(const WorkspaceDb& db, const std::vector<ParsedNote>& notes);

struct CurrentTemplate {
  NoteTemplate noteTemplate;
  bool learned = false;  // false: no record yet, the default template is in use
};

// The stored "current" template, or the default template when the workspace has none.
CurrentTemplate currentTemplate(const WorkspaceDb& db);

// Five values written the way the workspace's template writes them, for the format screen: one
// of each shape a note holds (a motion, a motion with a side, a score, a pressure pair and a
// graded muscle), in that order.
std::vector<std::string> phrasingPreview(const WorkspaceDb& db);

}  // namespace quillary
