/*
 * Converts Visit, VisitSection and VisitPlan to and from Json, and maps the visit status, visit
 * source and plan status enums to the names stored in records through constexpr NameTables. toJson
 * writes every field and leaves out optional fields that are unset. fromJson reads each field with
 * a default through fieldOr or optionalField, puts a fixed enum value in place of an unknown name,
 * and skips sections, measures or plan that have the wrong JSON type. Visit::toJson and fromJson
 * call the section, plan and measurement conversions for the nested parts.
 */
#include "records/visit.h"

#include "common/name_table.h"

namespace quillary {
namespace {

// Each enum value paired with its stored name; the static_assert below fails the build if
// distinct() is false.
constexpr NameTable<VisitStatus, 3> kVisitStatusNames{{{
    {VisitStatus::Draft, "draft"},
    {VisitStatus::Finalized, "finalized"},
    {VisitStatus::Imported, "imported"},
}}};
static_assert(kVisitStatusNames.distinct());

constexpr NameTable<VisitSource, 2> kVisitSourceNames{{{
    {VisitSource::Dictated, "dictated"},
    {VisitSource::Imported, "imported"},
}}};
static_assert(kVisitSourceNames.distinct());

constexpr NameTable<PlanStatus, 2> kPlanStatusNames{{{
    {PlanStatus::Draft, "draft"},
    {PlanStatus::Approved, "approved"},
}}};
static_assert(kPlanStatusNames.distinct());

// A missing key gives the empty string.
std::string text(const Json& json, const char* key) {
  return fieldOr<std::string>(json, key, std::string());
}

std::vector<std::string> texts(const Json& json, const char* key) {
  return fieldOr<std::vector<std::string>>(json, key, {});
}

// Whole numbers are stored without a fraction, like every other count in the records.
Json numberJson(double value) {
  // 120.0 passes the whole-number test and is written as 120, while 2.5 stays a double; values at
  // 1e15 or beyond, in either direction, also stay doubles.
  if (value == static_cast<double>(static_cast<long long>(value)) && value > -1e15 &&
      value < 1e15) {
    return Json(static_cast<long long>(value));
  }
  return Json(value);
}

}  // namespace

Json VisitSection::toJson() const {
  Json json = Json::object();
  json["key"] = key;
  json["heading"] = heading;
  // The role is stored by name, and roleFromName reads it back in fromJson.
  json["role"] = std::string(roleName(role));
  json["body"] = body;
  json["fromFormat"] = fromFormat;
  json["standardWording"] = standardWording;
  json["typicalWords"] = numberJson(typicalWords);
  return json;
}

VisitSection VisitSection::fromJson(const Json& json) {
  VisitSection section{.key = text(json, "key"),
                       .heading = text(json, "heading"),
                       .role = roleFromName(text(json, "role")).value_or(SectionRole::Other),
                       .body = text(json, "body"),
                       .fromFormat = texts(json, "fromFormat"),
                       .standardWording = texts(json, "standardWording"),
                       .typicalWords = fieldOr<double>(json, "typicalWords", 0)};
  return section;
}

std::string_view visitStatusName(VisitStatus status) {
  return kVisitStatusNames.name(status);
}

std::optional<VisitStatus> visitStatusFromName(std::string_view name) {
  return kVisitStatusNames.fromName(name);
}

std::string_view visitSourceName(VisitSource source) {
  return kVisitSourceNames.name(source);
}

std::optional<VisitSource> visitSourceFromName(std::string_view name) {
  return kVisitSourceNames.fromName(name);
}

std::string_view planStatusName(PlanStatus status) {
  return kPlanStatusNames.name(status);
}

std::optional<PlanStatus> planStatusFromName(std::string_view name) {
  return kPlanStatusNames.fromName(name);
}

Json VisitPlan::toJson() const {
  Json json = Json::object();
  json["lines"] = lines;
  json["basis"] = basis;
  json["text"] = text;
  json["status"] = planStatusName(status);
  json["draftedAt"] = draftedAt;
  // Left out when unset, so fromJson gives nullopt for it.
  if (approvedAt) json["approvedAt"] = *approvedAt;
  return json;
}

VisitPlan VisitPlan::fromJson(const Json& json) {
  return VisitPlan{
      .lines = texts(json, "lines"),
      .basis = texts(json, "basis"),
      .text = quillary::text(json, "text"),
      .status = planStatusFromName(quillary::text(json, "status")).value_or(PlanStatus::Draft),
      .draftedAt = quillary::text(json, "draftedAt"),
      .approvedAt = optionalField<std::string>(json, "approvedAt")};
}

Json Visit::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["patientId"] = patientId;
  json["date"] = date;
  json["visitNumber"] = visitNumber;
  json["status"] = visitStatusName(status);
  json["source"] = visitSourceName(source);
  json["transcript"] = transcript;
  json["header"] = header;
  Json sectionList = Json::array();
  for (const VisitSection& section : sections) sectionList.push_back(section.toJson());
  json["sections"] = std::move(sectionList);
  json["signoff"] = signoff;
  Json measureList = Json::array();
  for (const Measurement& m : measures) measureList.push_back(measurementToJson(m));
  json["measures"] = std::move(measureList);
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  // Each optional field is written only when set, so an unset one is absent rather than null.
  if (audioId) json["audioId"] = *audioId;
  if (finalizedAt) json["finalizedAt"] = *finalizedAt;
  if (finalizedHash) json["finalizedHash"] = *finalizedHash;
  if (plan) json["plan"] = plan->toJson();
  if (file) json["file"] = *file;
  if (importHash) json["importHash"] = *importHash;
  return json;
}

Visit Visit::fromJson(const Json& json) {
  Visit visit{.id = text(json, "id"),
              .patientId = text(json, "patientId"),
              .date = text(json, "date"),
              .visitNumber = fieldOr<int>(json, "visitNumber", 1),
              .status = visitStatusFromName(text(json, "status")).value_or(VisitStatus::Imported),
              .source = visitSourceFromName(text(json, "source")).value_or(VisitSource::Dictated),
              .transcript = text(json, "transcript"),
              .header = texts(json, "header"),
              .sections = {},
              .signoff = texts(json, "signoff"),
              .measures = {},
              .createdAt = text(json, "createdAt"),
              .updatedAt = text(json, "updatedAt"),
              .audioId = optionalField<std::string>(json, "audioId"),
              .finalizedAt = optionalField<std::string>(json, "finalizedAt"),
              .finalizedHash = optionalField<std::string>(json, "finalizedHash"),
              .plan = std::nullopt,
              .file = optionalField<std::string>(json, "file"),
              .importHash = optionalField<std::string>(json, "importHash")};
  // sections, measures and plan start empty and are filled below only when the JSON has the right
  // type; anything else leaves them empty.
  if (auto it = json.find("sections"); it != json.end() && it->is_array()) {
    for (const Json& section : *it) visit.sections.push_back(VisitSection::fromJson(section));
  }
  if (auto it = json.find("measures"); it != json.end() && it->is_array()) {
    for (const Json& m : *it) {
      // Entries that measurementFromJson rejects are dropped, and the rest of the visit is still
      // read.
      if (auto measurement = measurementFromJson(m)) visit.measures.push_back(*measurement);
    }
  }
  // Only an object is read as a plan; otherwise plan stays nullopt.
  if (auto it = json.find("plan"); it != json.end() && it->is_object()) {
    visit.plan = VisitPlan::fromJson(*it);
  }
  return visit;
}

}  // namespace quillary
