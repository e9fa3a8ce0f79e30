#pragma once
// Progress across a patient's visits: one series per measured thing, comparisons against a
// meaningful-change threshold, and a suggested plan for the next visit.
//
//   std::vector<quillary::VisitSummary> visits = ...;   // finalized + imported + the open one
//   for (const quillary::ProgressSeries& s : quillary::buildSeries(visits)) { s.label; s.points; }
//   quillary::ValueChange c = quillary::compareValues(quillary::MeasurementKind::Pain, 6, 4);
//   // c.dir == ChangeDirection::Better, c.meaningful == true
//   quillary::PlanSuggestion plan = quillary::buildPlanSuggestion(
//       visits, [](const std::string& d) { return d; });  // or formatDate(d, tmpl.dateFormat)
//
// Pure: nothing here fails; no visits give no series and the line "Record a visit first.".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "language/measurement.h"

namespace quillary {

struct VisitSummary {
  std::string id;
  std::string date;  // YYYY-MM-DD
  std::optional<int> visitNumber;
  std::vector<Measurement> measures;
  std::optional<std::string> planText;    // body of the visit's first "plan" section
  std::optional<std::string> transcript;  // the visit's dictation
};

struct SeriesPoint {
  std::string date;
  double value = 0;
  std::optional<double> value2;
  std::string visitId;
  std::string display;  // valueText of the measurement ("6/10", "45°")

  bool operator==(const SeriesPoint&) const = default;
};

struct ProgressSeries {
  std::string key;
  std::string label;
  MeasurementKind kind = MeasurementKind::Pain;
  std::vector<SeriesPoint> points;

  bool operator==(const ProgressSeries&) const = default;
};

// How a value moved between two visits.
enum class ChangeDirection {
  Same,     // "same": no change at all
  Changed,  // "changed": moved, for a kind with no better direction (the vital signs)
  Better,   // "better"
  Worse,    // "worse"
};

// The sent name of a direction; none from an unknown name.
std::string_view changeDirectionName(ChangeDirection dir);
std::optional<ChangeDirection> changeDirectionFromName(std::string_view name);

struct ValueChange {
  ChangeDirection dir = ChangeDirection::Same;
  double delta = 0;
  bool meaningful = false;

  bool operator==(const ValueChange&) const = default;
};

struct PlanSuggestion {
  std::vector<std::string> lines;
  std::vector<std::string> basis;

  bool operator==(const PlanSuggestion&) const = default;
};

// Writes a YYYY-MM-DD date for display (the template's formatDate).
using DateWriter = std::function<std::string(const std::string&)>;

std::vector<ProgressSeries> buildSeries(const std::vector<VisitSummary>& visits);
ValueChange compareValues(MeasurementKind kind, double earlier, double later);
PlanSuggestion buildPlanSuggestion(const std::vector<VisitSummary>& visits,
                                   const DateWriter& writeDate);
// The calendar date `dayCount` days after a YYYY-MM-DD date (counted at noon UTC); the input
// unchanged when it is not a date.
std::string addDays(const std::string& date, long dayCount);

Json toJson(const SeriesPoint& point);
Json toJson(const ProgressSeries& series);
Json toJson(const ValueChange& change);
Json toJson(const PlanSuggestion& plan);

}  // namespace quillary
