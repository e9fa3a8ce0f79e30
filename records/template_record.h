#pragma once
// The workspace's learned format: at most one record, id "current", in the store "templates".
//
//   TemplateRecord record{.id = "current", .noteTemplate = learnTemplate(notes),
//                         .samples = {{"visit.pdf", linesToText(notes[0].lines)}}};
//   db.put(kTemplatesStore, record.toJson());
//   TemplateRecord back = TemplateRecord::fromJson(*db.get(kTemplatesStore, "current"));
//
// Reading never refuses a stored record: the template is completed from the default template
// (noteTemplateFromJson), and a missing or mistyped id or sample field reads as empty.

#include <string>
#include <vector>

#include "common/json.h"
#include "format/template.h"

namespace quillary {

inline constexpr const char* kCurrentTemplateId = "current";

// One note the template was learned from: its file name and its lines joined by line feeds,
// list lines prefixed with "- ".
struct LearnedSample {
  std::string name;
  std::string text;

  bool operator==(const LearnedSample&) const = default;
};

struct TemplateRecord {
  std::string id = kCurrentTemplateId;
  NoteTemplate noteTemplate;  // stored as "template"
  std::vector<LearnedSample> samples;

  Json toJson() const;
  static TemplateRecord fromJson(const Json& json);
  bool operator==(const TemplateRecord&) const = default;
};

}  // namespace quillary
