/*
 * Tests for the progress module. Each test builds VisitSummary fixtures from the measurement
 * builders and passes them to buildPlanSuggestion, buildSeries, compareValues, addDays or the JSON
 * and name helpers, then compares the output with exact strings. Plan tests hand in a date writer;
 * isoDate returns dates unchanged, so expected lines show the stored YYYY-MM-DD form. The series
 * tests pin down ordering, one point per visit, and keeping Celsius and Fahrenheit in separate
 * series. The comparison table fixes each kind's direction and whether a change is meaningful.
 */
#include "continuity/progress.h"

#include <gtest/gtest.h>

#include "language/testing/measurement_builders.h"

namespace quillary {
namespace {

using measure::pain;
using measure::rom;
using measure::simple;
using measure::strength;

// Builds a VisitSummary in member order: id, date, number, measurements, plan text, transcript.
// Plan text and transcript default to none.
VisitSummary visit(std::string id, std::string date, int number, std::vector<Measurement> measures,
                   std::optional<std::string> planText = std::nullopt,
                   std::optional<std::string> transcript = std::nullopt) {
  // Braced initialization is positional, so the order here must follow VisitSummary's member
  // order.
  return {std::move(id),       std::move(date),     number,
          std::move(measures), std::move(planText), std::move(transcript)};
}

// An identity date writer: expected strings show dates exactly as they were stored.
std::string isoDate(const std::string& date) {
  return date;
}

// The expected outputs take 2x/wk for 6 weeks from this text, which is 12 planned visits. They
// also take a re-evaluation 6 weeks (42 days) after the plan's date.
const char* kPlan =
    "Continue care 2x/wk x 6 wks. HEP reviewed: band rows 2x12, 1x/day. Re-eval in 6 wks.";

// Three weekly visits in which every tracked value improves from the first visit to the last. Only
// the third visit carries a dictation, and its tingling mention produces the screening line.
// Strength takes both a grade string ("4", "4+") and a number (4, 4.3).
std::vector<VisitSummary> workedExampleVisits() {
  return {
      visit("v_1", "2026-03-02", 1,
            {pain(6), pain(8, "worst"), rom("cervical", "flexion", std::nullopt, 35),
             rom("cervical", "rotation", "L", 50), simple(MeasurementKind::Ndi, 30, "%"),
             strength("grip", "L", "4", 4)},
            kPlan),
      visit("v_2", "2026-03-09", 2,
            {pain(4), pain(6, "worst"), rom("cervical", "flexion", std::nullopt, 45),
             rom("cervical", "rotation", "L", 55), simple(MeasurementKind::Ndi, 22, "%"),
             strength("grip", "L", "4+", 4.3)},
            kPlan),
      visit("v_3", "2026-03-16", 3,
            {pain(4), pain(5, "worst"), rom("cervical", "flexion", std::nullopt, 46),
             rom("cervical", "rotation", "L", 58), simple(MeasurementKind::Ndi, 20, "%"),
             strength("grip", "L", "4+", 4.3)},
            kPlan, "Pt reports tingling in the left hand."),
  };
}

// The re-evaluation date is 2026-03-16 plus 42 days, which gives 2026-04-27 (AddDays checks the
// same sum). Left grip at 4+ is below 5/5, so strengthening continues. The recheck list names each
// tracked series once. Pain 6 to 4 is a change of -2, which CompareValues marks meaningful.
TEST(PlanSuggestion, WorkedExampleComesOutExactly) {
  const PlanSuggestion plan = buildPlanSuggestion(workedExampleVisits(), isoDate);
  EXPECT_EQ(
      plan.lines,
      (std::vector<std::string>{
          "Continue the current plan at 2x/wk. Progress the home program as tolerated.",
          "Re-evaluation due by 2026-04-27.",
          "Visit 2 of 12 in the current plan (2x/wk for 6 weeks).",
          "Continue strengthening: Left Grip 4+/5.",
          "Recheck: Pain, Pain (worst), Cervical Flexion, Cervical Left Rotation, Left Grip "
          "Strength, Neck Disability Index.",
          "Review home program: band rows 2x12, 1x/day.",
          "Screen: \"Pt reports tingling in the left hand.\" \u2014 Sensory symptom mentioned. "
          "Consider documenting distribution and whether it is progressive.",
      }));
  // The first basis entry joins each meaningful improvement, measured from the first visit to the
  // last. The other entries give the reason for each later line.
  EXPECT_EQ(plan.basis,
            (std::vector<std::string>{
                "Meaningful improvement: Pain 6/10 to 4/10; Pain (worst) 8/10 to 5/10; Cervical "
                "Flexion 35\u00b0 to 46\u00b0; Cervical Left Rotation 50\u00b0 to 58\u00b0; Left "
                "Grip Strength 4/5 to 4+/5; Neck Disability Index 30% to 20%.",
                "Your plan on 2026-03-16 said re-evaluate in 6 weeks.",
                "Counted from the visit where the current frequency was set.",
                "Strength below 5/5 at the last visit.",
                "Screening cue in the last dictation.",
            }));
}

// The lambda turns YYYY-MM-DD into MM/DD/YYYY by character position. Both the computed due date
// and the plan date come out reformatted, so the date arithmetic runs on ISO strings before the
// writer is applied.
TEST(PlanSuggestion, DatesGoThroughTheDateWriter) {
  const PlanSuggestion plan = buildPlanSuggestion(workedExampleVisits(), [](const std::string& d) {
    return d.substr(5, 2) + "/" + d.substr(8, 2) + "/" + d.substr(0, 4);
  });
  EXPECT_EQ(plan.lines[1], "Re-evaluation due by 04/27/2026.");
  EXPECT_EQ(plan.basis[1], "Your plan on 03/16/2026 said re-evaluate in 6 weeks.");
}

// With no visits, the only output is a prompt, and there is no basis.
TEST(PlanSuggestion, NoVisitsAsksForOne) {
  const PlanSuggestion plan = buildPlanSuggestion({}, isoDate);
  EXPECT_EQ(plan.lines, std::vector<std::string>{"Record a visit first."});
  EXPECT_TRUE(plan.basis.empty());
}

// With one visit there is no trend line, but the frequency (3x/wk from "3 times a week"), strength
// and recheck lines are still produced. No re-evaluation or visit-count line appears, because this
// plan text gives neither a duration nor a re-evaluation.
TEST(PlanSuggestion, SingleVisitHasNoTrendButKeepsTheOtherLines) {
  const PlanSuggestion plan = buildPlanSuggestion(
      {visit("v_1", "2026-03-02", 1, {pain(6), strength("grip", "R", "4-", 3.7)},
             "Treat 3 times a week. Home exercise program: chin tucks.")},
      isoDate);
  EXPECT_EQ(plan.lines, (std::vector<std::string>{
                            "Continue the current plan at 3x/wk.",
                            "Continue strengthening: Right Grip 4-/5.",
                            "Recheck: Pain, Right Grip Strength.",
                            "Review home program: Home exercise program: chin tucks.",
                        }));
  EXPECT_EQ(plan.basis, (std::vector<std::string>{
                            "Only one visit on record, so there is no trend yet.",
                            "Strength below 5/5 at the last visit.",
                        }));
}

// Each case's measurement lists become visits 1..n, dated 2026-01-0n, and only the first line and
// first basis entry are checked. In case 1, pain 3 to 7 beats the flexion gain of 40 to 60. In
// case 2, pain moves by 1 per visit, under the pain margin of 2. In case 3, pain 5 to 4 is also
// under that margin. In case 4, heart rate is only ever Changed, so it is never judged.
TEST(PlanSuggestion, FirstLineRules) {
  struct Case {
    const char* name;
    std::vector<std::vector<Measurement>> visits;
    std::string line;
    std::string basis;
  };
  const std::vector<Case> cases = {
      {"a worsening outweighs improvements",
       {{pain(3), rom("lumbar", "flexion", std::nullopt, 40)},
        {pain(7), rom("lumbar", "flexion", std::nullopt, 60)}},
       "Reassess before treating: Pain 3/10 to 7/10. Consider changing the approach or "
       "re-examining.",
       "A tracked value moved the wrong way by more than a meaningful-change margin."},
      {"improvement with a levelled-off series",
       {{pain(6), rom("lumbar", "flexion", std::nullopt, 40)},
        {pain(5), rom("lumbar", "flexion", std::nullopt, 50)},
        {pain(5), rom("lumbar", "flexion", std::nullopt, 60)}},
       "Progress has levelled off: Pain (6/10, 5/10, 5/10). Consider a re-evaluation or a change "
       "in approach.",
       "Three visits in a row without a meaningful change."},
      {"no meaningful change over two visits",
       {{pain(5)}, {pain(4)}},
       "Continue the current plan.",
       "No meaningful change either way yet."},
      {"vital signs are never judged",
       {{simple(MeasurementKind::Hr, 60, "bpm")}, {simple(MeasurementKind::Hr, 90, "bpm")}},
       "Continue the current plan.",
       "No meaningful change either way yet."},
  };
  for (const Case& c : cases) {
    std::vector<VisitSummary> visits;
    int n = 0;
    for (const auto& measures : c.visits) {
      // The date string "2026-01-0n" is a valid date only for n from 1 to 9.
      ++n;
      visits.push_back(
          visit("v_" + std::to_string(n), "2026-01-0" + std::to_string(n), n, measures));
    }
    const PlanSuggestion plan = buildPlanSuggestion(visits, isoDate);
    // Assert before indexing [0] so that empty output stops the case instead of reading out of
    // range. The case name marks which row failed.
    ASSERT_FALSE(plan.lines.empty()) << c.name;
    EXPECT_EQ(plan.lines[0], c.line) << c.name;
    ASSERT_FALSE(plan.basis.empty()) << c.name;
    EXPECT_EQ(plan.basis[0], c.basis) << c.name;
  }
}

// The blood pressure and weight readings are left out of the recheck list, which ends with pain
// alone.
TEST(PlanSuggestion, VitalSignsStayOutOfTheRecheckList) {
  const PlanSuggestion plan =
      buildPlanSuggestion({visit("v_1", "2026-01-01", 1,
                                 {simple(MeasurementKind::Bp, 120, "mmHg"),
                                  simple(MeasurementKind::Weight, 80, "kg"), pain(2)})},
                          isoDate);
  EXPECT_EQ(plan.lines.back(), "Recheck: Pain.");
}

// Every visit states a re-evaluation in 1 wk, so the latest one (2026-02-04) plus 7 days gives
// 2026-02-11.
TEST(PlanSuggestion, ReevaluationAndVisitCountVariants) {
  // Every visit repeats the frequency: the count starts again from the latest visit.
  std::vector<VisitSummary> visits;
  for (int i = 1; i <= 4; ++i) {
    visits.push_back(visit("v_" + std::to_string(i), "2026-02-0" + std::to_string(i), i, {},
                           "Plan 2x/wk for 6 weeks. Re-eval in 1 wk."));
  }
  PlanSuggestion plan = buildPlanSuggestion(visits, isoDate);
  EXPECT_EQ(plan.lines[1], "Re-evaluation due by 2026-02-11.");
  EXPECT_EQ(plan.basis[1], "Your plan on 2026-02-04 said re-evaluate in 1 weeks.");
  EXPECT_EQ(plan.lines[2], "Visit 2 of 12 in the current plan (2x/wk for 6 weeks).");

  // The frequency set two visits ago counts the visits since then; the count never passes the
  // total.
  visits = {visit("v_1", "2026-02-01", 1, {}, "3x weekly for 1 weeks. reeval at 12 visits"),
            visit("v_2", "2026-02-02", 2, {}), visit("v_3", "2026-02-03", 3, {}),
            visit("v_4", "2026-02-04", 4, {})};
  // 3x weekly for 1 week is 3 planned visits. Four visits since the frequency was set would count
  // 4, so the count is held at 3. The visit-count re-evaluation is dated from the visit whose plan
  // set it.
  plan = buildPlanSuggestion(visits, isoDate);
  EXPECT_EQ(plan.lines[1], "Re-evaluation due after 12 visits from 2026-02-01.");
  EXPECT_EQ(plan.basis[1], "Your plan on 2026-02-01 set a re-evaluation by visit count.");
  EXPECT_EQ(plan.lines[2], "Visit 3 of 3 in the current plan (3x/wk for 1 weeks).");
}

// v_b appears twice and comes before v_a. Ordering by date, then visit number, puts v_a first, and
// the duplicate yields a single point. Three series result: current pain, lumbar flexion and NDI.
TEST(Series, OrderedByKindThenLabelWithOnePointPerVisit) {
  const std::vector<VisitSummary> visits = {
      // Passed out of order and twice: visit order is date, then visit number.
      visit("v_b", "2026-01-05", 2, {simple(MeasurementKind::Ndi, 20, "%"), pain(4), pain(3)}),
      visit("v_a", "2026-01-05", 1, {rom("lumbar", "flexion", std::nullopt, 40), pain(6)}),
      visit("v_b", "2026-01-05", 2, {simple(MeasurementKind::Ndi, 20, "%"), pain(4), pain(3)}),
  };
  const std::vector<ProgressSeries> series = buildSeries(visits);
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[0].key, "pain.current");
  EXPECT_EQ(series[1].label, "Lumbar Flexion");
  EXPECT_EQ(series[2].kind, MeasurementKind::Ndi);
  ASSERT_EQ(series[0].points.size(), 2u);
  // SeriesPoint holds date, value, an optional field (empty here), visit id and display text.
  EXPECT_EQ(series[0].points[0], (SeriesPoint{"2026-01-05", 6, std::nullopt, "v_a", "6/10"}));
  // Two values with one key in one visit: the later counts.
  EXPECT_EQ(series[0].points[1].value, 3);
  EXPECT_EQ(series[0].points[1].visitId, "v_b");
  // No visits gives no series.
  EXPECT_TRUE(buildSeries({}).empty());
}

// A patient's temperatures never mix scales in one series, also when a Celsius reading was
// stored while it still carried the Fahrenheit key.
TEST(Series, CelsiusAndFahrenheitNeverShareASeries) {
  // A Celsius reading given the Fahrenheit series' key and label. It still lands in the Celsius
  // series: 38.1 from v_2 and 37.2 from v_3. The Fahrenheit series keeps 98.6 and 99.1.
  Measurement storedEarlier = simple(MeasurementKind::Temp, 38.1, "°C");
  storedEarlier.key = "temp";
  storedEarlier.label = "Temperature";
  const std::vector<VisitSummary> visits = {
      visit("v_1", "2026-01-05", 1, {simple(MeasurementKind::Temp, 98.6, "°F")}),
      visit("v_2", "2026-01-12", 2, {storedEarlier}),
      visit("v_3", "2026-01-19", 3,
            {simple(MeasurementKind::Temp, 37.2, "°C"), simple(MeasurementKind::Temp, 99.1, "°F")}),
  };
  const std::vector<ProgressSeries> series = buildSeries(visits);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].key, "temp");
  EXPECT_EQ(series[0].label, "Temperature");
  ASSERT_EQ(series[0].points.size(), 2u);
  EXPECT_EQ(series[0].points[1].display, "99.1 °F");
  EXPECT_EQ(series[1].key, "temp.celsius");
  EXPECT_EQ(series[1].label, "Temperature (°C)");
  ASSERT_EQ(series[1].points.size(), 2u);
  EXPECT_EQ(series[1].points[0].value, 38.1);
  EXPECT_EQ(series[1].points[1].display, "37.2 °C");
}

// Labels are compared ignoring case, so "Lumbar Extension" sorts before "lumbar flexion" ('e'
// before 'f').
TEST(Series, LabelsCompareWithoutCase) {
  Measurement lower = rom("lumbar", "flexion", std::nullopt, 40);
  lower.label = "lumbar flexion";
  lower.key = "rom.x";
  Measurement upper = rom("lumbar", "extension", std::nullopt, 20);
  upper.label = "Lumbar Extension";
  const auto series = buildSeries({visit("v_1", "2026-01-01", 1, {lower, upper})});
  EXPECT_EQ(series[0].label, "Lumbar Extension");
  EXPECT_EQ(series[1].label, "lumbar flexion");
}

// The table fixes these thresholds. Pain is meaningful at 2 but not 1. Strength is meaningful at
// 0.3. Distance is meaningful at 60 but not 59. NDI is meaningful at 7.5. Girth rising is Worse,
// and meaningful at 2. Heart rate and blood pressure only ever report Changed. Equal values give
// Same and are not meaningful.
TEST(CompareValues, ThresholdsAndDirections) {
  struct Case {
    MeasurementKind kind;
    double earlier, later;
    ValueChange expected;
  };
  const std::vector<Case> cases = {
      {MeasurementKind::Pain, 6, 4, {ChangeDirection::Better, -2, true}},
      {MeasurementKind::Pain, 5, 4, {ChangeDirection::Better, -1, false}},
      {MeasurementKind::Rom, 60, 65, {ChangeDirection::Better, 5, false}},
      {MeasurementKind::Rom, 60, 66, {ChangeDirection::Better, 6, true}},
      {MeasurementKind::Strength, 4.3, 4, {ChangeDirection::Worse, -0.3, true}},
      {MeasurementKind::Strength, 4, 4.3, {ChangeDirection::Better, 0.3, true}},
      {MeasurementKind::Hr, 76, 72, {ChangeDirection::Changed, -4, true}},
      {MeasurementKind::Bp, 132, 126, {ChangeDirection::Changed, -6, false}},
      {MeasurementKind::Distance, 600, 659, {ChangeDirection::Better, 59, false}},
      {MeasurementKind::Distance, 600, 660, {ChangeDirection::Better, 60, true}},
      {MeasurementKind::Ndi, 30, 22.5, {ChangeDirection::Better, -7.5, true}},
      {MeasurementKind::Girth, 40, 41, {ChangeDirection::Worse, 1, false}},
      {MeasurementKind::Girth, 40, 42, {ChangeDirection::Worse, 2, true}},
      {MeasurementKind::Odi, 20, 20, {ChangeDirection::Same, 0, false}},
      {MeasurementKind::Temp, 98.6, 98.6, {ChangeDirection::Same, 0, false}},
      {MeasurementKind::Rom, -5, 0, {ChangeDirection::Better, 5, true}},
  };
  // The message shows the kind name and both values, so a failing row can be found.
  for (const Case& c : cases) {
    EXPECT_EQ(compareValues(c.kind, c.earlier, c.later), c.expected)
        << kindName(c.kind) << " " << c.earlier << " -> " << c.later;
  }
}

// 2026-03-16 plus 42 days is the 15 days left in March plus 27, giving 2026-04-27. Text that is
// not a date, including the impossible 2026-02-30, comes back unchanged.
TEST(AddDays, CalendarArithmetic) {
  EXPECT_EQ(addDays("2026-03-16", 42), "2026-04-27");
  EXPECT_EQ(addDays("2028-02-28", 1), "2028-02-29");
  EXPECT_EQ(addDays("2026-12-31", 1), "2027-01-01");
  EXPECT_EQ(addDays("2026-03-01", -1), "2026-02-28");
  EXPECT_EQ(addDays("not a date", 3), "not a date");
  EXPECT_EQ(addDays("2026-02-30", 3), "2026-02-30");
}

// Fields come out in record order. A point whose optional field is empty omits it from the JSON.
TEST(ProgressJson, FieldsInRecordOrder) {
  const auto series =
      buildSeries({visit("v_1", "2026-01-01", 1, {rom("lumbar", "flexion", std::nullopt, 40)})});
  EXPECT_EQ(
      toJson(series[0]).dump(),
      R"({"key":"rom.lumbar.flexion","label":"Lumbar Flexion","kind":"rom","points":[{"date":"2026-01-01","value":40,"visitId":"v_1","display":"40°"}]})");
  EXPECT_EQ(toJson(compareValues(MeasurementKind::Strength, 4, 4.3)).dump(),
            R"({"dir":"better","delta":0.3,"meaningful":true})");
  // Each direction name maps to its value and back. Name lookup is case-sensitive, so "Better"
  // finds nothing.
  for (const auto& [dir, name] :
       {std::pair{ChangeDirection::Same, "same"}, std::pair{ChangeDirection::Changed, "changed"},
        std::pair{ChangeDirection::Better, "better"}, std::pair{ChangeDirection::Worse, "worse"}}) {
    EXPECT_EQ(changeDirectionName(dir), name);
    EXPECT_EQ(changeDirectionFromName(name), dir) << name;
  }
  EXPECT_EQ(changeDirectionFromName("Better"), std::nullopt);
}

}  // namespace
}  // namespace quillary
