#include "workspace/train_template.h"

#include "format/learn_template.h"
#include "format/read_note.h"
#include "records/record_types.h"
#include "records/template_record.h"

namespace quillary {

NoteTemplate trainTemplate(const WorkspaceDb& db, const std::vector<ParsedNote>& notes) {
  TemplateRecord record;
  record.id = kCurrentTemplateId;
  record.noteTemplate = learnTemplate(notes);
  for (const ParsedNote& note : notes)
    record.samples.push_back({note.name, linesToText(note.lines)});
  db.put(kTemplatesStore, record.toJson());
  return record.noteTemplate;
}

CurrentTemplate currentTemplate(const WorkspaceDb& db) {
  if (auto stored = db.get(kTemplatesStore, kCurrentTemplateId)) {
    return {TemplateRecord::fromJson(*stored).noteTemplate, true};
  }
  return {defaultTemplate(), false};
}

}  // namespace quillary
