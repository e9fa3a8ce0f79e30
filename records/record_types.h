#pragma once
// The stored records of the meta database and of a workspace database (besides visits, the
// template record and the audit trail, which have headers of their own).
//
//   quillary::Patient p{.id = quillary::newId("p_"), .name = "Jonah Whitlock",
//                       .dob = "1975-05-09", .createdAt = quillary::nowIso()};
//   db.put(quillary::kPatientsStore, p.toJson());
//   auto back = quillary::Patient::fromJson(*db.get(quillary::kPatientsStore, p.id));
//
// toJson writes the fields in the order of their table; optional fields that are absent are left
// out. fromJson reads what toJson wrote (a missing field reads as its empty value) and throws
// Json::exception when a field has the wrong type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace quillary {

// Store names of the meta database.
inline constexpr const char* kWorkspacesStore = "workspaces";
inline constexpr const char* kPrefsStore = "prefs";
// Store names of a workspace database.
inline constexpr const char* kPatientsStore = "patients";
inline constexpr const char* kVisitsStore = "visits";
inline constexpr const char* kTemplatesStore = "templates";
inline constexpr const char* kAuditStore = "audit";
inline constexpr const char* kFilesStore = "files";

// A practice workspace holds a signed-in clinician's records; the sample workspace holds the
// synthetic records anyone may try the program with.
enum class WorkspaceKind { Practice, Sample };
// "practice", "sample": the stored and sent names. A stored kind not known reads as practice, so
// records are never labelled synthetic by mistake.
std::string_view workspaceKindName(WorkspaceKind kind);
std::optional<WorkspaceKind> workspaceKindFromName(std::string_view name);

struct Workspace {
  std::string id;
  std::string name;
  WorkspaceKind kind = WorkspaceKind::Practice;
  std::optional<std::string> accountId;  // practice only
  std::optional<std::string> email;      // practice only; may be empty
  std::string createdAt;

  Json toJson() const;
  static Workspace fromJson(const Json& json);
  bool operator==(const Workspace&) const = default;
};

// A preference: `id` is its key ("current"), `v` its value, kept as written.
struct PrefRecord {
  std::string id;
  Json v;

  Json toJson() const;
  static PrefRecord fromJson(const Json& json);
  bool operator==(const PrefRecord&) const = default;
};

// Header label to value, in the order the labels were first met.
using CarriedValues = nlohmann::ordered_map<std::string, std::string>;

// How a patient came to be in the workspace: created here, or made by importing notes.
enum class PatientSource { Created, Imported };
// "created", "imported": the stored and sent names.
std::string_view patientSourceName(PatientSource source);
std::optional<PatientSource> patientSourceFromName(std::string_view name);

struct Patient {
  std::string id;
  std::string name;
  std::optional<std::string> dob;  // YYYY-MM-DD; written as null when unknown
  std::string createdAt;
  CarriedValues carried;
  PatientSource source = PatientSource::Created;

  Json toJson() const;
  static Patient fromJson(const Json& json);
  bool operator==(const Patient&) const = default;
};

// A recording kept with a visit. In JSON `blob` is a binary value; the store keeps those bytes
// in a column of their own.
struct StoredFile {
  std::string id;
  std::string name;
  std::string type;
  std::vector<std::uint8_t> blob;
  std::string createdAt;

  Json toJson() const;
  static StoredFile fromJson(const Json& json);
  bool operator==(const StoredFile&) const = default;
};

}  // namespace quillary
