#pragma once
// Teaching the workspace its clinician's format, and reading back what it was taught.
//
//   std::vector<ParsedNote> notes = readNoteFiles(files).notes;
//   NoteTemplate learned = quillary::trainTemplate(db, notes);   // stored as "current"
//   CurrentTemplate now = quillary::currentTemplate(db);         // learned == true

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

}  // namespace quillary
