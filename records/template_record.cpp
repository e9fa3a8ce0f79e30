/*
 * Converts a TemplateRecord to and from its stored JSON: the template goes through the
 * note-template converters, and the samples become a list of name/text objects.
 */
#include "records/template_record.h"

#include "common/json_read.h"

namespace quillary {

Json TemplateRecord::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["template"] = noteTemplateToJson(noteTemplate);
  Json list = Json::array();
  for (const LearnedSample& sample : samples) {
    Json item = Json::object();
    item["name"] = sample.name;
    item["text"] = sample.text;
    list.push_back(std::move(item));
  }
  json["samples"] = std::move(list);
  return json;
}

TemplateRecord TemplateRecord::fromJson(const Json& json) {
  using namespace json;
  TemplateRecord record;
  record.id = readString(json, "id", "");
  const Json* stored = field(json, "template");
  record.noteTemplate = noteTemplateFromJson(stored ? *stored : Json::object());
  // A missing "samples" array leaves the list empty, and entries that are not objects are skipped
  // so the read still succeeds.
  if (const Json* samples = readArray(json, "samples")) {
    for (const Json& item : *samples) {
      if (!item.is_object()) continue;
      record.samples.push_back({readString(item, "name", ""), readString(item, "text", "")});
    }
  }
  return record;
}

}  // namespace quillary
