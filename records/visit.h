#pragma once
// A visit note as stored in the `visits` store, with its sections and its next-visit plan.
//
//   quillary::Visit visit{.id = quillary::newId("v_"), .patientId = patient.id,
//                         .date = "2026-09-21", .visitNumber = 1};
//   db.put(quillary::kVisitsStore, visit.toJson());
//   auto back = quillary::Visit::fromJson(*db.get(quillary::kVisitsStore, visit.id));
//
// toJson writes the fields in the order of their table; optional fields that are absent are left
// out. Measurements are stored in their own record form (measurementToJson). fromJson reads what
// toJson wrote (a missing field reads as its empty value, a measurement that cannot be read is
// dropped) and throws Json::exception when a field has the wrong type.

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "format/section_role.h"
#include "language/measurement.h"

namespace quillary {

struct VisitSection {
  std::string key;
  std::string heading;
  SectionRole role = SectionRole::Other;
  std::string body;  // lines separated by line feeds
  std::vector<std::string> fromFormat;
  std::vector<std::string> standardWording;
  double typicalWords = 0;

  Json toJson() const;
  static VisitSection fromJson(const Json& json);
  bool operator==(const VisitSection&) const = default;
};

struct VisitPlan {
  std::vector<std::string> lines;
  std::vector<std::string> basis;
  std::string text;
  std::string status = "draft";  // "draft" or "approved"
  std::string draftedAt;
  std::optional<std::string> approvedAt;

  Json toJson() const;
  static VisitPlan fromJson(const Json& json);
  bool operator==(const VisitPlan&) const = default;
};

struct Visit {
  std::string id;
  std::string patientId;
  std::string date;
  int visitNumber = 1;
  std::string status = "draft";     // "draft", "finalized" or "imported"
  std::string source = "dictated";  // "dictated" or "imported"
  std::string transcript;
  std::vector<std::string> header;
  std::vector<VisitSection> sections;
  std::vector<std::string> signoff;
  std::vector<Measurement> measures;
  std::string createdAt;
  std::string updatedAt;
  std::optional<std::string> audioId;
  std::optional<std::string> finalizedAt;
  std::optional<std::string> finalizedHash;
  std::optional<VisitPlan> plan;
  std::optional<std::string> file;
  std::optional<std::string> importHash;

  Json toJson() const;
  static Visit fromJson(const Json& json);
  bool operator==(const Visit&) const = default;
};

}  // namespace quillary
