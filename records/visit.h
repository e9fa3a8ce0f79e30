#pragma once
// A visit note as stored in the `visits` store, with its sections and its next-visit plan.
//
//   quillary::Visit visit{.id = quillary::newId("v_"), .patientId = patient.id,
//                         .date = "2026-09-21", .visitNumber = 1};
//   db.put(quillary::kVisitsStore, visit.toJson());
//   auto back = quillary::Visit::fromJson(*db.get(quillary::kVisitsStore, visit.id));
//
// toJson writes the fields in the order of their table, states by their names; optional fields
// that are absent are left out. Measurements are stored in their own record form (measurementToJson). fromJson reads what
// toJson wrote (a missing field reads as its empty value, a measurement that cannot be read is
// dropped) and throws Json::exception when a field has the wrong type. A visit status it does not
// know reads as imported, so such a note is never opened for change; an unknown source reads as
// dictated and an unknown plan status as a draft.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "format/section_role.h"
#include "language/measurement.h"

namespace quillary {

// Where a note is in its life: written and edited while a draft, then sealed by finalizing; an
// imported note arrives sealed.
enum class VisitStatus { Draft, Finalized, Imported };
// How the note was written: dictated here, or read from an imported file.
enum class VisitSource { Dictated, Imported };
// A suggested plan is a draft until the clinician approves it; then its text is kept.
enum class PlanStatus { Draft, Approved };

// "draft", "finalized", "imported": the stored and sent names.
std::string_view visitStatusName(VisitStatus status);
std::optional<VisitStatus> visitStatusFromName(std::string_view name);
// "dictated", "imported".
std::string_view visitSourceName(VisitSource source);
std::optional<VisitSource> visitSourceFromName(std::string_view name);
// "draft", "approved".
std::string_view planStatusName(PlanStatus status);
std::optional<PlanStatus> planStatusFromName(std::string_view name);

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
  PlanStatus status = PlanStatus::Draft;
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
  VisitStatus status = VisitStatus::Draft;
  VisitSource source = VisitSource::Dictated;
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
