/*
 * Builds per-measure progress series from a patient's visit summaries, judges the change between
 * two values, and drafts a plan suggestion, with JSON writers for each result. Visits are copied
 * and stably sorted by date text, then visit number. buildSeries groups the measurements by
 * seriesKey, one point per visit. buildPlanSuggestion uses those series to sort each non-vital
 * measure into improved, worsened or levelled. It then reads frequency, duration, re-evaluation
 * and home-program wording out of the latest non-empty plan text. addDays shifts only YYYY-MM-DD
 * text and returns anything else unchanged.
 */
#include "continuity/progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/name_table.h"
#include "common/numbers.h"
#include "common/pattern.h"
#include "common/text.h"
#include "language/screening.h"

namespace quillary {
namespace {

// Maps each ChangeDirection to the name used in JSON; distinct() is checked at compile time so
// fromName can round-trip every entry.
constexpr NameTable<ChangeDirection, 4> kChangeDirectionNames{{{
    {ChangeDirection::Same, "same"},
    {ChangeDirection::Changed, "changed"},
    {ChangeDirection::Better, "better"},
    {ChangeDirection::Worse, "worse"},
}}};
static_assert(kChangeDirectionNames.distinct());

// Visit order everywhere in this file: date as text, then visit number (absent counts as 0).
std::vector<VisitSummary> sortedVisits(const std::vector<VisitSummary>& visits) {
  // The copy leaves the caller's vector untouched. Dates compare as text, so only zero-padded ISO
  // dates order chronologically. For the same date, a visit without a number sorts before visit 1,
  // and exact ties keep input order.
  std::vector<VisitSummary> sorted = visits;
  std::stable_sort(sorted.begin(), sorted.end(), [](const VisitSummary& a, const VisitSummary& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.visitNumber.value_or(0) < b.visitNumber.value_or(0);
  });
  return sorted;
}

std::size_t kindPosition(MeasurementKind kind) {
  const auto& kinds = allMeasurementKinds();
  // Index of the kind in allMeasurementKinds. A kind not in the list gives the list's size and
  // sorts after every listed kind.
  return static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
}

double roundToTenth(double value) {
  // Works on tenths: 1.26 becomes 12.6, rounds to 13, and returns 1.3.
  return roundHalfUp(value * 10) / 10;
}

// Whole numbers are written as integers so that stored and exported values read "6", not "6.0".
Json jsonNumber(double value) {
  // NaN and infinities stay doubles. The 9e15 bound keeps the cast inside long long and below
  // 2^53, where every whole double is exact. So 6.0 is written as 6, while 6.5 stays 6.5.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15) {
    return Json(static_cast<long long>(value));
  }
  return Json(value);
}

// The first group that took part in the match, as a number.
std::optional<double> firstSetGroup(const Match& match) {
  // Capture groups are numbered from 1. Each alternative of the patterns below captures its number
  // in its own group, so the first group that took part holds the number. For example, "3 times a
  // week" sets only group 2, giving 3.
  for (std::size_t i = 1; i <= match.groupCount(); ++i) {
    if (match.has(i)) return std::strtod(match.str(i).c_str(), nullptr);
  }
  return std::nullopt;
}

const Pattern& frequencyPattern() {
  static const Pattern pattern(
      R"((\d+)\s*x\s*\/\s*(?:wk|week)|(\d+)\s*(?:times|x)\s*(?:a|per)\s*week|(\d+)x weekly)",
      Pattern::kCaseless);
  return pattern;
}

const Pattern& durationPattern() {
  static const Pattern pattern(R"(x\s*(\d+)\s*(?:wks?|weeks)|for\s*(\d+)\s*weeks)",
                               Pattern::kCaseless);
  return pattern;
}

const Pattern& reevaluationPattern() {
  // Group 1 is the count and group 2 the unit; buildPlanSuggestion treats the unit as weeks or
  // visits.
  static const Pattern pattern(R"(re-?eval\w*\s*(?:in|at)?\s*(\d+)\s*(wks?|weeks|visits?))",
                               Pattern::kCaseless);
  return pattern;
}

bool hasPlanText(const VisitSummary& visit) {
  return visit.planText.has_value() && !visit.planText->empty();
}

// The date of the latest visit whose plan text matches, else the latest visit's date.
std::string latestDateMatching(const std::vector<VisitSummary>& sorted, const Pattern& pattern) {
  // Walking from the end means the latest matching visit wins. back() requires a non-empty list,
  // which buildPlanSuggestion ensures before calling.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (hasPlanText(*it) && pattern.test(*it->planText)) return it->date;
  }
  return sorted.back().date;
}

std::string withoutTrailingStrength(const std::string& label) {
  static const Pattern trailing(R"( strength$)", Pattern::kCaseless);
  // Drops only a final " strength" in any case, so "Hip abduction strength" becomes "Hip
  // abduction".
  return trailing.replaceFirst(label, "");
}

std::string homeProgramLine(const std::string& planText) {
  // Splitting at whitespace that follows a period keeps each period with its piece. "Gait
  // training. HEP reviewed: bridges, clams." gives "Review home program: bridges, clams." Only the
  // first piece that mentions the home program is used; with none, the result is empty.
  static const Pattern pieceBreak(R"((?<=\.)\s+)");
  static const Pattern homeProgram(R"(\bHEP\b|home (?:exercise|program))", Pattern::kCaseless);
  static const Pattern lead(R"(^HEP\s*(?:reviewed)?:?\s*)", Pattern::kCaseless);
  for (const std::string& piece : pieceBreak.split(planText)) {
    if (!homeProgram.test(piece)) continue;
    std::string rest = lead.replaceFirst(piece, "");
    if (!rest.empty() && rest.back() == '.') rest.pop_back();
    return "Review home program: " + rest + ".";
  }
  return {};
}

}  // namespace

std::string_view changeDirectionName(ChangeDirection dir) {
  return kChangeDirectionNames.name(dir);
}

std::optional<ChangeDirection> changeDirectionFromName(std::string_view name) {
  return kChangeDirectionNames.fromName(name);
}

std::vector<ProgressSeries> buildSeries(const std::vector<VisitSummary>& visits) {
  std::vector<ProgressSeries> series;
  for (const VisitSummary& visit : sortedVisits(visits)) {
    for (const Measurement& m : visit.measures) {
      const std::string key = seriesKey(m);
      auto found = std::find_if(series.begin(), series.end(),
                                [&](const ProgressSeries& s) { return s.key == key; });
      if (found == series.end()) {
        // A measure's own label is kept only when it is non-empty and its key is the series key.
        // Otherwise measurementLabel names it. The first measurement seen fixes the label and
        // kind.
        const bool ownLabel = !m.label.empty() && key == m.key;
        series.push_back({key, ownLabel ? m.label : measurementLabel(m), m.kind, {}});
        found = series.end() - 1;
      }
      // A visit keeps at most one point per series. When a visit lists the same key twice, the
      // later entry replaces the earlier one. Points are added in visit order.
      std::erase_if(found->points, [&](const SeriesPoint& p) { return p.visitId == visit.id; });
      found->points.push_back({visit.date, m.value, m.value2, visit.id, valueText(m)});
    }
  }
  // Labels compare case-insensitively; equal ones keep the order in which they were first seen.
  std::stable_sort(series.begin(), series.end(),
                   [](const ProgressSeries& a, const ProgressSeries& b) {
                     // Series are ordered by their kind's position in allMeasurementKinds first;
                     // labels only break ties.
                     const std::size_t ka = kindPosition(a.kind), kb = kindPosition(b.kind);
                     if (ka != kb) return ka < kb;
                     return asciiLower(a.label) < asciiLower(b.label);
                   });
  return series;
}

ValueChange compareValues(MeasurementKind kind, double earlier, double later) {
  ValueChange change;
  // Rounding before the comparison makes differences under a twentieth count as Same, for example
  // 10.02 against 10.
  change.delta = roundToTenth(later - earlier);
  if (change.delta == 0) {
    // Rounding a small negative difference can give -0.0, which equals 0 but would be written as
    // "-0".
    change.delta = 0;  // never "-0"
    change.dir = ChangeDirection::Same;
    return change;
  }
  // The threshold depends on the kind and on the size of the earlier value, so the same delta can
  // be meaningful for one value and not for another.
  change.meaningful = std::fabs(change.delta) >= meaningfulChange(kind, std::fabs(earlier));
  switch (improvementDirection(kind)) {
    case ImprovementDirection::Up:
      change.dir = change.delta > 0 ? ChangeDirection::Better : ChangeDirection::Worse;
      break;
    case ImprovementDirection::Down:
      change.dir = change.delta < 0 ? ChangeDirection::Better : ChangeDirection::Worse;
      break;
    case ImprovementDirection::None:
      change.dir = ChangeDirection::Changed;
      break;
  }
  return change;
}

PlanSuggestion buildPlanSuggestion(const std::vector<VisitSummary>& visits,
                                   const DateWriter& writeDate) {
  PlanSuggestion plan;
  if (visits.empty()) {
    plan.lines.push_back("Record a visit first.");
    return plan;
  }
  const std::vector<VisitSummary> sorted = sortedVisits(visits);
  const VisitSummary& latest = sorted.back();
  const std::vector<ProgressSeries> series = buildSeries(sorted);

  std::vector<std::string> improvements, worsenings, levelled;
  for (const ProgressSeries& s : series) {
    // Fewer than two points means there is no trend, and vital signs are left out of the trend
    // lines.
    if (s.points.size() < 2 || measurementFacts(s.kind).vital) continue;
    const SeriesPoint& first = s.points.front();
    const SeriesPoint& last = s.points.back();
    const ValueChange overall = compareValues(s.kind, first.value, last.value);
    const std::string description = s.label + " " + first.display + " to " + last.display;
    if (overall.meaningful && overall.dir == ChangeDirection::Better) {
      improvements.push_back(description);
    } else if (overall.meaningful && overall.dir == ChangeDirection::Worse) {
      worsenings.push_back(description);
    } else if (s.points.size() >= 3) {
      const SeriesPoint& a = s.points[s.points.size() - 3];
      const SeriesPoint& b = s.points[s.points.size() - 2];
      if (!compareValues(s.kind, a.value, last.value).meaningful) {
        levelled.push_back(s.label + " (" + a.display + ", " + b.display + ", " + last.display +
                           ")");
      }
    }
  }

  std::string planText;
  // The plan text comes from the latest visit that has one; with none, it stays empty and none of
  // the patterns match.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (hasPlanText(*it)) {
      planText = *it->planText;
      break;
    }
  }
  std::optional<double> perWeek, weeks;
  // "3x/wk x 6 wks" gives perWeek 3 and weeks 6. The first "x" fails the duration pattern because
  // "/" follows it, so the second "x" supplies the 6.
  if (auto m = frequencyPattern().search(planText)) perWeek = firstSetGroup(*m);
  if (auto m = durationPattern().search(planText)) weeks = firstSetGroup(*m);
  const std::optional<Match> reevaluation = reevaluationPattern().search(planText);
  const std::string frequencyText =
      perWeek ? " at " + formatNumber(*perWeek) + "x/wk" : std::string();

  // Any worsening outranks everything else. Improvement only leads when no measure has levelled
  // off.
  if (!worsenings.empty()) {
    plan.lines.push_back("Reassess before treating: " + join(worsenings, "; ") +
                         ". Consider changing the approach or re-examining.");
    plan.basis.push_back(
        "A tracked value moved the wrong way by more than a meaningful-change margin.");
  } else if (!improvements.empty() && levelled.empty()) {
    plan.lines.push_back("Continue the current plan" + frequencyText +
                         ". Progress the home program as tolerated.");
    plan.basis.push_back("Meaningful improvement: " + join(improvements, "; ") + ".");
  } else if (!levelled.empty()) {
    plan.lines.push_back("Progress has levelled off: " + join(levelled, "; ") +
                         ". Consider a re-evaluation or a change in approach.");
    plan.basis.push_back("Three visits in a row without a meaningful change.");
  } else {
    plan.lines.push_back("Continue the current plan" + frequencyText + ".");
    plan.basis.push_back(sorted.size() == 1 ? "Only one visit on record, so there is no trend yet."
                                            : "No meaningful change either way yet.");
  }

  if (reevaluation) {
    const std::string count = formatNumber(std::strtod(reevaluation->str(1).c_str(), nullptr));
    const std::string unit = asciiLower(reevaluation->group(2));
    const std::string reference = latestDateMatching(sorted, reevaluationPattern());
    const std::string writtenReference = writeDate(reference);
    if (unit.find("wk") != std::string::npos || unit.find("week") != std::string::npos) {
      // A week count becomes days after rounding. "re-eval in 4 wks" written on 2026-03-14 gives
      // 28 days, so the due date is 2026-04-11.
      const long days = 7 * std::lround(std::strtod(reevaluation->str(1).c_str(), nullptr));
      plan.lines.push_back("Re-evaluation due by " + writeDate(addDays(reference, days)) + ".");
      plan.basis.push_back("Your plan on " + writtenReference + " said re-evaluate in " + count +
                           " weeks.");
    } else {
      plan.lines.push_back("Re-evaluation due after " + count + " visits from " + writtenReference +
                           ".");
      plan.basis.push_back("Your plan on " + writtenReference +
                           " set a re-evaluation by visit count.");
    }
  }

  if (perWeek && weeks) {
    const std::string start = latestDateMatching(sorted, frequencyPattern());
    // Counts visits dated on or after the visit that set the frequency, that visit included. The
    // next visit's number is that count plus one, capped at the plan total. With 3x/wk for 4 weeks
    // and three visits since the start, the line reads "Visit 4 of 12".
    const auto since = std::count_if(sorted.begin(), sorted.end(),
                                     [&](const VisitSummary& v) { return v.date >= start; });
    const double total = *perWeek * *weeks;
    const double current = std::min(static_cast<double>(since) + 1, total);
    plan.lines.push_back("Visit " + formatNumber(current) + " of " + formatNumber(total) +
                         " in the current plan (" + formatNumber(*perWeek) + "x/wk for " +
                         formatNumber(*weeks) + " weeks).");
    plan.basis.push_back("Counted from the visit where the current frequency was set.");
  }

  std::vector<std::string> weak;
  for (const ProgressSeries& s : series) {
    // Only strength series whose last value is below 5 are listed.
    if (s.kind == MeasurementKind::Strength && !s.points.empty() && s.points.back().value < 5) {
      weak.push_back(withoutTrailingStrength(s.label) + " " + s.points.back().display);
    }
  }
  if (!weak.empty()) {
    plan.lines.push_back("Continue strengthening: " + join(weak, ", ") + ".");
    plan.basis.push_back("Strength below 5/5 at the last visit.");
  }

  std::vector<std::string> recheck;
  for (const ProgressSeries& s : series) {
    // Lists at most eight labels, taken from the first non-vital series in series order.
    if (!measurementFacts(s.kind).vital && recheck.size() < 8) recheck.push_back(s.label);
  }
  if (!recheck.empty()) plan.lines.push_back("Recheck: " + join(recheck, ", ") + ".");

  if (std::string line = homeProgramLine(planText); !line.empty()) plan.lines.push_back(line);

  // Cues come only from the latest visit's transcript. A visit without one is scanned as empty
  // text.
  for (const ScreeningCue& cue : findScreeningCues(latest.transcript.value_or(""))) {
    plan.lines.push_back("Screen: \"" + cue.phrase + "\" \u2014 " + cue.rule);
    plan.basis.push_back("Screening cue in the last dictation.");
  }
  return plan;
}

std::string addDays(const std::string& date, long dayCount) {
  static const Pattern isoDate(R"(^(\d{4})-(\d{2})-(\d{2})$)");
  const auto m = isoDate.search(date);
  // Text that is not exactly YYYY-MM-DD comes back unchanged. So does an impossible date such as
  // 2026-02-30, through the ok() check below.
  if (!m) return date;
  namespace chrono = std::chrono;
  const chrono::year_month_day start{chrono::year{std::stoi(m->str(1))},
                                     chrono::month{static_cast<unsigned>(std::stoi(m->str(2)))},
                                     chrono::day{static_cast<unsigned>(std::stoi(m->str(3)))}};
  if (!start.ok()) return date;
  // Noon UTC keeps the arithmetic clear of any day boundary.
  const auto noon = chrono::sys_days{start} + chrono::hours{12} + chrono::days{dayCount};
  // Flooring to whole days drops the added noon, leaving only the date after the shift.
  const chrono::year_month_day result{chrono::floor<chrono::days>(noon)};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(result.year()),
                static_cast<unsigned>(result.month()), static_cast<unsigned>(result.day()));
  return buffer;
}

Json toJson(const SeriesPoint& point) {
  Json json = {{"date", point.date}, {"value", jsonNumber(point.value)}};
  // value2 is written only when the point has one, so single-value points carry no null field.
  if (point.value2) json["value2"] = jsonNumber(*point.value2);
  json["visitId"] = point.visitId;
  json["display"] = point.display;
  return json;
}

Json toJson(const ProgressSeries& series) {
  Json points = Json::array();
  for (const SeriesPoint& point : series.points) points.push_back(toJson(point));
  return {{"key", series.key},
          {"label", series.label},
          {"kind", std::string(kindName(series.kind))},
          {"points", points}};
}

Json toJson(const ValueChange& change) {
  return {{"dir", std::string(changeDirectionName(change.dir))},
          {"delta", jsonNumber(change.delta)},
          {"meaningful", change.meaningful}};
}

Json toJson(const PlanSuggestion& plan) {
  return {{"lines", plan.lines}, {"basis", plan.basis}};
}

}  // namespace quillary
