/*
 * Maps each record type to and from JSON, using two name tables for the stored text of the enums.
 * toJson writes every field. fromJson reads loosely: a missing text field reads as empty, an
 * unknown kind reads as Practice, and an unknown source reads as Created. The name tables are
 * checked at compile time with distinct().
 */
#include "records/record_types.h"

#include "common/name_table.h"

namespace quillary {
namespace {

constexpr NameTable<PatientSource, 2> kPatientSourceNames{{{
    {PatientSource::Created, "created"},
    {PatientSource::Imported, "imported"},
}}};
static_assert(kPatientSourceNames.distinct());

constexpr NameTable<WorkspaceKind, 2> kWorkspaceKindNames{{{
    {WorkspaceKind::Practice, "practice"},
    {WorkspaceKind::Sample, "sample"},
}}};
static_assert(kWorkspaceKindNames.distinct());

// Header fields that are missing read as the empty string here.
std::string text(const Json& json, const char* key) {
  return fieldOr<std::string>(json, key, std::string());
}

}  // namespace

Json Workspace::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["name"] = name;
  json["kind"] = workspaceKindName(kind);
  // Workspace leaves absent optionals out entirely, while Patient writes an unknown dob as null.
  if (accountId) json["accountId"] = *accountId;
  if (email) json["email"] = *email;
  json["createdAt"] = createdAt;
  return json;
}

Workspace Workspace::fromJson(const Json& json) {
  return Workspace{
      .id = text(json, "id"),
      .name = text(json, "name"),
      .kind = workspaceKindFromName(text(json, "kind")).value_or(WorkspaceKind::Practice),
      .accountId = optionalField<std::string>(json, "accountId"),
      .email = optionalField<std::string>(json, "email"),
      .createdAt = text(json, "createdAt")};
}

Json PrefRecord::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["v"] = v;
  return json;
}

PrefRecord PrefRecord::fromJson(const Json& json) {
  auto it = json.find("v");
  // A missing "v" reads as null JSON, so a preference whose value is null reads back equal to what
  // was written.
  return PrefRecord{.id = text(json, "id"), .v = it == json.end() ? Json() : *it};
}

std::string_view workspaceKindName(WorkspaceKind kind) {
  return kWorkspaceKindNames.name(kind);
}

std::optional<WorkspaceKind> workspaceKindFromName(std::string_view name) {
  return kWorkspaceKindNames.fromName(name);
}

std::string_view patientSourceName(PatientSource source) {
  return kPatientSourceNames.name(source);
}

std::optional<PatientSource> patientSourceFromName(std::string_view name) {
  return kPatientSourceNames.fromName(name);
}

Json Patient::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["name"] = name;
  json["dob"] = dob ? Json(*dob) : Json(nullptr);
  json["createdAt"] = createdAt;
  Json values = Json::object();
  // CarriedValues is an ordered map, so labels are written in the order they were first met.
  for (const auto& [label, value] : carried) values[label] = value;
  json["carried"] = std::move(values);
  json["source"] = patientSourceName(source);
  return json;
}

Patient Patient::fromJson(const Json& json) {
  Patient patient{
      .id = text(json, "id"),
      .name = text(json, "name"),
      .dob = optionalField<std::string>(json, "dob"),
      .createdAt = text(json, "createdAt"),
      .carried = {},
      .source = patientSourceFromName(text(json, "source")).value_or(PatientSource::Created)};
  // A missing "carried" field, or one that is not an object, leaves the map empty. A value that is
  // not text throws Json::exception from get.
  if (auto it = json.find("carried"); it != json.end() && it->is_object()) {
    for (const auto& [label, value] : it->items()) {
      patient.carried[label] = value.get<std::string>();
    }
  }
  return patient;
}

Json StoredFile::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["name"] = name;
  json["type"] = type;
  // Storing this as a binary value is what lets RecordDatabase move it into the store's bytes
  // column.
  json["blob"] = Json::binary(blob);
  json["createdAt"] = createdAt;
  return json;
}

StoredFile StoredFile::fromJson(const Json& json) {
  StoredFile file{.id = text(json, "id"),
                  .name = text(json, "name"),
                  .type = text(json, "type"),
                  .blob = {},
                  .createdAt = text(json, "createdAt")};
  // A blob that is absent or not binary leaves the file's bytes empty rather than failing.
  if (auto it = json.find("blob"); it != json.end() && it->is_binary()) {
    const auto& bytes = it->get_binary();
    file.blob.assign(bytes.begin(), bytes.end());
  }
  return file;
}

}  // namespace quillary
