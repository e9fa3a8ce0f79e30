// Extraction on the language clinicians actually use: goals and orders that are not today's
// values, qualifiers and motions bound to their own numbers, and values said without repeating
// the measure. Each table holds the cases that must be read and the look-alikes that must not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/numbers.h"
#include "language/extract.h"
#include "language/goal_statements.h"
#include "language/normalise.h"
#include "language/phrasing.h"

namespace quillary {
namespace {

// "key = value" for each measurement found, in order.
std::vector<std::string> read(std::string_view text) {
  std::vector<std::string> out;
  for (const Measurement& m : extractMeasurements(text)) {
    std::string v = formatNumber(m.value);
    if (m.value2) v += "/" + formatNumber(*m.value2);
    if (m.kind == MeasurementKind::Temp || m.kind == MeasurementKind::Weight) v += " " + m.unit;
    out.push_back(m.key + " = " + v);
  }
  return out;
}

// The same for a dictation, cleaned up and read sentence by sentence as the composer does.
std::vector<std::string> readSpoken(std::string_view dictation) {
  std::vector<std::string> out;
  for (const std::string& sentence : normaliseDictation(dictation)) {
    for (std::string& r : read(sentence)) out.push_back(std::move(r));
  }
  return out;
}

struct Case {
  const char* text;
  std::vector<std::string> expected;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

using V = std::vector<std::string>;

TEST(ExtractLanguage, GoalsAreNotTodaysValues) {
  expectAll({
      {"Goal: pain 2/10 within four weeks", {}},
      // A goal's range with today's progress in brackets gives today's value only.
      {"STG 2: Hip flexion AROM ≥ 100° — MET (today 104°)", {"rom.hip.flexion = 104"}},
      {"LTG: knee flexion 120° (currently 105°)", {"rom.knee.flexion = 105"}},
      {"Goal: knee flexion 120° in 6 weeks (today 3 weeks post-op)", {}},
      {"Pain 5/10 today. Goal: pain 2/10 within 4 weeks.", {"pain.current = 5"}},
      {"Pt will report pain no higher than 3/10 with ADLs.", {}},
      {"PT 2x/week for 6 weeks to achieve knee flexion of 120 degrees.", {}},
      {"The plan is to ambulate 150 feet with a cane.", {}},
      {"STG/LTG: knee flex 120° in 2 wks / 135° in 6 wks", {}},
      {"Expected outcome: quads 5/5 and full squat.", {}},
      {"LTG (6 wks): R knee flexion 120 deg, extension 0 deg; ambulate 500 ft without AD", {}},
      // Values before the cue are today's.
      {"Knee flexion 110°, goal 130°.", {"rom.knee.flexion = 110"}},
      // A goal statement ends with its sentence or line.
      {"Goal is knee flexion of 120 degrees. Knee flexion today 95 degrees.",
       {"rom.knee.flexion = 95"}},
      {"Goals: pain 0/10, quads 5/5\nO: quads 4/5", {"strength.quadriceps = 4"}},
      // A cue inside a word, a past achievement and the exam section are no goals.
      {"Pt is a goalkeeper, knee flexion 120 degrees.", {"rom.knee.flexion = 120"}},
      {"She was able to achieve knee flexion of 120 degrees.", {"rom.knee.flexion = 120"}},
      {"Objective: knee flexion 100 degrees", {"rom.knee.flexion = 100"}},
      {"Targeted soft tissue to the quads, pain 3/10.", {"pain.current = 3"}},
      // A protocol's next step is a target; progress made, or the noun, is none.
      {"Next phase at wk 4 per protocol: progress flexion to 110°.", {}},
      {"Flexion 85°. Advance ROM as tolerated to 120 deg.", {"rom.unspecified.flexion = 85"}},
      {"Progress hip abduction to about 35 degrees next week", {}},
      {"Progressed to phase 2; knee flexion 110° today.", {"rom.knee.flexion = 110"}},
      {"Good progress to date, knee flexion 110°", {"rom.knee.flexion = 110"}},
      {"Progress note: knee flexion 110°", {"rom.knee.flexion = 110"}},
      // Criteria for a return to sport or a discharge are targets.
      {"RTS criteria: HHD LSI >= 90%, pain 0/10 w/ max sprint, knee flexion 130°.", {}},
      {"Pain 2/10. Return to sport criteria: pain 0/10 with cutting.", {"pain.current = 2"}},
      {"Criteria for return to play: quads 5/5, hop test LSI 90%.", {}},
      {"DC criteria: ambulate 500 ft independently.", {}},
      {"D/C criteria - pain 1/10 with ADLs", {}},
      {"RTP criteria: hop test LSI > 90%, pain 0/10 with cutting.", {}},
      {"RTW criteria - lift 50 lb floor to waist, pain 2/10 or less", {}},
      // Other criteria are findings, and the cue ends with its sentence.
      {"Meets criteria for BPPV, pain 3/10.", {"pain.current = 3"}},
      {"RTS criteria reviewed with pt. Knee flexion 120°.", {"rom.knee.flexion = 120"}},
      {"Discharged criteria unclear; ambulated 300 ft.", {"distance.walking distance = 300"}},
  });
}

// Hopes, wishes, expectations and milestones say where the patient should get to, however a
// clinician words them; a value said before them, and the same words in other senses, stay.
TEST(ExtractLanguage, HopesExpectationsAndMilestonesAreTargets) {
  expectAll({
      {"Pt's expectations: able to lift grandchild, pain no more than 3/10.", {}},
      {"Wants to get back to running 5 km with pain under 2/10.", {}},
      {"Hoping for knee flexion of 120 by the end of the month.", {}},
      {"By discharge knee flexion 0-125 deg.", {}},
      {"We anticipate lumbar flexion 60 degrees within 6 visits.", {}},
      {"Milestone 2: ambulate 300 ft without AD.", {}},
      {"Pt hopes to get pain down to a 2/10.", {}},
      {"Anticipated ROM: shoulder flexion 160 by wk 8.", {}},
      {"He'd like his pain at a 1 out of 10 by the wedding.", {}},
      {"Mrs. Jones wants her pain to be around a 2 before her trip.", {}},
      {"We are working towards 120 degrees of flexion.", {}},
      {"Desired outcome: cervical rotation 80 degrees each way.", {}},
      {"Pt would love to get back to golf, pain < 2/10 with swing.", {}},
      {"The plan is to get her to 110 degrees of knee flexion by next week.", {}},
      {"Prognosis good for pain 0-2/10 in 6 weeks.", {}},
      {"Current pain 4/10; expected to improve to 1/10.", {"pain.current = 4"}},
      {"Knee flexion 105, aiming for 120 next visit.", {"rom.knee.flexion = 105"}},
      {"I should like her to reach at least 150 degrees of flexion before discharge.", {}},
      {"We would like him to get to 4+/5 in the quads.", {}},
      {"She would like to go back to tennis; shoulder flexion 150 today.",
       {"rom.shoulder.flexion = 150"}},
      {"Shoulder flexion 150°, should reach full in 2 wks.", {"rom.shoulder.flexion = 150"}},
      // The same words in other senses are no targets.
      {"Pain 3/10, better than expected.", {"pain.current = 3"}},
      {"As expected, knee flexion 110° today.", {"rom.knee.flexion = 110"}},
      {"Pt hopes the injection helped; pain 4/10.", {"pain.current = 4"}},
      {"Pt was working on stairs, pain 5/10.", {"pain.current = 5"}},
      {"Plan is to continue HEP; pain 4/10 today.", {"pain.current = 4"}},
      {"Pain 3/10 at discharge.", {"pain.current = 3"}},
      // The patient's own aims and what the plan means to change.
      {"Our aim: cervical rotation 70° bilat.", {}},
      {"Looking to get her knee flexion to 125 before ski season.", {}},
      {"Expect pt to tolerate 45 min standing with pain no greater than 2/10.", {}},
      {"Within 6 visits: pain ≤ 2/10, ODI < 20%.", {}},
      {"Pt will be I with HEP and report pain 1/10 by d/c.", {}},
      {"Pt to report pain 3/10 or less with ADLs in 2 weeks.", {}},
      {"Should be able to hit 130 degrees of flexion by week 8.", {}},
      {"Pt eager to get back to lifting 50 lb with pain under 3/10.", {}},
      {"Objective of care: restore hip IR to 35 deg.", {}},
      {"Pt desires to return to golf pain free, 0/10.", {}},
      {"Projected outcome: NDI 10%.", {}},
      {"Rehab potential good for shoulder flexion 160.", {}},
      {"Want to see pain at 2/10 next week.", {}},
      {"Goal: pain 2/10, 4 weeks from now.", {}},
      // A clause said of now ends the statement; the same words in other senses stay.
      {"Goal of pain 2/10 was met, pain today 1/10.", {"pain.current = 1"}},
      {"Pt is looking to get back to the gym; knee flexion 120 deg today.",
       {"rom.knee.flexion = 120"}},
      {"Expect some soreness after treatment, pain 3/10 today.", {"pain.current = 3"}},
      {"The patient to return in 1 week, knee flexion 118 deg.", {"rom.knee.flexion = 118"}},
      {"Predicted max HR 160, HR 120 during exercise.", {"hr = 120"}},
      {"Knee flexion improved to 115 deg.", {"rom.knee.flexion = 115"}},
      {"Objective: pain 4/10, flexion 110 deg.",
       {"pain.current = 4", "rom.unspecified.flexion = 110"}},
  });
}

// Precautions and restrictions order what the patient may do; they are no findings.
// A goal's progress said in brackets as now is today's value; the goal itself is not.
TEST(ExtractLanguage, AGoalsProgressSaidAsNowIsTodays) {
  expectAll({
      {"Goals:\nSTG 1: Pain ≤ 3/10 with ambulation — MET (currently 2/10)", {"pain.current = 2"}},
      {"Goal: pain 2/10 within four weeks (currently 5/10)", {"pain.current = 5"}},
      {"Goal: pain 2/10 within four weeks (now 3 weeks left)", {}},
      {"Goal: pain 2/10 within four weeks (was 5/10)", {}},
  });
}

TEST(ExtractLanguage, PrecautionsAndRestrictionsAreNotFindings) {
  expectAll({
      {"Precautions per surgeon protocol: no active hip flexion > 90°, ER limited to 20° x 3 "
       "wks, no abduction past 30°.\nPROM L hip: flexion 85°, ER 15°.",
       {"rom.hip.flexion.L = 85", "rom.hip.external rotation.L = 15"}},
      {"ROM restrictions: flexion 90, abduction 45\nShoulder flexion 80°",
       {"rom.shoulder.flexion = 80"}},
      {"PRECAUTIONS\n- no knee flexion past 90°\n- WBAT\n\nKnee flexion 75°",
       {"rom.knee.flexion = 75"}},
      // Without a label, a limit for a while or beyond a number is an order.
      {"Shoulder ER limited to 30° x 6 wks", {}},
      {"Knee flexion limited to 90 degrees until week 6", {}},
      {"Hip flexion limited to 90° for the first 6 weeks", {}},
      {"No lumbar flexion beyond 40 degrees", {}},
      // A range limited today is a finding; so is a value after the restriction.
      {"No hip flexion > 90°; hip flexion today 80°", {"rom.hip.flexion = 80"}},
      {"ER 15° (limited per protocol)", {"rom.unspecified.external rotation = 15"}},
      {"Hip precautions reviewed. Hip flexion 95°.", {"rom.hip.flexion = 95"}},
      {"No pain today, knee flexion 120 degrees", {"rom.knee.flexion = 120"}},
  });
}

// A value its own words date to an earlier visit would enter today's trend as today's.
TEST(ExtractLanguage, ValuesOfAnEarlierVisitAreNotTodays) {
  expectAll({
      {"Temperature was 99.1 at the surgeon's office last week", {}},
      {"NDI 22% today, NDI 44% at IE", {"ndi = 22"}},
      {"Pain 4/10 at initial eval, now 2/10", {"pain.current = 2"}},
      {"Pain 8/10 yesterday, 4/10 today", {"pain.current = 4"}},
      {"Initially 6/10 pain, today 3/10 pain", {"pain.current = 3"}},
      {"Initial: pain 8/10, ODI 52%.\nToday: pain 3/10, ODI 24%.",
       {"pain.current = 3", "odi = 24"}},
      {"Last visit: pain 6/10; today: pain 3/10", {"pain.current = 3"}},
      {"L knee AROM: ext -2°, flex 118° (IE: ext -15°, flex 78°).",
       {"rom.knee.extension.L = -2", "rom.knee.flexion.L = 118"}},
      {"her pain is about a 3/10 now compared to a 6 when we started", {"pain.current = 3"}},
      {"Post-tx: pain w/ resisted wrist ext 4/10 (from 6/10).", {"pain.with activity = 4"}},
      {"Pain 4/10, improved from 8/10", {"pain.current = 4"}},
      {"Lumbar flexion 40° → 65° since IE.", {"rom.lumbar.flexion = 65"}},
      {"Pain 7/10 → 3/10 after treatment", {"pain.current = 7", "pain.current = 3"}},
      // A comparison with then, "i.e." and an intake form's own values stay today's.
      {"Pain 3/10, worse than last week", {"pain.current = 3"}},
      {"Knee flexion 120 degrees, up from last visit", {"rom.knee.flexion = 120"}},
      {"Knee flexion 90 degrees, i.e. limited", {"rom.knee.flexion = 90"}},
      {"Intake: BP 120/80, HR 72", {"bp = 120/80", "hr = 72"}},
      // Then said ahead of the earlier value it dates, after today's.
      {"ODI 22% today, at the first visit it was 40%", {"odi = 22"}},
      {"Pain 3/10, at IE it was 7/10", {"pain.current = 3"}},
      {"Pain 6/10 at the first visit, now 2/10", {"pain.current = 2"}},
      {"First visit: pain 6/10, ODI 40%", {"pain.current = 6", "odi = 40"}},
      // An earlier day: a weekday or the weekend after the value. The worst or best of those
      // days is told today, and stays.
      {"pain today she says is a 5 and it was a 7 on Monday", {"pain.current = 5"}},
      {"Pain 6/10 over the weekend, 3/10 now", {"pain.current = 3"}},
      {"She says pain is about a 3/10 this morning, worst was 6 yesterday after she tried to jog.",
       {"pain.current = 3", "pain.worst = 6"}},
      {"worst 8/10 last visit", {}},
      // Then said after a comma and before a number dates that number, not the one before it.
      {"Weight today 170 lbs, last visit 175 lbs", {"weight = 170 lb"}},
      {"Pain 3/10, yesterday 6/10", {"pain.current = 3"}},
      {"ODI 22%, last visit 40%", {"odi = 22"}},
      {"Pain 6/10, last visit", {}},
  });
}

// A value said as it was, followed in its sentence by what it is now, is no value of now.
TEST(ExtractLanguage, AValueSaidAsItWasBeforeWhatItIsNow) {
  expectAll({
      {"ODI was 40%, now 28%", {"odi = 28"}},
      {"ODI was 40%, now it's 28%", {"odi = 28"}},
      {"Pain was 6/10, now 3/10", {"pain.current = 3"}},
      {"Knee flexion was 90, now 115 degrees", {"rom.knee.flexion = 115"}},
      {"weight was 180, now 175", {}},
      // Said in the past tense of today, or followed by another measure or by no number.
      {"Pain was 6/10 today", {"pain.current = 6"}},
      {"pain was 5/10 and she is now doing her exercises", {"pain.current = 5"}},
      {"Pain was 6/10, today knee flexion 120 degrees",
       {"pain.current = 6", "rom.knee.flexion = 120"}},
      {"BP was 130/80, HR now 70", {"bp = 130/80", "hr = 70"}},
      // Now said right after a value, with the time that value was taken: the value of now is
      // the measure's, and the first is of then.
      {"Knee flexion 95 at 3 weeks post-op, now 120.", {"rom.knee.flexion = 120"}},
      {"pain 4/10, today 2/10", {"pain.current = 2"}},
      {"ODI 40% last visit, today 28%", {"odi = 28"}},
      {"ODI today 28%, 40% at evaluation", {"odi = 28"}},
      {"ODI 30% at this evaluation", {"odi = 30"}},
      {"knee flexion 90 at evaluation, today 110", {"rom.knee.flexion = 110"}},
      // A count or a time after "today", or a circumstance of the first value, replaces nothing.
      {"pain 4/10, today 40 minutes of exercise", {"pain.current = 4"}},
      {"knee flexion 110, today 2 sets of 10", {"rom.knee.flexion = 110"}},
      {"Pain 4/10 with walking, today 2/10", {"pain.with activity = 4", "pain.current = 2"}},
  });
}

TEST(ExtractLanguage, GoalSectionsRunToTheNextHeadingOrBlankLine) {
  expectAll({
      {"GOALS\nShort term (3 weeks):\n1. Pain 0-1/10 with overhead activity.\n2. L shoulder "
       "flexion 140°.\nLong term (8 weeks):\n1. Shoulder flexion 170°, ER 80°.\nRehab potential: "
       "good.\nPain 4/10 today.",
       {"pain.current = 4"}},
      {"Short term goals (2 weeks):\n- quads 4+/5\n- ambulate 300 ft\n\nquads 4/5 today",
       {"strength.quadriceps = 4"}},
      {"Goals:\nSTG: knee flexion 105 deg\nP: 3x/wk. Knee flexion 95 deg today.",
       {"rom.knee.flexion = 95"}},
  });
  // The spans themselves: the heading's section, and a sentence's rest.
  const std::string note = "Pain 5/10.\nGoals:\n1. Pain 2/10\n\nPlan: see Tuesday.";
  const auto spans = goalStatements(note);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(note.substr(spans[0].start, spans[0].end - spans[0].start), "Goals:\n1. Pain 2/10");
}

TEST(ExtractLanguage, OrdersAndPrescriptionsAreNotScores) {
  expectAll({
      {"Tramadol 50 mg 1 tab q.6 h. p.r.n. pain, 3 refills", {}},
      {"Tylenol as needed for pain 2 times a day", {}},
      {"Hydrocodone/APAP 5/325 mg q4-6h prn pain\n4. Gabapentin 300 mg PO TID", {}},
      {"Naproxen 500 mg BID prn pain\nPain 6/10 at rest", {"pain.current = 6"}},
      {"Low back pain, Norco 5/10 mg at night", {}},
      {"Wrist extensors 4/5 L with pain, 5/5 R",
       {"strength.wrist extensor.L = 4", "strength.wrist extensor.R = 5"}},
      {"night pain 2-3 nights/wk", {}},
      // Scores that stand on their own are still read.
      // Counts of nights or episodes are no score, a range of them neither.
      {"Pain 3/10 sitting; night pain 2-3 nights/wk.", {"pain.current = 3"}},
      {"night pain 2 per week", {}},
      {"Pain 4 today, ibuprofen 400 mg for pain", {"pain.current = 4"}},
      {"pain: 3, sleeping better", {"pain.current = 3"}},
  });
}

// A heart rate or saturation to reach, keep to or stay under is an exercise prescription or a
// limit: none is a rate measured today.
TEST(ExtractLanguage, ARateToReachOrKeepToIsNoMeasuredRate) {
  expectAll({
      {"HR threshold set at 135 bpm for home aerobic program (20 min bike, 5x/wk).", {}},
      {"Target HR 110-130 for stationary bike.", {}},
      {"Keep HR below 120 with exercise", {}},
      {"keep heart rate under 130 during walking program", {}},
      {"HR max 150 per cardiology", {}},
      {"HR not to exceed 140 bpm", {}},
      {"HR range 110-130 for cardio", {}},
      {"Exercise at threshold of 128 bpm, 20 min", {}},
      {"Stop if pulse exceeds 120", {}},
      {"Maintain SpO2 above 90% with activity", {}},
      {"Age-predicted max HR 174", {}},
      {"Training HR zone 115-135 bpm", {}},
      {"HR 120 max during intervals", {}},
      // The rate measured beside the limit is read; a limit said after it is not.
      {"Resting HR 68, target HR 110-130 for bike", {"hr = 68"}},
      {"HR 72 at rest; keep HR < 120", {"hr = 72"}},
      {"Pulse 80, keep below 120 with exercise", {"hr = 80"}},
      {"HR 76; not to exceed 130", {"hr = 76"}},
      {"HR 96 after stairs, below threshold", {"hr = 96"}},
      {"BCTT: reached 150 bpm at 16 min; HR threshold set at 135 bpm", {"hr = 150"}},
      {"SpO2 97% RA, goal > 92%", {"spo2 = 97"}},
      {"Heart rate after the walk 104, within limits", {"hr = 104"}},
      {"HR 78 pre, 104 post", {"hr = 78", "hr = 104"}},
  });
}

TEST(ExtractLanguage, AQualifierAfterAScoreBelongsToThatScore) {
  expectAll({
      {"5/10 for average pain, 9/10 for worst pain and 2/10 for least pain",
       {"pain.average = 5", "pain.worst = 9", "pain.best = 2"}},
      {"Pt reports 3/10 for her current pain and 7/10 for her worst pain.",
       {"pain.current = 3", "pain.worst = 7"}},
      {"She rates it 5/10 on average, 9/10 at worst, and best is about 2.",
       {"pain.average = 5", "pain.worst = 9", "pain.best = 2"}},
      // A qualifier before the next score stays with it.
      {"pain 4/10, worst 8", {"pain.current = 4", "pain.worst = 8"}},
      {"pain is 6/10 today, worst was 8", {"pain.current = 6", "pain.worst = 8"}},
      // A bare qualifier word right after the score.
      {"NPRS 5/10 today, 7/10 worst (end of workday), 2/10 best.",
       {"pain.current = 5", "pain.worst = 7", "pain.best = 2"}},
      {"Pain: 1/10 average, 4/10 worst after long walks", {"pain.average = 1", "pain.worst = 4"}},
      {"Neck 4/10 avg this wk, 7/10 worst w/ computer work.",
       {"pain.average = 4", "pain.worst = 7"}},
      {"VAS 2/10 at rest, 6/10 w/ activity (hammering), avg 3/10 over past wk.",
       {"pain.current = 2", "pain.with activity = 6", "pain.average = 3"}},
      // A qualifier in its own words earlier in the sentence, with no number between.
      {"R heel pain x 3 mo. Worst with first steps in the AM (8/10), eases to 3/10 after 10 min.",
       {"pain.worst = 8", "pain.current = 3"}},
      {"neck pain worst at end of day, 5/10.", {"pain.worst = 5"}},
      {"Pain right now is 3/10, at night it's the worst, about a 7, and ice helps",
       {"pain.current = 3", "pain.worst = 7"}},
      {"Rates it a 5/10 right now, at its worst maybe an 8 when he's been looking over his "
       "shoulder a lot, and at best a 2 first thing in the morning.",
       {"pain.current = 5", "pain.worst = 8", "pain.best = 2"}},
      {"pain is a 3, the worst it gets is a 6 at night", {"pain.current = 3", "pain.worst = 6"}},
      {"average pain is about a 4 this week", {"pain.average = 4"}},
      {"she says on average her pain is about a 3/10 now", {"pain.average = 3"}},
      {"At worst, pain 7/10; now pain 2/10", {"pain.worst = 7", "pain.current = 2"}},
      {"pain is a 3 day history", {}},
      {"Average pain over the week she puts at 2, and the worst was 5",
       {"pain.average = 2", "pain.worst = 5"}},
      {"Worst pain over the last 3 weeks was with stairs", {}},
      // A qualifier that is not the score's: cancelled by "now", a number between, another
      // sentence, a word that only begins like it, no sign of pain, a count after the number.
      {"Pain worst in the morning, currently 4/10", {"pain.current = 4"}},
      {"Pain is best described as aching, 4/10", {"pain.current = 4"}},
      {"Pain worst after 2 hours of driving, 4/10 now", {"pain.current = 4"}},
      {"Pain was worst last week. Today pain 3/10", {"pain.current = 3"}},
      {"Pain 7/10 worsening with stairs", {"pain.current = 7"}},
      {"Stiffness 6/10 worst in the morning", {}},
      {"Pain 3/10, at worst a 2 hour drive is too much", {"pain.current = 3"}},
      {"Knee 4/5, best 5 reps", {}},
      {"Back pain, Tylenol helps, at worst 2 tabs a day", {}},
      // A qualifier word that opens the next score's words is not this score's.
      {"pain 3/10, worst 6/10", {"pain.current = 3", "pain.worst = 6"}},
      {"pain 3/10 best 1", {"pain.current = 3", "pain.best = 1"}},
      // A qualifier opening the next line is that line's.
      {"NPRS 8/10\n\nCurrent pain 2/10", {"pain.current = 8", "pain.current = 2"}},
      // An activity said after the score: with activity; other circumstances stay current.
      {"Pt rates pain 5/10 with walking in boot", {"pain.with activity = 5"}},
      {"Pain 6/10 w/ stairs, 2/10 at rest", {"pain.with activity = 6", "pain.current = 2"}},
      {"Pain 4/10 with numbness into the hand", {"pain.current = 4"}},
      {"Pain 4/10 with ice", {"pain.current = 4"}},
      // A qualifier in brackets after the score, with the time it covers; "max" is the worst.
      {"Pain: 4/10 (avg past wk), 7/10 max w/ lifting kettle.",
       {"pain.average = 4", "pain.worst = 7"}},
      {"Pain Scale (Worst, last 7 days): 6/10", {"pain.worst = 6"}},
      {"pain 3/10 (worst, last 24 h)", {"pain.worst = 3"}},
      {"Pain 6/10 (L knee)", {"pain.current = 6"}},
      // The activity said before a further score.
      {"Pain I'd say is maybe a 4/10 at rest, with activity roughly a 6.",
       {"pain.current = 4", "pain.with activity = 6"}},
      {"pain 3/10, with 2 sets of 10", {"pain.current = 3"}},
  });
}

// Either end of a range of scores would put a value in the trend the patient never gave.
// The highest a pain gets is its worst (with activity when the activity is said), never its
// score of now; a rise over time and the least it gets keep their own reading.
TEST(ExtractLanguage, TheHighestAPainReachesIsItsWorst) {
  expectAll({
      {"pain goes up to 7/10 by evening", {"pain.worst = 7"}},
      {"Pain 4/10, peaks at 8/10", {"pain.current = 4", "pain.worst = 8"}},
      {"pain can reach 9/10 at night", {"pain.worst = 9"}},
      {"Neck pain 2/10, can get to 8/10 at the end of a work day",
       {"pain.current = 2", "pain.worst = 8"}},
      {"pain is 3, gets up to 7", {"pain.current = 3", "pain.worst = 7"}},
      {"Pain 2/10 at rest, up to 6/10 with stairs", {"pain.current = 2", "pain.with activity = 6"}},
      {"pain is 3/10 and it gets up to 8/10 going down stairs",
       {"pain.current = 3", "pain.with activity = 8"}},
      // Another worst already read: the peak is still no score of now.
      {"Pain 5/10, worst 9/10, can reach 8/10 at night", {"pain.current = 5", "pain.worst = 9"}},
      {"pain increased to 6/10 since last week", {"pain.current = 6"}},
      {"at best it gets to 2/10, pain wise", {"pain.best = 2"}},
      {"Pain 3/10, reaches 2 shelves up", {"pain.current = 3"}},
      {"pain is about a 3, and can get up to 7 or 8 by the end of the day", {"pain.current = 3"}},
      {"pain 3/10, can get up to 7-8/10 with lifting", {"pain.current = 3"}},
      {"Knee gets up to 90 degrees", {}},
  });
}

TEST(ExtractLanguage, ARangeOfScoresIsNoSingleScore) {
  expectAll({
      {"pain ranges 2-6/10 depending on activity", {}},
      {"Pain 2 to 4/10 today", {}},
      {"LBP 3 - 5/10", {}},
      {"Pain scale 0-10: currently 3", {}},
      {"Pain (0 to 10) today 4/10", {"pain.current = 4"}},
      // A change from one score to another is two scores.
      {"pain went from 7/10 to 3/10", {"pain.current = 7", "pain.current = 3"}},
      {"pain 5-10 minutes after walking, 3/10", {"pain.current = 3"}},
  });
}

TEST(ExtractLanguage, ANumberBeforeItsMotionBelongsToThatMotion) {
  expectAll({
      {"Knee has a range of -5 degrees extension, 130 flexion.",
       {"rom.knee.extension = -5", "rom.knee.flexion = 130"}},
      {"R shoulder: 165 flexion, 150 abduction, 60 ER, all pain free.",
       {"rom.shoulder.flexion.R = 165", "rom.shoulder.abduction.R = 150",
        "rom.shoulder.external rotation.R = 60"}},
      // Motion before value, with or without punctuation, is unchanged.
      {"knee flexion 120, extension is -5", {"rom.knee.flexion = 120", "rom.knee.extension = -5"}},
      {"knee flexion 40 degrees extension 20 degrees",
       {"rom.knee.flexion = 40", "rom.knee.extension = 20"}},
      // Exercise counts before a motion word are no range.
      {"Knee: 10 extension stretches, 3x10 flexion", {}},
      {"lumbar flexion 3x10 today", {}},
      // Pounds after a number are no lateral bending; a position is no value.
      {"Tx: eccentric wrist ext 3x15 w/ 2 lb DB", {}},
      {"Lumbar ROM: flex 60, LB L 20 deg",
       {"rom.lumbar.flexion = 60", "rom.lumbar.lateral flexion.L = 20"}},
      // The rotation measured in a position has the value after the position, never the
      // position's number.
      {"Shoulder ER at 0° abd: 30°", {"rom.shoulder.external rotation = 30"}},
      {"shoulder IR measured in 90 degrees of abduction", {}},
      {"R shoulder: abd 150, ER at 90 abd 70",
       {"rom.shoulder.abduction.R = 150", "rom.shoulder.external rotation.R = 70"}},
      {"PROM L hip: flexion 85°, IR at 90° flex 10°",
       {"rom.hip.flexion.L = 85", "rom.hip.internal rotation.L = 10"}},
      {"IR (in 90° abd) 45°, ER (arm at side) 40°",
       {"rom.unspecified.internal rotation = 45", "rom.unspecified.external rotation = 40"}},
      {"external rotation in the scapular plane 25 degrees",
       {"rom.unspecified.external rotation = 25"}},
      {"L ankle dorsiflexion with the knee straight is 10°", {"rom.ankle.dorsiflexion.L = 10"}},
      {"shoulder flexion at 120 degrees, abduction 100",
       {"rom.shoulder.flexion = 120", "rom.shoulder.abduction = 100"}},
      {"R shoulder IR 45°, tested in 90 degrees of abduction",
       {"rom.shoulder.internal rotation.R = 45"}},
      {"Cervical ROM: LB R 20", {"rom.cervical.lateral flexion.R = 20"}},
      // A side's number before a motion that has its own value after it is the side's value of
      // the motion before; a number that opens a list of values said first is the next motion's.
      {"hip internal rotation right 20 left 35 external rotation about 40",
       {"rom.hip.internal rotation.R = 20", "rom.hip.internal rotation.L = 35",
        "rom.hip.external rotation = 40"}},
      {"shoulder flexion right 150 left 165 abduction 120",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.flexion.L = 165",
        "rom.shoulder.abduction = 120"}},
      {"knee flexion right 120 and the left is 0 extension, 145 flexion",
       {"rom.knee.flexion.R = 120", "rom.knee.extension.L = 0", "rom.knee.flexion.L = 145"}},
      {"knee flexion right 120 and the left is 0 extension 145 flexion",
       {"rom.knee.flexion.R = 120", "rom.knee.extension.L = 0", "rom.knee.flexion.L = 145"}},
  });
}

TEST(ExtractLanguage, AValueTakenBackGivesWayToTheOneSaidInItsPlace) {
  expectAll({
      {"flexion 90 degrees, sorry, 95 degrees, abduction 70",
       {"rom.unspecified.flexion = 95", "rom.unspecified.abduction = 70"}},
      {"Right wrist, extension 45 degrees, flexion 40, sorry, flexion is 38.",
       {"rom.wrist.extension.R = 45", "rom.wrist.flexion.R = 38"}},
      {"knee flexion 110, sorry, extension 110", {"rom.knee.extension = 110"}},
      {"pain is 4/10, sorry, 5/10 today", {"pain.current = 5"}},
      {"knee flexion 100, actually 105", {"rom.knee.flexion = 105"}},
      {"knee flexion is 110, no sorry, 115", {"rom.knee.flexion = 115"}},
      {"shoulder abduction 90, actually make that 95", {"rom.shoulder.abduction = 95"}},
      {"shoulder abduction 90, actually 10 more than last time", {"rom.shoulder.abduction = 90"}},
      // An apology with no number after it, or in the next sentence, takes nothing back.
      {"knee flexion 90 degrees, sorry to say it hurts", {"rom.knee.flexion = 90"}},
      {"shoulder flexion 90, actually pretty good, abduction 80",
       {"rom.shoulder.flexion = 90", "rom.shoulder.abduction = 80"}},
      {"Pain 3/10. Sorry, 2 visits were missed.", {"pain.current = 3"}},
      // Measured again on the spot.
      {"Lumbar flexion 60 degrees, extension 15, let me redo that, extension 20",
       {"rom.lumbar.flexion = 60", "rom.lumbar.extension = 20"}},
      {"R shoulder abduction 90, remeasured 100", {"rom.shoulder.abduction.R = 100"}},
      {"Hip flexion 100, correct that, hip flexion 105", {"rom.hip.flexion = 105"}},
      {"Pain 6/10, strike that, 5/10.", {"pain.current = 5"}},
      {"pain 4/10, let me re-check that, 5/10", {"pain.current = 5"}},
      {"Knee flexion 120, let me redo that later", {"rom.knee.flexion = 120"}},
      // Other ways of taking a number back, written or after a dash.
      {"Cervical rotation right 60, let me rephrase that, 65", {"rom.cervical.rotation.R = 65"}},
      {"Knee extension -5, no, -10", {"rom.knee.extension = -10"}},
      {"Rotation left 45 no 50", {"rom.unspecified.rotation.L = 50"}},
      {"Pain is 5, no, it's 4/10", {"pain.current = 4"}},
      {"Pain 8/10, well more like 7/10", {"pain.current = 7"}},
      {"Pain 7/10 — rather 6/10", {"pain.current = 6"}},
      {"Pain 6/10, I mean 5/10", {"pain.current = 5"}},
      {"Pulse 88, my mistake, pulse 78", {"hr = 78"}},
      {"Hip flexion 100, my bad, 105", {"rom.hip.flexion = 105"}},
      {"Respirations 16, or rather 18", {}},
      // The same words that take nothing back.
      {"Pain 3/10 rather than 5/10", {"pain.current = 3"}},
      {"Knee flexion 110, no pain at end range", {"rom.knee.flexion = 110"}},
      {"Pain 4/10, no 5 reps", {"pain.current = 4"}},
      {"Shoulder flexion 150, more like the left now", {"rom.shoulder.flexion = 150"}},
  });
  EXPECT_EQ(readSpoken("um flexion ninety degrees, sorry, ninety five degrees"),
            V{"rom.unspecified.flexion = 95"});
  // A spoken "oh" before the apology is written as a 0; the value before it is still taken back.
  EXPECT_EQ(readSpoken("pulse eighty eight oh sorry seventy eight"), V{});
  EXPECT_EQ(readSpoken("knee extension minus five no minus ten"), V{"rom.knee.extension = -10"});
}

// Words before a value that date it to an earlier visit, or to before an event, leave it out;
// words that reach to now, speak in the present or date an onset do not.
TEST(ExtractLanguage, AValueDatedByTheWordsBeforeItIsOfThen) {
  expectAll({
      {"At last visit her pain was a 6.", {}},
      {"Two visits ago pain 6/10.", {}},
      {"Previously rated her pain 7/10; pain today 3/10.", {"pain.current = 3"}},
      {"Last week's ODI was 40%.", {}},
      {"IE pain 9/10.", {}},
      {"Had been 7/10 pain before the injection.", {}},
      {"Pain at intake 8/10; pain now 2/10.", {"pain.current = 2"}},
      {"Prior to surgery knee flexion was 130 degrees.", {}},
      {"When first seen, lumbar flexion 30 deg.", {}},
      {"Pain before surgery 8/10, knee flexion 95 deg today.", {"rom.knee.flexion = 95"}},
      {"Last time BP 150/90, today 128/82.", {"bp = 128/82"}},
      // A baseline set against a value of now is then's; alone it may be today's.
      {"Baseline NDI 38%, current NDI 22%.", {"ndi = 22"}},
      {"Baseline pain 7/10, today 4/10.", {"pain.current = 4"}},
      {"Baseline ODI 42%.", {"odi = 42"}},
      {"At initial eval knee flexion was 80; re-eval today knee flexion 112.",
       {"rom.knee.flexion = 112"}},
      // Since then reaches to now; an onset, the present tense and "ie" in lower case date
      // nothing; a bracket keeps its dating words to itself.
      {"Progress since IE: knee flexion 120 deg, pain 2/10.",
       {"rom.knee.flexion = 120", "pain.current = 2"}},
      {"Since last visit pain 4/10.", {"pain.current = 4"}},
      {"Pt fell last week and pain is 6/10.", {"pain.current = 6"}},
      {"Fell last week, pain 6/10 at rest.", {"pain.current = 6"}},
      {"Injured 3 weeks ago, pain 7/10 today.", {"pain.current = 7"}},
      {"Two weeks ago he started HEP and has pain 3/10.", {"pain.current = 3"}},
      {"Previously seen by a chiropractor for same. Pain 6/10.", {"pain.current = 6"}},
      {"Pt was initially hesitant but knee flexion measured 115 deg.", {"rom.knee.flexion = 115"}},
      {"Had been doing well, pain 2/10 this week.", {"pain.current = 2"}},
      {"Compared to last visit, pain 3/10 and knee flexion 120 deg.",
       {"pain.current = 3", "rom.knee.flexion = 120"}},
      {"Same as last visit, pain 4/10.", {"pain.current = 4"}},
      {"Initially limited by pain, knee flexion reached 118 deg after warm-up.",
       {"rom.knee.flexion = 118"}},
      {"Had been using ice at home, pain 4/10.", {"pain.current = 4"}},
      {"Pain with lifting ie 6/10 carrying groceries", {"pain.with activity = 6"}},
      {"Pain avg 3/10 (was 6/10 at IE), worst 5/10 on stairs.",
       {"pain.average = 3", "pain.worst = 5"}},
  });
}

// After a pain word, a number that says how long, since when or at what hour is no score.
TEST(ExtractLanguage, HowLongOrSinceWhenAPainIsNoScore) {
  expectAll({
      {"LBP 3 yrs, flare 2 wks ago.", {}},
      {"Onset of pain 6/10/2025 lifting at work.", {}},
      {"Pain began 4/10/2025.", {}},
      {"Pain at 3 am.", {}},
      {"Neck pain 2-3 days a week.", {}},
      {"Pain in the low back 10 years on and off.", {}},
      // A score said with its duration keeps it.
      {"Pain 4/10 for the past 2 weeks.", {"pain.current = 4"}},
      {"Low back pain, 5/10, x 3 months.", {"pain.current = 5"}},
      {"LBP 6, 3 yrs duration.", {"pain.current = 6"}},
      {"Pain 7/10 after 20 min of sitting.", {"pain.current = 7"}},
      {"Pain 6/10 at 3 pm.", {"pain.current = 6"}},
  });
}

// After a vital sign's name, a number that says how long is no reading.
TEST(ExtractLanguage, HowLongAfterAVitalSignIsNoReading) {
  expectAll({
      {"RR: 1 week.", {}},
      {"Resp 2 weeks ago 20", {}},
      {"Vitals: T 3 days of fever, P 88", {"hr = 88"}},
      {"HR 72 bpm, RR 16", {"hr = 72", "rr = 16"}},
  });
}

// "RR" beside "LR" is rotation to each side, never a respiratory rate; a line of vital signs
// keeps its rate.
TEST(ExtractLanguage, RotationLettersBesideEachOtherAreNoRespiratoryRate) {
  expectAll({
      {"C/S: RR 60, LR 70", {"rom.cervical.rotation.R = 60", "rom.cervical.rotation.L = 70"}},
      {"Lumbar: flex 60, ext 20, RR 30, LR 25",
       {"rom.lumbar.flexion = 60", "rom.lumbar.extension = 20", "rom.lumbar.rotation.R = 30",
        "rom.lumbar.rotation.L = 25"}},
      {"Neck LR 75° RR 60°", {"rom.cervical.rotation.L = 75", "rom.cervical.rotation.R = 60"}},
      {"RR 45 LR 60", {"rom.unspecified.rotation.R = 45", "rom.unspecified.rotation.L = 60"}},
      {"Pt RR 16 at rest", {"rr = 16"}},
      {"BP 120/80 HR 70 RR 16 LR 2", {"bp = 120/80", "hr = 70", "rr = 16"}},
  });
}

// A side in a strength line's label is the side of the grades on that line that say none.
TEST(ExtractLanguage, ASideInAStrengthLabelCarriesToItsGrades) {
  expectAll({
      {"MMT L: shoulder flexion 4/5, shoulder abduction 4-/5",
       {"strength.shoulder flexion.L = 4", "strength.shoulder abduction.L = 3.7"}},
      {"Strength (R): DF 3+/5, PF 3/5",
       {"strength.ankle dorsiflexor.R = 3.3", "strength.plantarflexor.R = 3"}},
      // A side said at the grade, or between label and grade, wins; other lines take none.
      {"MMT L: quads 4/5, R hamstrings 5/5",
       {"strength.quadriceps.L = 4", "strength.hamstrings.R = 5"}},
      {"MMT L: quads 4/5\nhamstrings 5/5",
       {"strength.quadriceps.L = 4", "strength.hamstrings = 5"}},
      {"MMT: quads 4/5", {"strength.quadriceps = 4"}},
      {"Pain L knee: quads 4/5", {"strength.quadriceps = 4"}},
  });
}

TEST(ExtractLanguage, LimitedAndLackingRanges) {
  expectAll({
      {"hip flexion limited to 90 degrees per her precautions", {"rom.hip.flexion = 90"}},
      {"Ankle dorsiflexion lacks 10 degrees from neutral", {"rom.ankle.dorsiflexion = -10"}},
      {"knee extension lacks 5 degrees", {"rom.knee.extension = -5"}},
      {"she's lacking about 15 degrees of PIP extension", {"rom.unspecified.extension = -15"}},
      {"Thumb IP flexion 50, MP flexion 40",
       {"rom.unspecified.flexion = 50", "rom.unspecified.flexion = 40"}},
      {"IP flexion 3 sets of 10", {}},
      {"R knee AROM: lacking 3 degrees extension, 118 flexion.",
       {"rom.knee.extension.R = -3", "rom.knee.flexion.R = 118"}},
      {"Knee lacks 5° of full extension", {"rom.knee.extension = -5"}},
      {"Lumbar flexion she gets to about 60 degrees", {"rom.lumbar.flexion = 60"}},
      {"Right shoulder flexion is a 170 for comparison", {"rom.shoulder.flexion.R = 170"}},
      {"Knee extension a 3x10 today", {}},
      // Hedged, tested actively or passively, or with the joint after the motion.
      {"Range, active flexion is roughly a 130, abduction I'd say about 115, external rotation "
       "maybe 45, give or take.",
       {"rom.unspecified.flexion = 130", "rom.unspecified.abduction = 115",
        "rom.unspecified.external rotation = 45"}},
      {"Cervical rotation was full, I would say about 70 degrees", {"rom.cervical.rotation = 70"}},
      {"Thoracic extension is limited, about 10 degrees.", {"rom.thoracic.extension = 10"}},
      {"knee extension, he's actually at 0 now", {"rom.knee.extension = 0"}},
      {"Knee flexion is up to 105 degrees, up from 95 last week.", {"rom.knee.flexion = 105"}},
      {"knee flexion up 3 visits; extension down to 2 sets", {}},
      {"Active forward flexion of the right shoulder reached 125 degrees, abduction 100 degrees",
       {"rom.shoulder.flexion.R = 125", "rom.shoulder.abduction.R = 100"}},
      {"Knee flexion active is 98 degrees, passive a 104.",
       {"rom.knee.flexion = 98", "rom.knee.flexion = 104"}},
      {"she lacks 7 degrees of extension actively, 5 passively",
       {"rom.unspecified.extension = -7", "rom.unspecified.extension = -5"}},
      // A hedge before a count, a grade or another way said without a value is no angle.
      {"Knee flexion is limited, 2 visits left; hip flexion probably 2 more weeks", {}},
      {"Extension she's lacking about 10 years of wear", {}},
      {"knee flexion active 98, passive 4/5", {"rom.knee.flexion = 98"}},
      {"knee flexion 98, passive 104", {"rom.knee.flexion = 98"}},
      // A motion described first, then estimated in degrees.
      {"Lumbar flexion, he gets fingertips to mid shin, I'd call it about 50 degrees, extension 10",
       {"rom.lumbar.flexion = 50", "rom.lumbar.extension = 10"}},
      {"Right shoulder flexion is painful overhead, I'd say 150 degrees",
       {"rom.shoulder.flexion.R = 150"}},
      {"Flexion hurts, I'd say about 3 out of 10", {}},
      {"Hip flexion with the knee bent, I'd say 90 degrees of knee flexion", {}},
      {"Lumbar flexion 40 degrees, then I'd say 50 degrees after", {"rom.lumbar.flexion = 40"}},
  });
}

// A range written over its normal: the normal is kept as the value's second number. Scores,
// grades and shares of normal after a motion word are no ranges.
// A motion measured over an arc reached the arc's end; two numbers that cannot be an arc are
// estimates of one value, and numbers of another unit no range of motion.
TEST(ExtractLanguage, AMotionMeasuredOverAnArc) {
  expectAll({
      {"L shoulder PROM (supine):\n   Flexion 0-135°\n   Abduction 0-100°",
       {"rom.shoulder.flexion.L = 135", "rom.shoulder.abduction.L = 100"}},
      {"Knee flexion 0 to 135 degrees", {"rom.knee.flexion = 135"}},
      {"Knee flexion 0°-125°", {"rom.knee.flexion = 125"}},
      {"Knee flexion 10-120°", {"rom.knee.flexion = 120"}},
      {"C-flex 0-50°, L-ext 0-20°", {"rom.cervical.flexion = 50", "rom.lumbar.extension = 20"}},
      {"Cervical rotation 60-70 degrees", {}},
      {"Hip flexion 90 to 100 degrees", {}},
      {"Knee flexion 2-3 reps", {}},
      // A hyphen between two motions, or a sign, is no arc.
      {"Shoulder flexion 120 - extension 40",
       {"rom.shoulder.flexion = 120", "rom.shoulder.extension = 40"}},
      {"knee extension -5, flexion 120", {"rom.knee.extension = -5", "rom.knee.flexion = 120"}},
  });
}

TEST(ExtractLanguage, RangesOverTheirNormal) {
  expectAll({
      {"ROM: flexion 60/90, extension 20/30",
       {"rom.unspecified.flexion = 60/90", "rom.unspecified.extension = 20/30"}},
      {"Shoulder flexion 120/180 deg, abd 90/180",
       {"rom.shoulder.flexion = 120/180", "rom.shoulder.abduction = 90/180"}},
      {"C-rot (L): 60/80 deg", {"rom.cervical.rotation.L = 60/80"}},
      {"Cervical rotation L 40/80, R 60/80.",
       {"rom.cervical.rotation.L = 40/80", "rom.cervical.rotation.R = 60/80"}},
      {"Knee flexion 100/135.", {"rom.knee.flexion = 100/135"}},
      {"Hip flexion 4/5", {"strength.hip flexion = 4"}},
      {"Shoulder flexion 8/10 pain", {}},
      {"Lumbar flexion 70% of normal, extension 50% of normal.", {}},
      {"Knee flexion 100/135/140", {}},
  });
}

TEST(ExtractLanguage, ValuesSaidWithoutRepeatingTheMeasure) {
  expectAll({
      {"pain is 2/10 sitting and about 6 with walking",
       {"pain.current = 2", "pain.with activity = 6"}},
      {"Pain 7/10 → 3/10 after treatment", {"pain.current = 7", "pain.current = 3"}},
      {"Pain 4/10 at rest, 7/10 with stairs", {"pain.current = 4", "pain.with activity = 7"}},
      {"pain is 5/10 after therapy and about 2 when he's resting",
       {"pain.current = 5", "pain.at rest = 2"}},
      {"Lat flexion R 20°, L 25°",
       {"rom.unspecified.lateral flexion.R = 20", "rom.unspecified.lateral flexion.L = 25"}},
      {"side bending left 25 right 30",
       {"rom.unspecified.lateral flexion.L = 25", "rom.unspecified.lateral flexion.R = 30"}},
      {"Cervical rotation left is 60 degrees right is 70",
       {"rom.cervical.rotation.L = 60", "rom.cervical.rotation.R = 70"}},
      {"Cervical rotation 70 to the left and 65 to the right",
       {"rom.cervical.rotation.L = 70", "rom.cervical.rotation.R = 65"}},
      {"Ankle ROM: plantarflexion 45 left and 50 right.",
       {"rom.ankle.plantarflexion.L = 45", "rom.ankle.plantarflexion.R = 50"}},
      {"Cervical rotation left is 60, right's about 70.",
       {"rom.cervical.rotation.L = 60", "rom.cervical.rotation.R = 70"}},
      {"cervical rotation left is 65, right is, 70",
       {"rom.cervical.rotation.L = 65", "rom.cervical.rotation.R = 70"}},
      // A side said again in the run is said anew.
      {"Cervical range, flexion 35 degrees, rotation left 45, right 45, left 55.",
       {"rom.cervical.flexion = 35", "rom.cervical.rotation.R = 45",
        "rom.cervical.rotation.L = 55"}},
      {"knee flexion 120° L, 130° R.", {"rom.knee.flexion.L = 120", "rom.knee.flexion.R = 130"}},
      {"R ankle DF 15° (L 18°), PF 45° (L 50°)",
       {"rom.ankle.dorsiflexion.R = 15", "rom.ankle.dorsiflexion.L = 18",
        "rom.ankle.plantarflexion.R = 45", "rom.ankle.plantarflexion.L = 50"}},
      {"Knee flexion 120 degrees (L 3 sets)", {"rom.knee.flexion = 120"}},
      {"Plantarflexion 40 on the right, 45 on the left.",
       {"rom.unspecified.plantarflexion.R = 40", "rom.unspecified.plantarflexion.L = 45"}},
      {"C/S: rot R 70 L 60, LF R 35 L 40",
       {"rom.cervical.rotation.R = 70", "rom.cervical.rotation.L = 60",
        "rom.cervical.lateral flexion.R = 35", "rom.cervical.lateral flexion.L = 40"}},
      {"L/S: R LF 20° L LF 15°",
       {"rom.lumbar.lateral flexion.R = 20", "rom.lumbar.lateral flexion.L = 15"}},
      // Without a region, a degree or a side a short motion is no measure: "LF 20" alone.
      {"LF 20, RF 30", {}},
      {"hip flexion on the right is 95 left is a 110 no wait a 115",
       {"rom.hip.flexion.R = 95", "rom.hip.flexion.L = 115"}},
      // A bare side followed by more words belongs to them.
      {"Ankle ROM: plantarflexion 45 left knee flexion 130",
       {"rom.ankle.plantarflexion = 45", "rom.knee.flexion.L = 130"}},
      {"R ankle DF 8°, L 18°.", {"rom.ankle.dorsiflexion.R = 8", "rom.ankle.dorsiflexion.L = 18"}},
      {"T-spine rot L 30° / R 40°, ext 15°",
       {"rom.thoracic.rotation.L = 30", "rom.thoracic.rotation.R = 40",
        "rom.thoracic.extension = 15"}},
      {"Ankle dorsiflexion on the left is 8 degrees, right is 15",
       {"rom.ankle.dorsiflexion.L = 8", "rom.ankle.dorsiflexion.R = 15"}},
      {"left ankle dorsiflexion is 8 degrees, sorry, I mean 10 degrees, and the right is 15",
       {"rom.ankle.dorsiflexion.L = 10", "rom.ankle.dorsiflexion.R = 15"}},
      {"Thoracic rotation left is 45 degrees, right 35, sorry, right is 40",
       {"rom.thoracic.rotation.L = 45", "rom.thoracic.rotation.R = 40"}},
      // A correction that names another motion takes the other side's value back.
      {"Thoracic rotation left is 45 degrees, right 35, sorry, extension is 20",
       {"rom.thoracic.rotation.L = 45", "rom.thoracic.extension = 20"}},
      // A number that its own motion follows is not the other side's.
      {"Knee flexion on the right is 130 degrees and the left is 0 extension",
       {"rom.knee.flexion.R = 130", "rom.knee.extension.L = 0"}},
      {"hip IR L 20° / 4/5 with pain", {"rom.hip.internal rotation.L = 20"}},
      // Exercise counts after a motion are no value; a value of now after an earlier one is.
      {"R ankle PF 20 heel raises, DF 10 slides", {}},
      {"Cervical rotation to the left was 40 degrees at the eval and now it's 60",
       {"rom.cervical.rotation.L = 60"}},
      {"Knee flexion 95° at IE, now 120°", {"rom.knee.flexion = 120"}},
      // Counts, times, grades and units after the first score are not scores.
      {"pain 3/10 and 2 sets of 10 bridges", {"pain.current = 3"}},
      {"pain 5/10, 3 weeks since the fall", {"pain.current = 5"}},
      {"pain 2/10, quads 4/5", {"pain.current = 2", "strength.quadriceps = 4"}},
      {"Cervical rotation left 60 degrees, grip right 4/5",
       {"rom.cervical.rotation.L = 60", "strength.grip.R = 4"}},
      // "(L)" after a value is still not read as its side.
      {"shoulder abd 150 (L)", {"rom.shoulder.abduction = 150"}},
      // The value reached, after an arrow or "now".
      {"Lumbar flexion 40° → 65° today.", {"rom.lumbar.flexion = 40", "rom.lumbar.flexion = 65"}},
      {"R knee ext -10° -> -2°", {"rom.knee.extension.R = -10", "rom.knee.extension.R = -2"}},
      {"ODI 46% at IE, now 24%.", {"odi = 24"}},
      {"NDI 30% → 22%, sleeping better", {"ndi = 30", "ndi = 22"}},
      // Not when the number after it is a dosage, a grade or has no unit.
      {"Knee flexion 90° → 3x10 heel slides", {"rom.knee.flexion = 90"}},
      {"Knee flexion 90° → 4/5 with pain", {"rom.knee.flexion = 90"}},
      {"ODI 46%, now 2 weeks out", {"odi = 46"}},
  });
}

TEST(ExtractLanguage, ARegionCarriesThroughItsClauseAndFromAHeading) {
  expectAll({
      {"Cervical AROM: flex 45°, ext 30° with pain, rot L 60°",
       {"rom.cervical.flexion = 45", "rom.cervical.extension = 30",
        "rom.cervical.rotation.L = 60"}},
      {"Cervical range today, flexion 50, extension 55",
       {"rom.cervical.flexion = 50", "rom.cervical.extension = 55"}},
      {"AROM R knee: flexion 95 deg, extension -8 deg",
       {"rom.knee.flexion.R = 95", "rom.knee.extension.R = -8"}},
      {"Cervical ROM (degrees):\nFlexion 40 (nl 50)\nL Rotation 55 (nl 80)\n\nFlexion 50",
       {"rom.cervical.flexion = 40", "rom.cervical.rotation.L = 55"}},
      // The region said last before the motion wins; another clause starts afresh.
      {"Knee pain, hip flexion 100 degrees", {"rom.hip.flexion = 100"}},
      {"Cervical flexion 40. Rotation 60 degrees",
       {"rom.cervical.flexion = 40", "rom.unspecified.rotation = 60"}},
      // A line labelled with its region and side carries them through all its sentences, and
      // no further.
      {"L hip PROM: flexion limited to 95°, abd 25°. Ext lacks 5° from neutral.\nExt 10°",
       {"rom.hip.flexion.L = 95", "rom.hip.abduction.L = 25", "rom.hip.extension.L = -5",
        "rom.unspecified.extension = 10"}},
      {"Hip (R): flexion 110°. IR 30°, ER 40°.",
       {"rom.hip.flexion.R = 110", "rom.hip.internal rotation.R = 30",
        "rom.hip.external rotation.R = 40"}},
      {"L hip pain: worse after walking. Flexion 100 degrees", {"rom.unspecified.flexion = 100"}},
      // A joint named only to say how the limb was placed for the test is no region of the
      // values after it; a joint named as the values' own region, or measured, still is.
      {"AROM R ankle: DF lacks 5° to neutral (knee ext), PF 40 °, INV 20°",
       {"rom.ankle.dorsiflexion.R = -5", "rom.ankle.plantarflexion.R = 40"}},
      {"Ankle DF 15° with the knee bent, PF 45°",
       {"rom.ankle.dorsiflexion = 15", "rom.ankle.plantarflexion = 45"}},
      {"Shoulder ER 40° (elbow at side), flexion 150°",
       {"rom.shoulder.external rotation = 40", "rom.shoulder.flexion = 150"}},
      {"Ankle DF 10° (knee flexed), knee flexion 120°",
       {"rom.ankle.dorsiflexion = 10", "rom.knee.flexion = 120"}},
      {"AROM (R knee): flexion 110, extension -5",
       {"rom.knee.flexion.R = 110", "rom.knee.extension.R = -5"}},
      {"Ankle DF 10°, with knee pain, flexion 120°",
       {"rom.ankle.dorsiflexion = 10", "rom.knee.flexion = 120"}},
  });
}

TEST(ExtractLanguage, ASideSpokenOfBeforeItsValues) {
  expectAll({
      {"Range of motion today on the right, he's lacking 3 degrees of extension and flexion is "
       "132, and the left is 0 extension, 145 flexion.",
       {"rom.unspecified.extension.R = -3", "rom.unspecified.flexion.R = 132",
        "rom.unspecified.extension.L = 0", "rom.unspecified.flexion.L = 145"}},
      {"Knee AROM for the left: flexion 120 degrees", {"rom.knee.flexion.L = 120"}},
      // A side that belongs to a value, to a finding or to the spine is no side of the rest.
      {"Knee flexion 120 degrees on the right, extension 0 degrees",
       {"rom.knee.flexion.R = 120", "rom.knee.extension = 0"}},
      {"Tender on the right, flexion 40 degrees", {"rom.unspecified.flexion = 40"}},
      {"Palpation: the right is more tender than the left, knee flexion 120 degrees",
       {"rom.knee.flexion = 120"}},
      {"Cervical ROM today on the right is painful, flexion 40 degrees",
       {"rom.cervical.flexion = 40"}},
      // The spine bends forward and back with no side; it turns and bends to a side.
      {"Gillet positive on the right lumbar flexion to about 50 degrees extension 15",
       {"rom.lumbar.flexion = 50", "rom.lumbar.extension = 15"}},
      {"Right cervical rotation 60 degrees, extension 40",
       {"rom.cervical.rotation.R = 60", "rom.cervical.extension = 40"}},
      {"L lumbar side bending 20 degrees", {"rom.lumbar.lateral flexion.L = 20"}},
  });
}

TEST(ExtractLanguage, TablesGiveTodaysColumnOnly) {
  expectAll({
      // A column of today beside a column of an earlier visit.
      {"                      Initial    Today\n"
       "NDI                   44%        22%\n"
       "NPRS (current)        7/10       3/10\n"
       "Cervical flexion      30°        45°\n"
       "Rotation R            40°        65°\n"
       "Thoracic rot R / L    30 / 35    40 / 45\n",
       {"ndi = 22", "pain.current = 3", "rom.cervical.flexion = 45", "rom.cervical.rotation.R = 65",
        "rom.thoracic.rotation.R = 40", "rom.thoracic.rotation.L = 45"}},
      {"Measure | IE | Current | Goal\nKnee flexion | 95° | 120° | 135°\nODI | 40% | 22% | 10%",
       {"rom.knee.flexion = 120", "odi = 22"}},
      {"Measure        Initial (9/2)   Today\nL shoulder flex AROM  95°   138°\nER (arm at side)  "
       "15°   40°\nNPRS worst   8/10   5/10",
       {"rom.shoulder.flexion.L = 138", "rom.shoulder.external rotation = 40", "pain.worst = 5"}},
      // Dated columns: the latest is today's.
      {"ROM (deg)    9/2    10/14\nKnee flexion    95    120", {"rom.knee.flexion = 120"}},
      // Side columns are both today's; a note about one joint names the rows' region.
      {"R shoulder capsulitis.\n\nAROM (deg)   Right   Left\nFlexion      135     170\n"
       "ER at 0° abd  30   80\nIR           to L3   to T8",
       {"rom.shoulder.flexion.R = 135", "rom.shoulder.flexion.L = 170",
        "rom.shoulder.external rotation.R = 30", "rom.shoulder.external rotation.L = 80"}},
      // Girth rows: the limb from where the tape was laid, the unit from the header, and a
      // bracketed note of the other side.
      {"Girth (cm)              L       R\n  suprapatellar 10 cm   44.5    42.0\n"
       "  mid-thigh 15 cm       47.0    50.5",
       {"girth.knee.L = 44.5", "girth.knee.R = 42", "girth.thigh.L = 47", "girth.thigh.R = 50.5"}},
      // A table of "circumferential measurements" is one of girths.
      {"Circumferential measurements (cm):   R      L\n  Wrist crease    17.2   16.0\n"
       "  Forearm 10 cm distal    24.5   23.0",
       {"girth.wrist.R = 17.2", "girth.wrist.L = 16", "girth.forearm.R = 24.5",
        "girth.forearm.L = 23"}},
      // Without a girth word the table says nothing of what it measured.
      {"Measurements (cm):   R      L\n  Wrist crease    17.2   16.0", {}},
      {"Outcome\tInitial (09/08)\tDischarge\nFigure-8 girth R\t56.0 cm\t52.5 cm\t(L 52.0 cm)",
       {"girth.ankle.R = 52.5", "girth.ankle.L = 52"}},
      {"Measure   Initial   Today\nKnee girth mid-patella R   46.5 cm   43.0 cm\nGirth R   44   41",
       {"girth.knee.R = 43"}},
      // A muscle test's columns are grades, never angles.
      {"MMT          Right   Left\nHip flexion  4+      5",
       {"strength.hip flexion.R = 4.3", "strength.hip flexion.L = 5"}},
      {"             Right   Left\nHip flexion  4       5", {}},
      // A note about several regions names none for a row without one.
      {"Neck pain, R shoulder pain.\nAROM (deg)   Right   Left\nFlexion      135     170",
       {"rom.unspecified.flexion.R = 135", "rom.unspecified.flexion.L = 170"}},
      // Labels over a row of values; with dated rows the latest row is today's.
      {"Vitals\nBP       Pulse   Resp   Temp    Wt\n126/80   70      14     98.1    214 lb",
       {"bp = 126/80", "hr = 70", "rr = 14", "temp = 98.1 °F", "weight = 214 lb"}},
      {"BP  P  T (°C)\n118/76  64  36.9", {"bp = 118/76", "hr = 64", "temp.celsius = 36.9 °C"}},
      // A vitals line without labels: the pressure is the blood pressure.
      {"Vitals: 128/80, 70 bpm, 96% on RA.", {"bp = 128/80", "hr = 70", "spo2 = 96"}},
      {"Plan: 2/3 visits done, BP check next week", {}},
      {"Date | NPRS | Knee flex AROM\n10/1 | 6/10 | 95\n10/15 | 3/10 | 118",
       {"pain.current = 3", "rom.knee.flexion = 118"}},
      // Pairs under a label that names them: both sides, or today's of two visits.
      {"AROM (L / R):\nWrist ext 48 / 70\nWrist flex 42 / 75\n\nSupination 80",
       {"rom.wrist.extension.L = 48", "rom.wrist.extension.R = 70", "rom.wrist.flexion.L = 42",
        "rom.wrist.flexion.R = 75"}},
      {"Knee flexion (IE / current): 95 / 120", {"rom.knee.flexion = 120"}},
      {"ROM IE / Today:\n  Knee ext -10 / -2\n  Hip flex 90/100",
       {"rom.knee.extension = -2", "rom.hip.flexion = 100"}},
      {"Thigh girth (L / R): 44 / 48 cm", {"girth.thigh.L = 44", "girth.thigh.R = 48"}},
      // A label naming the pair of sides before several motions on its own line: each motion's
      // pair, never a value over its normal; a score on the line stays a score.
      {"Hip ROM R/L: flexion 110/120", {"rom.hip.flexion.R = 110", "rom.hip.flexion.L = 120"}},
      {"Shoulder AROM (R/L): flexion 150/160, abduction 140/170",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.flexion.L = 160",
        "rom.shoulder.abduction.R = 140", "rom.shoulder.abduction.L = 170"}},
      {"Knee ROM (R / L): ext -5 / 0, flex 118 / 135",
       {"rom.knee.extension.R = -5", "rom.knee.extension.L = 0", "rom.knee.flexion.R = 118",
        "rom.knee.flexion.L = 135"}},
      {"Shoulder AROM (L/R): flexion 120/165; ER 30/80 (painful)",
       {"rom.shoulder.flexion.L = 120", "rom.shoulder.flexion.R = 165",
        "rom.shoulder.external rotation.L = 30", "rom.shoulder.external rotation.R = 80"}},
      {"Hip ROM R/L: flexion 110/120, pain 3/10",
       {"rom.hip.flexion.R = 110", "rom.hip.flexion.L = 120", "pain.current = 3"}},
      // A label naming a pair of motions of a named joint: each value is its motion's.
      {"Lumbar flex/ext: 55/20 deg", {"rom.lumbar.flexion = 55", "rom.lumbar.extension = 20"}},
      {"Knee flex/ext: 118/-5", {"rom.knee.flexion = 118", "rom.knee.extension = -5"}},
      {"SB L/R: 20/15 deg",
       {"rom.unspecified.lateral flexion.L = 20", "rom.unspecified.lateral flexion.R = 15"}},
      {"Digit AROM R index (ext/flex):\n  MCP   0/82\n  PIP  -18/96", {}},
      {"Knee ROM (IE/current): flexion 95/120, ext -10/-3",
       {"rom.knee.flexion = 120", "rom.knee.extension = -3"}},
      {"| Thigh girth, L / R | 44 / 48 cm | 47.5 / 48 cm |\n", {}},
      {"| Measure | Initial | Discharge |\n| Thigh girth, L / R | 44 / 48 cm | 47.5 / 48 cm |",
       {"girth.thigh.L = 47.5", "girth.thigh.R = 48"}},
      // A pair that is neither two sides nor an earlier visit and today is no such label.
      {"Knee flexion (pre / post): 95 / 120", {}},
      // Undated rows of values, or a header of words that are not columns, give nothing here.
      {"BP       HR\n120/80   70\n118/76   66", {}},
      {"Right  Left\nfeels tight  feels loose", {}},
      {"Seen today.  Pain 4/10 with stairs.  Knee flexion 120°.",
       {"pain.with activity = 4", "rom.knee.flexion = 120"}},
  });
}

// A side said once at the head of a list of motions is every item's side until an item says
// another; a side-less key would merge one side's values into the other's trend.
TEST(ExtractLanguage, ASideSaidOnceForAListCarriesToItsItems) {
  expectAll({
      {"Shoulder AROM R: flexion 150°, abduction 140°, ER 70°.",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.abduction.R = 140",
        "rom.shoulder.external rotation.R = 70"}},
      {"Wrist AROM (R):  flexion 48°, extension 52°, RD 12°, UD 24°",
       {"rom.wrist.flexion.R = 48", "rom.wrist.extension.R = 52"}},
      {"- Hip AROM: R hip flexion 115°, IR 30°, ER 40°; L WNL.",
       {"rom.hip.flexion.R = 115", "rom.hip.internal rotation.R = 30",
        "rom.hip.external rotation.R = 40"}},
      {"Knee PROM (L): flex 118°, ext -3°",
       {"rom.knee.flexion.L = 118", "rom.knee.extension.L = -3"}},
      {"Elbow AROM right: flexion 140, extension -10",
       {"rom.elbow.flexion.R = 140", "rom.elbow.extension.R = -10"}},
      {"Wrist AROM (lt): ext 45°, flex 50°",
       {"rom.wrist.extension.L = 45", "rom.wrist.flexion.L = 50"}},
      {"Shoulder ROM R: flexion 160 degrees, abduction 150 degrees, external rotation 80 degrees.",
       {"rom.shoulder.flexion.R = 160", "rom.shoulder.abduction.R = 150",
        "rom.shoulder.external rotation.R = 80"}},
      {"Hip PROM: L hip flexion 100°, ER 35°, IR 20°",
       {"rom.hip.flexion.L = 100", "rom.hip.external rotation.L = 35",
        "rom.hip.internal rotation.L = 20"}},
      {"Shoulder AROM: R flex 150, abd 140",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.abduction.R = 140"}},
      {"Hip AROM: R IR 30, ER 40",
       {"rom.hip.internal rotation.R = 30", "rom.hip.external rotation.R = 40"}},
      // Once an item speaks of the other side, an item naming none is either side's: none is read.
      {"Shoulder AROM R: flexion 150°, L shoulder WNL, ER 70°", {"rom.shoulder.flexion.R = 150"}},
      {"Shoulder AROM R: flexion 150° / L 160°, abduction 140°",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.flexion.L = 160"}},
      {"Shoulder AROM: R flex 150, L flex 160, abd 140",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.flexion.L = 160"}},
      {"L shoulder AROM: flexion 120, abduction 100, R flexion 170, ER 60",
       {"rom.shoulder.flexion.L = 120", "rom.shoulder.abduction.L = 100",
        "rom.shoulder.flexion.R = 170"}},
      // A heading's side governs the lines under it, up to the next heading.
      {"Shoulder AROM R:\n  flexion 150°\n  abduction 140°\nShoulder AROM L:\n  flexion 170°\n"
       "  abduction 165°",
       {"rom.shoulder.flexion.R = 150", "rom.shoulder.abduction.R = 140",
        "rom.shoulder.flexion.L = 170", "rom.shoulder.abduction.L = 165"}},
      {"Knee PROM left:\nflexion 118 degrees\nextension -3 degrees",
       {"rom.knee.flexion.L = 118", "rom.knee.extension.L = -3"}},
      // The spine takes no side from its label, and a first item names the list's joint only.
      {"Cervical AROM R: rotation 70", {"rom.cervical.rotation = 70"}},
      {"Knee AROM: flexion 120, extension 0", {"rom.knee.flexion = 120", "rom.knee.extension = 0"}},
  });
}

TEST(ExtractLanguage, ListsOfMotionsAndArcsOfAJoint) {
  expectAll({
      {"C-ROM (°): F 45 / E 50 / R rot 65 / L rot 70 / R LF 35 / L LF 40. Pain at end range.",
       {"rom.cervical.flexion = 45", "rom.cervical.extension = 50", "rom.cervical.rotation.R = 65",
        "rom.cervical.rotation.L = 70", "rom.cervical.lateral flexion.R = 35",
        "rom.cervical.lateral flexion.L = 40"}},
      {"C-spine AROM: Flex 40°, Ext 35° (p!), R rot 50°, R LF 30°, L LF 35°.",
       {"rom.cervical.flexion = 40", "rom.cervical.extension = 35", "rom.cervical.rotation.R = 50",
        "rom.cervical.lateral flexion.R = 30", "rom.cervical.lateral flexion.L = 35"}},
      {"Lumbar ROM: RLF 20, LLF 25, RR 30",
       {"rom.lumbar.lateral flexion.R = 20", "rom.lumbar.lateral flexion.L = 25",
        "rom.lumbar.rotation.R = 30"}},
      {"Cervical AROM: flexion 50, rotation R 75 / L 78, lateral flexion R 40 / L 38 (all in "
       "degrees).",
       {"rom.cervical.flexion = 50", "rom.cervical.rotation.R = 75", "rom.cervical.rotation.L = 78",
        "rom.cervical.lateral flexion.R = 40", "rom.cervical.lateral flexion.L = 38"}},
      // A joint and its motion as a label under a range-of-motion heading, a side per item.
      {"ROM (deg):\n  Ankle DF (knee ext): R 0, L 10\n  Ankle PF: R 45, L 50",
       {"rom.ankle.dorsiflexion.R = 0", "rom.ankle.dorsiflexion.L = 10",
        "rom.ankle.plantarflexion.R = 45", "rom.ankle.plantarflexion.L = 50"}},
      {"Strength:\n  Ankle DF: R 4, L 5", {}},
      {"ROM (deg):\n\nAnkle DF: R 4, L 5", {}},
      // Items end at a degree sign before the next one; a rotation measured in a position.
      {"O: L/S ROM: flex 70° ext 20° LLB 20° RLB 25° - ext painful end range.",
       {"rom.lumbar.flexion = 70", "rom.lumbar.extension = 20", "rom.lumbar.lateral flexion.L = 20",
        "rom.lumbar.lateral flexion.R = 25"}},
      {"R shld AROM: flex 172, ER @90 118, IR @90 52",
       {"rom.shoulder.flexion.R = 172", "rom.shoulder.external rotation.R = 118",
        "rom.shoulder.internal rotation.R = 52"}},
      // Items run together without a separator: each number belongs to the motion before it,
      // never to the motion after it; a position's number stays a position.
      {"L shoulder AROM: FF 160 ABD 150 ER 80 IR 60",
       {"rom.shoulder.flexion.L = 160", "rom.shoulder.abduction.L = 150",
        "rom.shoulder.external rotation.L = 80", "rom.shoulder.internal rotation.L = 60"}},
      {"C-ROM: F 45 E 50 R rot 65 L rot 70",
       {"rom.cervical.flexion = 45", "rom.cervical.extension = 50", "rom.cervical.rotation.R = 65",
        "rom.cervical.rotation.L = 70"}},
      {"L shoulder AROM: FF 160 ABD 150 (painful) ER 80",
       {"rom.shoulder.flexion.L = 160", "rom.shoulder.abduction.L = 150",
        "rom.shoulder.external rotation.L = 80"}},
      {"Shoulder AROM R: IR at 90 abd 52, ER 80",
       {"rom.shoulder.internal rotation.R = 52", "rom.shoulder.external rotation.R = 80"}},
      // "L ROM" is the left side's, never the lumbar spine's.
      {"L ROM: F 45", {}},
      // A grade, a goal or a list without a range-of-motion label is no such list.
      {"Strength: F 4/5, E 5/5", {}},
      {"Goals: full C-ROM (F 50, E 60)", {}},
      {"Plan: F 45 / E 50", {}},
      // The arc of a hinge joint runs from its extension to its flexion.
      {"Elbow AROM R: 0-140°; L: 0-145°.",
       {"rom.elbow.extension.R = 0", "rom.elbow.flexion.R = 140", "rom.elbow.extension.L = 0",
        "rom.elbow.flexion.L = 145"}},
      // A row of labels, each with its value after it.
      {"L shoulder AROM: FF 160 ABD 150 ER 80 IR 60",
       {"rom.shoulder.flexion.L = 160", "rom.shoulder.abduction.L = 150",
        "rom.shoulder.external rotation.L = 80", "rom.shoulder.internal rotation.L = 60"}},
      {"AROM: 165 flexion 150 abduction",
       {"rom.unspecified.flexion = 165", "rom.unspecified.abduction = 150"}},
      {"L/S ROM: Flex 70° | Ext 20° | R LF 20° | L rot 25°",
       {"rom.lumbar.flexion = 70", "rom.lumbar.extension = 20", "rom.lumbar.lateral flexion.R = 20",
        "rom.lumbar.rotation.L = 25"}},
      {"Cx ROM: Flex 45 | NDI 18% | pain 3/10",
       {"rom.cervical.flexion = 45", "ndi = 18", "pain.current = 3"}},
      // How the motion was tested, said after it.
      {"Shoulder Flexion AROM R: 150°", {"rom.shoulder.flexion.R = 150"}},
      {"knee flexion (PROM) 120, extension PROM -5",
       {"rom.knee.flexion = 120", "rom.knee.extension = -5"}},
      {"Shoulder flexion AROM 4/5; hip flexion ROM 10 reps", {}},
      {"R knee PROM 5-120 degrees", {"rom.knee.extension.R = -5", "rom.knee.flexion.R = 120"}},
      {"Knee AROM 0 to 135", {"rom.knee.extension = 0", "rom.knee.flexion = 135"}},
      {"knee ROM painful, pain 2-6/10", {}},
      {"Knee AROM: heel slides 2-15 reps", {}},
      {"Elbow 0-140", {}},
      {"Shoulder ROM 0-160", {}},
  });
}

TEST(ExtractLanguage, FieldsWithTheirUnitInBrackets) {
  expectAll({
      {"Lumbar Flexion (deg): 60\nLumbar Extension (deg): 20\nLumbar Lateral Flexion Left (deg): "
       "20\nLumbar Lateral Flexion Right (deg): 15",
       {"rom.lumbar.flexion = 60", "rom.lumbar.extension = 20", "rom.lumbar.lateral flexion.L = 20",
        "rom.lumbar.lateral flexion.R = 15"}},
      {"Oswestry Score (%): 28", {"odi = 28"}},
      {"Shoulder ER (°) R: 45", {"rom.shoulder.external rotation.R = 45"}},
      {"Knee Extension (degrees) L: -5", {"rom.knee.extension.L = -5"}},
      {"Cervical Rotation, AROM (R) (deg): 70", {"rom.cervical.rotation.R = 70"}},
      {"- Calf Girth (cm) L: 35.5", {"girth.calf.L = 35.5"}},
      {"Hip Abduction MMT (0-5) R: 4+", {"strength.hip abduction.R = 4.3"}},
      {"Pain (0-10): 4", {"pain.current = 4"}},
      {"Temperature (F): 98.2\nPulse (bpm): 72", {"temp = 98.2 °F", "hr = 72"}},
      // Two fields on one line, each with its own label; a unit also written after the value.
      {"Lumbar Flexion (deg): 60    Extension (deg): 20",
       {"rom.lumbar.flexion = 60", "rom.lumbar.extension = 20"}},
      {"Knee Flexion (deg) R: 120 deg", {"rom.knee.flexion.R = 120"}},
      // A heading above the fields names their region.
      {"Cervical ROM:\nFlexion (deg): 45\nRotation Left (deg): 70",
       {"rom.cervical.flexion = 45", "rom.cervical.rotation.L = 70"}},
      // Fields that measure nothing tracked, a bracket that is no unit, dates and times.
      {"Height (in): 70\nGrip (lb) L: 60\nAnkle Weight (lb) L: 3\nHold (sec): 30", {}},
      {"Visit (#): 6\nTreatment Codes (CPT): 98941", {}},
      {"Next Visit (date): 11/24/2026\nArrival (time): 10:30", {}},
      {"Lumbar Flexion (see note): 60", {}},
      // A field inside a goal section is a target.
      {"GOALS\nKnee Flexion (deg) R: 120", {}},
  });
}

TEST(ExtractLanguage, ValuesSaidAsAPair) {
  expectAll({
      {"Lumbar flex/ext: 55/20 deg", {"rom.lumbar.flexion = 55", "rom.lumbar.extension = 20"}},
      {"SB L/R: 20/15 deg",
       {"rom.unspecified.lateral flexion.L = 20", "rom.unspecified.lateral flexion.R = 15"}},
      {"Hip IR L/R 30/20, ER L/R 40/35",
       {"rom.hip.internal rotation.L = 30", "rom.hip.internal rotation.R = 20",
        "rom.hip.external rotation.L = 40", "rom.hip.external rotation.R = 35"}},
      {"Flexion and extension 45 and 50.",
       {"rom.unspecified.flexion = 45", "rom.unspecified.extension = 50"}},
      {"Cervical rotation right and left 70 and 65.",
       {"rom.cervical.rotation.R = 70", "rom.cervical.rotation.L = 65"}},
      {"External rotation 40 and 45, left then right.",
       {"rom.unspecified.external rotation.L = 40", "rom.unspecified.external rotation.R = 45"}},
      {"Side bending 30 and 30, both sides.",
       {"rom.unspecified.lateral flexion.L = 30", "rom.unspecified.lateral flexion.R = 30"}},
      // Which of two different values is which side is not said; grades, dosage and a pair of
      // motions with one number are no pair.
      {"Side bending 30 and 35, both sides.", {}},
      {"Hip flexion/extension 4/5", {}},
      {"Knee flexion and extension 120 and 3 sets", {}},
      {"Cervical flexion and extension 45 degrees", {}},
  });
  EXPECT_EQ(
      readSpoken("flexion and extension forty five and fifty, side bending thirty and "
                 "thirty, both sides"),
      (V{"rom.unspecified.flexion = 45", "rom.unspecified.extension = 50",
         "rom.unspecified.lateral flexion.L = 30", "rom.unspecified.lateral flexion.R = 30"}));
}

TEST(ExtractLanguage, OneLetterVitalLabelsInsideAVitalsLine) {
  expectAll({
      // A value never follows its label across a line break (a row of labels over a row of
      // values is a table, read with the tables).
      {"Weight:\n180 lb", {}},
      {"Wt 214 lb, HR 70\nT 98.1", {"weight = 214 lb", "hr = 70"}},
      {"Vitals: BP 124/78, P 66, T 97.9, R 14",
       {"bp = 124/78", "hr = 66", "temp = 97.9 °F", "rr = 14"}},
      {"VS: T 36.8 °C, P 80, R 18, SpO2 98%",
       {"temp.celsius = 36.8 °C", "hr = 80", "rr = 18", "spo2 = 98"}},
      {"BP 132/86 P 72 R 16", {"bp = 132/86", "hr = 72", "rr = 16"}},
      // Outside a vitals line a lone letter is a page, a vertebra or a side.
      {"P 72", {}},
      {"Page 2 of 3\nP 72", {}},
      {"Palpation: tender at C 5 and T 4, P 2 of intake form", {}},
      {"R 14 lumbar paraspinals tender", {}},
      // Inside one, grades, angles and implausible rates are still not vital signs.
      {"Vitals: BP 120/80, hip flexors R 4/5, R 3", {"bp = 120/80", "strength.hip flexor.R = 4"}},
      {"Vitals: P 250, T 4", {}},
  });
}

TEST(ExtractLanguage, CelsiusBesideFahrenheit) {
  expectAll({
      {"Temp 36.9 C", {"temp.celsius = 36.9 °C"}},
      {"temperature 38.1 °C", {"temp.celsius = 38.1 °C"}},
      {"temperature was 38.1 degrees Celsius", {"temp.celsius = 38.1 °C"}},
      {"rechecked 37.2 °C", {"temp.celsius = 37.2 °C"}},
      // Each scale keeps its own key, so a patient's series never mixes them.
      {"Temp 98.6 F on arrival, rechecked 37.2 °C", {"temp = 98.6 °F", "temp.celsius = 37.2 °C"}},
      {"Temp 98.6 F", {"temp = 98.6 °F"}},
      {"T 98.6 °F", {"temp = 98.6 °F"}},
      // Celsius bounds, and the unit is what makes a bare number a temperature.
      {"Temp 98.6 C", {}},
      {"Temp 31 C", {}},
      {"Temp 37", {}},
      {"tender at C 5", {}},
  });
}

// A temperature is written in the scale it was taken in, whatever scale the exemplar names.
TEST(ExtractLanguage, TemperaturesAreWrittenInTheirOwnScale) {
  const auto celsius = extractMeasurements("Temp 36.9 C");
  ASSERT_EQ(celsius.size(), 1u);
  EXPECT_EQ(phraseMeasurement(celsius[0], defaultPhrasingProfile()), "Temp 36.9 °C");
  EXPECT_EQ(valueText(celsius[0]), "36.9 °C");
  EXPECT_EQ(celsius[0].label, "Temperature (°C)");
  const auto fahrenheit = extractMeasurements("Temp 98.6");
  ASSERT_EQ(fahrenheit.size(), 1u);
  PhrasingProfile learned = defaultPhrasingProfile();
  learned.exemplar.set("temp", "T: {v} °C");
  EXPECT_EQ(phraseMeasurement(fahrenheit[0], learned), "T: 98.6 °F");
  EXPECT_EQ(phraseMeasurement(celsius[0], learned), "T: 36.9 °C");
}

// The temperature of a pool, water, a room or a hot pack is no body temperature.
TEST(ExtractLanguage, ATemperatureOfAThingIsNoVitalSign) {
  expectAll({
      {"Pool temp 92 °F; water depth 4.5 ft (xiphoid level).", {}},
      {"water temperature 94 F", {}},
      {"Whirlpool at 102°F x 10 min", {}},
      {"Pt exercised in a 92 °F pool", {}},
      {"a 94-degree pool for 30 min", {}},
      {"temp of the pool 93.5 °F", {}},
      {"Pool water was 91 degrees F today", {}},
      {"Ambient temperature 70 F", {}},
      {"Air temp 95 F, HR 88", {"hr = 88"}},
      // The patient's temperature beside the thing's is read, and a saturation on room air.
      {"Room temp 72°F, pt temp 98.6", {"temp = 98.6 °F"}},
      {"Temp 98.6, pool 92°F", {"temp = 98.6 °F"}},
      {"Clinic temp 74 F; patient temp 99.0 F", {"temp = 99 °F"}},
      {"Drinks water, temp 99.1", {"temp = 99.1 °F"}},
      {"Temp 37.2 °C, water intake good", {"temp.celsius = 37.2 °C"}},
      {"Temp 98.6 °F room air", {"temp = 98.6 °F"}},
      {"SpO2 on room air 96%", {"spo2 = 96"}},
      {"Hot pack 10 min, temp 98.2", {"temp = 98.2 °F"}},
  });
}

TEST(ExtractLanguage, SaturationBeforeItsKeyword) {
  expectAll({
      {"96% O2 saturation on room air", {"spo2 = 96"}},
      {"97% on RA at rest, 91% on RA after stairs", {"spo2 = 97", "spo2 = 91"}},
      {"she's 97 percent on room air", {}},
      {"SpO2 99 %", {"spo2 = 99"}},
      {"20 % body weight support on the treadmill", {}},
      {"60% on RA", {}},
  });
  EXPECT_EQ(readSpoken("she's ninety seven percent on room air"), V{"spo2 = 97"});
}

TEST(ExtractLanguage, PainSaidInOtherWays) {
  expectAll({
      {"pain right now is 5/10 worst is 8/10 best is 2",
       {"pain.current = 5", "pain.worst = 8", "pain.best = 2"}},
      {"After the session today pain was down to 2", {"pain.current = 2"}},
      {"Pt reports LBP is \"about a 4\" on the 0-10 scale today", {"pain.current = 4"}},
      {"R leg numbness resolved, LBP 3/10.", {"pain.current = 3"}},
      // The activity said between the pain word and its score, or right after the score.
      {"pain with throwing is about 3/10 now, at rest 0.",
       {"pain.with activity = 3", "pain.at rest = 0"}},
      {"her pain is a 6/10 on average and it gets up to 8/10 going down stairs.",
       {"pain.average = 6", "pain.with activity = 8"}},
      // A qualifier with the time it covers said before its score.
      {"Average over the past week 5/10, worst 7/10 on Sunday after gardening.",
       {"pain.average = 5", "pain.worst = 7"}},
      {"Neck pain is 3/10. Worst in the last week maybe 5/10 after moving furniture.",
       {"pain.current = 3", "pain.worst = 5"}},
      {"She reports pain about 2/10 at rest and 5/10 with gripping, worst at night sometimes 6.",
       {"pain.current = 2", "pain.with activity = 5", "pain.worst = 6"}},
      {"The elbow was a 2/10 during and a 5 afterward.", {"pain.current = 2", "pain.current = 5"}},
      // Another scale, a qualifier that is not the score's, a count and a time are no pain scores.
      // A score said of "it" once the pain is talked about, and a score said before the pain word.
      {"Knee pain, she's got some arthritis in the left knee, she says it's a 3 at rest and 5 on "
       "the stairs.",
       {"pain.at rest = 3", "pain.with activity = 5"}},
      {"Pain was 6/10 coming in today and after the manual therapy it was down to 3/10.",
       {"pain.current = 6", "pain.current = 3"}},
      {"He reports that his pain is currently a 4 out of 10 on the numeric pain rating scale.",
       {"pain.current = 4"}},
      {"Pain Scale (Worst, past 24 hrs): 7/10", {"pain.worst = 7"}},
      {"Reports 0/10 pain with ADLs and 2/10 after cutting drills.",
       {"pain.with activity = 0", "pain.current = 2"}},
      // A score the pain changed to stands beside the first; a second bare score does not.
      {"Heel pain eases to 3/10 after about 10 min of walking, builds again to 6/10 by the end of "
       "his route.",
       {"pain.current = 3", "pain.current = 6"}},
      {"the neck is maybe a 3/10 today, worst this week was like a 6 when she was driving",
       {"pain.current = 3", "pain.worst = 6"}},
      {"her husband is a 6/10 himself, he's a 6/10 with his neck", {}},
      {"Knee pain is better, it's a 2 hour drive to clinic though.", {}},
      {"It's a 3/10.", {}},
      {"Knee pain on the bike, it's a 6 on the Borg scale.", {}},
      {"Average effort rated 6/10 on the bike.", {}},
      {"Worst pain is with sitting, currently 3/10.", {"pain.current = 3"}},
      {"pain with 3 sets of 10 reps", {}},
      {"pain 2/10, worst in the last 2 weeks", {"pain.current = 2"}},
      // A rating of another symptom is no pain score; a rating of pain, or with no symptom
      // named, is.
      {"Dizziness she rates 3/10, it was 7 at the first visit.", {}},
      {"Nausea today, rates it 4/10.", {}},
      {"Stiffness in the morning, she rates 6/10.", {}},
      {"Numbness and tingling into the hand, rates 5/10.", {}},
      {"Neck stiffness but she rates the pain 4/10.", {"pain.current = 4"}},
      {"Dizziness resolved. She rates 3/10.", {"pain.current = 3"}},
      {"She rates 5/10 today.", {"pain.current = 5"}},
      // A score of an earlier visit said after today's.
      {"Pain 3/10, it was 7 at the first visit.", {"pain.current = 3"}},
      // Who said it, between the pain word and its score; "its" for "it's".
      {"pain he reports is 3", {"pain.current = 3"}},
      {"pain she says it's 4 out of 10", {"pain.current = 4"}},
      {"pain, she reports, 4 times a day", {}},
      {"His pain's about a 4 today.", {"pain.current = 4"}},
      {"pain's 3 days old", {}},
      {"Pain's about 3/10, goes to 5 with gripping.",
       {"pain.current = 3", "pain.with activity = 5"}},
      {"Pain level right now I'd say 5.", {"pain.current = 5"}},
      {"Pain today, she says, is a 2.", {"pain.current = 2"}},
      // Two neighbouring scores said as one are a range.
      {"Pain 6, 7/10.", {}},
      {"Pain 6, 8/10 with stairs.", {"pain.current = 6", "pain.with activity = 8"}},
      {"pain was bad over the weekend like an 8 and today its a 5", {"pain.current = 5"}},
      {"knee pain, its range is 5 degrees", {}},
      // A score said as what it is rated, put or called.
      {"Her neck pain, she rates it a 4 today.", {"pain.current = 4"}},
      {"pain is better, he puts it at 3/10", {"pain.current = 3"}},
      {"He's rating it a 6/10 coming in, worst in the morning, like an 8, best is probably a 3.",
       {"pain.current = 6", "pain.worst = 8", "pain.best = 3"}},
      {"She rates it a 4.", {}},
      {"Knee pain better but dizziness, she rates it a 4", {}},
      {"pain is ok, he puts it at 3 sets", {}},
      // The activity said just before the score; the part that hurts named earlier in the
      // sentence, with the score said as what it "is".
      {"Pain at rest is 2, with walking it's about 5/10.",
       {"pain.current = 2", "pain.with activity = 5"}},
      {"Pt reports no pain with running, occasional ache after soccer practice 2/10.",
       {"pain.with activity = 2"}},
      {"She says the heel is a lot better in the mornings, the first few steps are maybe a 3/10 "
       "now.",
       {"pain.current = 3"}},
      {"Confidence in the knee is a 6/10", {}},
      {"She's got about a 4/10 in the knee today.", {"pain.current = 4"}},
      {"Knee's about a 3/10.", {"pain.current = 3"}},
      {"The pain in her shoulder is around a 5.", {"pain.current = 5"}},
      {"Shoulder pain's gone down to a 2.", {"pain.current = 2"}},
      {"Stiffness is a 4/10 in the knee.", {}},
      {"Her balance is a 6/10 at the hip.", {}},
      {"Pain in the knee 3 sets of 10.", {}},
      {"knee function is a 7/10", {}},
      {"The neck is ok. The first steps are a 3/10", {}},
      {"Her shoulder is improving, strength is a 4/10", {}},
      {"Knee is better, PSFS stairs is a 4/10", {}},
      {"The shoulder exercises are a 3/10 difficulty", {}},
      {"Her knee is a 2/10 on the fear avoidance scale", {}},
      {"the back is a 6/10 stiffness", {}},
      // A label naming several scores gives each its own qualifier, in order; with a score
      // missing none can be told.
      {"Pain (worst/now): 8/10 / 3/10", {"pain.worst = 8", "pain.current = 3"}},
      {"Pain (now/worst): 3/10 / 8/10", {"pain.current = 3", "pain.worst = 8"}},
      {"NPRS current/best/worst 4/10, 2/10, 7/10",
       {"pain.current = 4", "pain.best = 2", "pain.worst = 7"}},
      {"Pain (now/worst): 3/10", {}},
      {"Seen today, stable. Pain (worst/now): 8/10 / 3/10", {"pain.worst = 8", "pain.current = 3"}},
      {"  Pain best /activity 0/ 37.2’down IER HR R visitC weighs(NPRS) F BP 120/80",
       {"bp = 120/80"}},
      // A change from one score to another.
      {"he centralized, pain went from a 6 down to a 4.", {"pain.current = 6", "pain.current = 4"}},
      {"pain went from 6 to 4 minutes", {}},
      // A score after a range, and a score out of ten opening the part after ";".
      {"Pain is 3 to 4/10 walking, at rest maybe a 1.", {"pain.at rest = 1"}},
      {"LBP 3 - 5/10, 2 sets of 10", {}},
      {"Pain NPRS 2/10 at start of testing; 5/10 at end of day 1.",
       {"pain.current = 2", "pain.current = 5"}},
      {"Pain 3/10; 2/10 mg", {"pain.current = 3"}},
      {"Pain 3/10; 2 sets of 10", {"pain.current = 3"}},
      {"pain 3/10; 10/10 compliance with HEP", {"pain.current = 3"}},
      // A qualified score given as a rating needs no pain word; a rating of another symptom or
      // a count is not read.
      {"Average over the week she'd put at 4.", {"pain.average = 4"}},
      {"Average dizziness she'd put at 4.", {}},
      {"average sleep she'd put at 6 hours", {}},
      // What makes it worse, with its score.
      {"Pain: 6/10 mid back, worse deep breath (8/10).",
       {"pain.current = 6", "pain.with activity = 8"}},
      // A further score said as it was, after one said as now, is of an earlier time.
      {"Left SI, sore, 2/10 today, was 4.", {"pain.current = 2"}},
      {"pain 2/10 today and 5/10 with stairs", {"pain.current = 2", "pain.with activity = 5"}},
      // The pain word right before how high it gets; the treatment it followed; an activity's
      // bare score said as what the pain "is".
      {"Her knee pain goes up to 6 with stairs.", {"pain.with activity = 6"}},
      {"knee pain goes up to 6 weeks after surgery", {}},
      {"Pain after treatment was down to a 2.", {"pain.current = 2"}},
      {"Pain after treatment today 3 sets", {}},
      {"pain today 3 sets of 10", {}},
      {"Pain with overhead reaching is a 5, at rest a 1.",
       {"pain.with activity = 5", "pain.at rest = 1"}},
      {"Pain with walking is a 2 mile limit", {}},
      // A bracket between the label and its score: the time it covers, the scale, the part.
      {"Worst Pain (past week): 7", {"pain.worst = 7"}},
      {"Pain intensity (NRS 0-10): 6", {"pain.current = 6"}},
      {"Pain (L knee): 5", {"pain.current = 5"}},
      // Rest and activity named before the pain word or in brackets after the score.
      {"NPRS 3/10 (rest), 6/10 (activity), 8/10 (worst)",
       {"pain.at rest = 3", "pain.with activity = 6", "pain.worst = 8"}},
      {"Rest pain 2/10; activity pain 6/10", {"pain.at rest = 2", "pain.with activity = 6"}},
      {"Resting pain 1/10, pain with activity 4/10",
       {"pain.at rest = 1", "pain.with activity = 4"}},
      {"Pain: current 3, worst 7, best 1", {"pain.current = 3", "pain.worst = 7", "pain.best = 1"}},
      {"rest 2 min, pain 3/10", {"pain.current = 3"}},
      {"Pain (2 weeks ago): 6", {}},
      {"Pain (goal): 2", {}},
      {"Pain (NPRS) 3", {"pain.current = 3"}},
      {"Pain at rest (NPRS) 1", {"pain.at rest = 1"}},
      {"Pain with grip/lift (NPRS) 4", {"pain.with activity = 4"}},
      {"Pain with stairs (NPRS) 3 weeks", {}},
      {"Pain (VAS) 45 mm", {}},
      // A scale's legend names its ends, not a score.
      {"Pain rating: 5/10 (0 = no pain, 10 = worst imaginable)", {"pain.current = 5"}},
      {"Pain rating (0 = no pain, 10 = worst imaginable): 4", {}},
      {"on a scale of 0 to 10 where 10 is the worst pain, she says 6", {}},
      // A score said in place of one taken back.
      {"Pain today she says is 5/10, no wait, she said 4, 4/10, the 5 was yesterday.",
       {"pain.current = 4"}},
  });
}

TEST(ExtractLanguage, SaturationAndTemperatureSaidInOtherWays) {
  expectAll({
      {"6MWT with RW, SpO2 nadir 91%, RPE 13/20", {"spo2 = 91"}},
      {"sats dropped to 91% and came back to 95 within two minutes", {"spo2 = 91", "spo2 = 95"}},
      {"sat'ing 95 on room air", {"spo2 = 95"}},
      {"sats stayed at 96 on RA", {"spo2 = 96"}},
      // "sat" the verb, and a count after a saturation, are no saturation.
      {"pt sat at 90 degrees on the edge of the mat", {}},
      {"SpO2 97% and 12 reps", {"spo2 = 97"}},
      {"SpO2 98% at rest and 3 min after stairs", {"spo2 = 98"}},
      // A body temperature with tenths and no scale, below any in Fahrenheit, is in Celsius.
      {"temp 36.8", {"temp.celsius = 36.8 °C"}},
      {"Temp 36.8 degrees", {"temp.celsius = 36.8 °C"}},
      {"Temp 37", {}},
      {"temp 98.6", {"temp = 98.6 °F"}},
      // A temperature taken again today, in the first one's scale.
      {"Temperature was 99.1 at the surgeon's office last week, today it's 98.4.",
       {"temp = 98.4 °F"}},
      {"Temp 37.9 C on arrival, now 37.2", {"temp.celsius = 37.9 °C", "temp.celsius = 37.2 °C"}},
      {"Temp 98.6, today 40 minutes of ther ex", {"temp = 98.6 °F"}},
  });
  EXPECT_EQ(readSpoken("resting vitals, heart rate eighty eight, temp thirty six point eight"),
            (V{"hr = 88", "temp.celsius = 36.8 °C"}));
}

TEST(ExtractLanguage, VitalSignsByTheirUnitsOrTheirLine) {
  expectAll({
      {"Vitals: 128/80, 70 bpm, 96% on RA.", {"bp = 128/80", "hr = 70", "spo2 = 96"}},
      {"rechecked 132/86 mmHg after rest", {"bp = 132/86"}},
      {"BP today 124/80, she was a bit anxious.", {"bp = 124/80"}},
      {"his pulse I think was 72", {"hr = 72"}},
      {"heart rate went up to a 104", {"hr = 104"}},
      {"Respiratory rate after was 24", {"rr = 24"}},
      {"His weight today is 162 pounds", {"weight = 162 lb"}},
      {"BP recheck after 5 min rest: 136/84", {"bp = 136/84"}},
      // A pressure taken again after the heart rate said with the first.
      {"supine blood pressure was 128/80 with a heart rate of 72, and standing it was 118/76",
       {"bp = 128/80", "hr = 72", "bp = 118/76"}},
      {"BP 120/80 with HR 70, and knee flexion 110/135",
       {"bp = 120/80", "hr = 70", "rom.knee.flexion = 110/135"}},
      // A fraction outside a vitals line, a rate to keep under and a zone are no vital signs.
      {"Knee flexion 120/135 today", {"rom.knee.flexion = 120/135"}},
      {"keep HR under 120 bpm", {}},
      {"HR 72, exercised at 110 bpm target", {"hr = 72"}},
      {"HR 72, 110-130 bpm on the bike", {"hr = 72"}},
  });
}

TEST(ExtractLanguage, DisabilityIndicesWithWordsBeforeTheirScore) {
  expectAll({
      {"NDI came out at 28%.", {"ndi = 28"}},
      {"ODI (completed via portal): 28%", {"odi = 28"}},
      {"Oswestry came back at 34, it was 42 last time", {"odi = 34"}},
      {"Oswestry, retested today, 34%", {"odi = 34"}},
      {"NDI scored 22 today", {"ndi = 22"}},
      {"at the initial eval his NDI was 46% and today it's 28%", {"ndi = 28"}},
      {"NDI 40% and 12 visits", {"ndi = 40"}},
      // A change, a goal, a count or a share of something else is no score of today.
      {"ODI improved from 40% to 28%", {}},
      {"NDI under 10% by discharge", {}},
      {"ODI not completed, 30% of visits missed", {}},
      {"ODI scored 12 of 50 items", {}},
      {"NDI came back at 3 sections missing", {}},
      // A score said before the index it was scored on; a change is no score.
      {"She scored 22% on the Oswestry.", {"odi = 22"}},
      {"28 percent on her NDI", {"ndi = 28"}},
      {"She improved 20% on the Oswestry.", {}},
      {"Goal is under 20% on the ODI.", {}},
      {"NDI is at 20.", {"ndi = 20"}},
      // A time or a count after the index is no score.
      {"ODI at 4 weeks 30%", {}},
      {"recheck ODI at 6 weeks", {}},
  });
}

// A value is recorded in the unit its words give, or not at all: never in its measure's own
// unit when the words name another.
TEST(ExtractLanguage, AValueIsKeptInTheUnitItWasGiven) {
  expectAll({
      {"weight 64 kilos", {"weight = 64 kg"}},
      {"Wt: 70 kilograms, BP 120/80", {"weight = 70 kg", "bp = 120/80"}},
      {"weight 82.5 kgs", {"weight = 82.5 kg"}},
      {"Weight 160 pounds", {"weight = 160 lb"}},
      {"Weight: 172 lb (78 kg)", {"weight = 172 lb"}},
      {"weight 180", {"weight = 180 lb"}},
      // Another unit, or a number cut short, gives no weight.
      {"weight 11 stone", {}},
      {"weight 64.55 kg", {}},
      {"weight 68,5 kg", {}},
      {"weight loss 10 lbs over 3 months", {}},
      {"weight 20 percent of body weight through the limb", {}},
      // A load, a time or a length after a motion is no angle; an angle, or a word that is no
      // unit, leaves the range of motion as it was.
      {"Shoulder flexion 3 lb 2x10", {}},
      {"Hip abduction 2 kg cuff weight", {}},
      {"Lumbar flexion 15 cms fingertip to floor", {}},
      {"Knee flexion 30 sec hold", {}},
      {"Strength: R ankle DF 5/5, PF 20 heel raises (L 25).", {"strength.ankle dorsiflexor.R = 5"}},
      {"Knee flexion 10 heel slides, ext 15 quad sets", {}},
      {"Knee flexion 95 s/p MUA", {"rom.knee.flexion = 95"}},
      {"Hip flexion 100 min pain", {"rom.hip.flexion = 100"}},
      {"Knee flexion 95 degrees, 3 lb ankle weight for SAQ", {"rom.knee.flexion = 95"}},
      {"knee flexion 110 in sitting", {"rom.knee.flexion = 110"}},
  });
}

// A disability index written as a raw score over its maximum is recorded as the percentage it
// comes to, and only where the words give that percentage or the maximum is 100.
TEST(ExtractLanguage, AnIndexScoreOverItsMaximum) {
  expectAll({
      {"NDI: 24/50 (48%).", {"ndi = 48"}},
      {"ODI 12 out of 50 = 24%", {"odi = 24"}},
      {"Oswestry 18/50 pts (36 percent)", {"odi = 36"}},
      {"NDI 24/45 (53%)", {"ndi = 53"}},
      {"ODI 30/100", {"odi = 30"}},
      {"NDI 48% (24/50)", {"ndi = 48"}},
      {"Oswestry score 24 out of 50 which is 48%", {"odi = 48"}},
      // A raw score with no maximum, and its percentage: twice the score on the 50-point form.
      {"ODI 20 (40%)", {"odi = 40"}},
      {"Oswestry: 18 pts = 36%", {"odi = 36"}},
      {"NDI 12 points (24%)", {"ndi = 24"}},
      {"ODI 20 (35%)", {}},
      // Without its percentage, or with one that the score does not come to, a raw score gives
      // nothing.
      {"NDI 24/50", {}},
      {"ODI: 20/50, 84%", {}},
      {"Oswestry came back at 24/50", {}},
  });
}

TEST(ExtractLanguage, GirthOfBothSidesAndWhereItWasTaken) {
  expectAll({
      {"calf girth 37 cm, left 35.5", {"girth.calf = 37", "girth.calf.L = 35.5"}},
      {"R knee girth at joint line 42.5 cm, L 39 cm", {"girth.knee.R = 42.5", "girth.knee.L = 39"}},
      {"wrist circumference is 16.5 cm on the left, 15 on the right",
       {"girth.wrist.L = 16.5", "girth.wrist.R = 15"}},
      {"Thigh girth 10 cm above the patella is 48 on the right and 50 on the left",
       {"girth.thigh.R = 48", "girth.thigh.L = 50"}},
      // A place or a difference is not a girth.
      {"forearm circumference is 1 cm larger on the left", {}},
      {"calf girth 15 cm below the joint line", {}},
      {"calf girth 37 cm, left 4/5", {"girth.calf = 37"}},
      // Where the tape was laid, then each side's value with its side before or after it.
      {"Girth at joint line: L 41.5 cm, R 39 cm", {"girth.L = 41.5", "girth.R = 39"}},
      {"Wrist circumference at ulnar styloid: R 16.2 cm, L 15.6 cm.",
       {"girth.wrist.R = 16.2", "girth.wrist.L = 15.6"}},
      {"wrist circumference at the styloid is 16.5 centimeters on the right, 15 on the left",
       {"girth.wrist.R = 16.5", "girth.wrist.L = 15"}},
      {"Edema (figure-of-8): R 56.5 cm, L 51.0 cm", {"girth.R = 56.5", "girth.L = 51"}},
      {"Girth (mid-patella): R 44.5 cm, L 39 cm", {"girth.R = 44.5", "girth.L = 39"}},
      {"Figure-8 girth: R 54.5 cm / L 52.0 cm", {"girth.R = 54.5", "girth.L = 52"}},
      {"thigh girth on the right is 54 centimeters and 49 on the left",
       {"girth.thigh.R = 54", "girth.thigh.L = 49"}},
      {"the proximal phalanx circumference is 6.2 centimeters versus 5.8 on the left",
       {"girth = 6.2", "girth.L = 5.8"}},
      // A value without its unit takes the unit of the place when its side is said.
      {"Thigh girth 10 centimeters above the patella, 46.5 right, 49 left",
       {"girth.thigh.R = 46.5", "girth.thigh.L = 49"}},
      {"Calf girth measured 10 cm below the joint line, 36 on the left, 37.5 on the right",
       {"girth.calf.L = 36", "girth.calf.R = 37.5"}},
      {"Thigh girth 15 cm proximal to patella: L 52.0 cm, R 54.5 cm",
       {"girth.thigh.L = 52", "girth.thigh.R = 54.5"}},
      // The limb said with each side's value; "at" before the place; a half said in words.
      {"Edema (circumferential): R wrist 17.2 cm / L wrist 16.0 cm",
       {"girth.wrist.R = 17.2", "girth.wrist.L = 16"}},
      {"Circumference at 10 centimeters above the patella is 46.5 on the right and 48 on the left",
       {"girth.R = 46.5", "girth.L = 48"}},
      {"Girth at the joint line 42 and a half centimeters on the right, left is 39.",
       {"girth.R = 42.5", "girth.L = 39"}},
      {"Figure of 8 girth, left 54 and a half centimeters, right 52.",
       {"girth.L = 54.5", "girth.R = 52"}},
      {"Mid-patellar girth measures 41.0 cm on the left against 42.5 cm on the right",
       {"girth.L = 41", "girth.R = 42.5"}},
      {"Circumferential edema noted R wrist, 2 and a half weeks post cast", {}},
      {"Circumference at 10 cm above the patella, 2 and a half cm larger on the left", {}},
      // The place's own number, a value with no side or unit, and a figure-8 drill are none.
      {"Thigh girth 10 cm above the patella, 46.5", {}},
      {"Calf girth measured 10 cm below the joint line, 4/5 with heel raises", {}},
      {"figure 8 walking drills x 3 laps", {}},
      {"knee circumference at the joint line is 2 cm larger on the left", {}},
  });
}

TEST(ExtractLanguage, StrengthOfBothSides) {
  expectAll({
      {"quads right 4/5 left 5/5", {"strength.quadriceps.R = 4", "strength.quadriceps.L = 5"}},
      {"Grip strength 4+/5 R, 5/5 L", {"strength.grip.R = 4.3", "strength.grip.L = 5"}},
      // A side letter after the grade is its side when nothing but a pause or the other side's
      // grade follows; before another word it is left to that word.
      {"EHL strength 4/5 L", {"strength.ehl.L = 4"}},
      {"EHL 5/5 (R).", {"strength.ehl.R = 5"}},
      {"grip strength 4/5 L 5/5 R", {"strength.grip.L = 4", "strength.grip.R = 5"}},
      {"quads 4/5 R knee flexion 120 degrees",
       {"strength.quadriceps = 4", "rom.knee.flexion.R = 120"}},
      {"Hip abduction 4-/5 bilat", {"strength.hip abduction = 3.7"}},
      {"Hip abductors 4+/5 on the right and 4/5 on the left",
       {"strength.hip abductor.R = 4.3", "strength.hip abductor.L = 4"}},
      {"glute med on the right is 3+/5 and the left is 4/5",
       {"strength.gluteus medius.R = 3.3", "strength.gluteus medius.L = 4"}},
      {"hamstrings right 4 minus left 4 plus",
       {"strength.hamstrings.R = 3.7", "strength.hamstrings.L = 4.3"}},
      {"Grip right 5/5, left 4 plus.", {"strength.grip.R = 5", "strength.grip.L = 4.3"}},
      {"Hip flex R 4/5, L 5/5", {"strength.hip flexor.R = 4", "strength.hip flexor.L = 5"}},
      {"Hamstrings right 4-/5 left 5.",
       {"strength.hamstrings.R = 3.7", "strength.hamstrings.L = 5"}},
      {"quads right 4/5, the left is 5, and hip flexors 4/5",
       {"strength.quadriceps.R = 4", "strength.quadriceps.L = 5", "strength.hip flexor = 4"}},
      {"quads right 4/5, left 5 reps of step ups", {"strength.quadriceps.R = 4"}},
      {"quads right 4/5, left 5.5 cm", {"strength.quadriceps.R = 4"}},
      // A spoken "plus" that is not a grade, and a count after a grade, are not read.
      {"quads right 4/5, left 2 plus sets", {"strength.quadriceps.R = 4"}},
      {"biceps 5/5 on the left", {"strength.bicep.L = 5"}},
      // A bare side grade borrows the muscle before it only in its own sentence, and not when
      // another name stands right before its side.
      {"Strength: plantarflexors R 4/5 (10 SL heel raises), L 5/5 (22 reps). Posterior tib R "
       "4/5.",
       {"strength.plantarflexor.R = 4", "strength.plantarflexor.L = 5",
        "strength.posterior tibialis.R = 4"}},
      {"Quads L 4/5, glute max R 3/5", {"strength.quadriceps.L = 4"}},
      {"Quads L 4/5.\nR 3/5 with resisted ER", {"strength.quadriceps.L = 4"}},
      {"Wrist ext MMT R 4/5 painful, L 5/5",
       {"strength.wrist extensor.R = 4", "strength.wrist extensor.L = 5"}},
      {"tib ant L 4-/5", {"strength.anterior tibialis.L = 3.7"}},
      // Two grades for a pair of sides; a bare 5 after the slash may be one grade out of five.
      {"Hip abd MMT L/R: 4+/4", {"strength.hip abductor.L = 4.3", "strength.hip abductor.R = 4"}},
      {"quads (R/L) 4-/4+", {"strength.quadriceps.R = 3.7", "strength.quadriceps.L = 4.3"}},
      {"Quads L/R: 4/5", {}},
      // Power for strength, a hedge before the grade, and the grade it improved to.
      {"Deltoid power was 4/5 and supraspinatus 4-/5.",
       {"strength.deltoid = 4", "strength.supraspinatus = 3.7"}},
      {"Quad strength I'd call 4/5 on the right", {"strength.quadriceps.R = 4"}},
      {"Hip abductor strength improved from 3/5 to 4+/5", {"strength.hip abductor = 4.3"}},
      {"Hip abductor strength improved from 3/5 to 5 reps", {}},
      // The muscle shorthand leaves the motion alone.
      {"wrist ext 60 degrees", {"rom.wrist.extension = 60"}},
  });
}

// A side said once for muscles graded together, or after a grade before a remark and the other
// side's grade, is that grade's side.
TEST(ExtractLanguage, ASideSaidOnceInAListOfGrades) {
  expectAll({
      {"the right quadriceps and hamstrings are 5/5.",
       {"strength.quadriceps.R = 5", "strength.hamstrings.R = 5"}},
      {"R quads and hamstrings 4+/5",
       {"strength.quadriceps.R = 4.3", "strength.hamstrings.R = 4.3"}},
      {"Right biceps/triceps 5/5", {"strength.bicep.R = 5", "strength.tricep.R = 5"}},
      {"Bilateral quads and hamstrings 5/5",
       {"strength.quadriceps.B = 5", "strength.hamstrings.B = 5"}},
      {"Hamstring MMT 4/5 L (pain), 5/5 R.",
       {"strength.hamstrings.L = 4", "strength.hamstrings.R = 5"}},
      {"Quads 4/5 R (pain), 5/5 L", {"strength.quadriceps.R = 4", "strength.quadriceps.L = 5"}},
      // A side before the first muscle of a clause's grades is the list's, up to a grade with a
      // side after it or another side; a grade after a mid-list side takes none.
      {"MMT: R ankle DF 4/5, PF 4-/5 (10 SL heel raises)",
       {"strength.ankle dorsiflexor.R = 4", "strength.plantarflexor.R = 3.7"}},
      {"The right hip abductors 4/5 and quads 5/5",
       {"strength.hip abductor.R = 4", "strength.quadriceps.R = 5"}},
      {"R quads 4/5, hamstrings 5/5, hip flexors 4+/5",
       {"strength.quadriceps.R = 4", "strength.hamstrings.R = 5", "strength.hip flexor.R = 4.3"}},
      {"R quads 4/5, hamstrings 5/5 bilat",
       {"strength.quadriceps.R = 4", "strength.hamstrings = 5"}},
      {"R quads 4/5, L hamstrings 5/5, hip flexors 4/5",
       {"strength.quadriceps.R = 4", "strength.hamstrings.L = 5", "strength.hip flexor = 4"}},
      {"Right quads 4/5; hamstrings 5/5", {"strength.quadriceps.R = 4", "strength.hamstrings = 5"}},
      {"R lower trap 4-/5", {"strength.trapezius.R = 3.7"}},
      // A side letter that a grade stands right before belongs to that grade; a side said after
      // a grade is no list's head; a remark before the same side is no list of both sides.
      {"Hip flexors 5/5 L quads and hamstrings 4/5",
       {"strength.hip flexor = 5", "strength.quadriceps = 4", "strength.hamstrings = 4"}},
      {"Biceps 5/5 R, triceps 4/5", {"strength.bicep.R = 5", "strength.tricep = 4"}},
      {"Grip 4/5 L with pain, 4/5 L", {"strength.grip = 4", "strength.grip.L = 4"}},
  });
}

TEST(ExtractLanguage, MuscleGroupsNamedInOtherWays) {
  expectAll({
      {"Plantar flexors left 4-/5 right 5/5",
       {"strength.plantarflexor.L = 3.7", "strength.plantarflexor.R = 5"}},
      {"knee extensors 4/5, hip extensors 4-/5",
       {"strength.knee extensor = 4", "strength.hip extensor = 3.7"}},
      {"and hip extensors were 4-/5 on the right", {"strength.hip extensor.R = 3.7"}},
      // B before the grade is both sides; after it, as "bilaterally", it is not read.
      {"Wrist flexors B 5/5.", {"strength.wrist flexor.B = 5"}},
      // Muscles named together share the grade after the last.
      {"Grip L 5/5; biceps and triceps 5/5 B.",
       {"strength.grip.L = 5", "strength.bicep = 5", "strength.tricep = 5"}},
      {"Biceps/triceps 5/5 bilat.", {"strength.bicep = 5", "strength.tricep = 5"}},
      {"quads, 3 sets of 10, hamstrings 4/5", {"strength.hamstrings = 4"}},
      {"R biceps and L triceps 5/5", {"strength.tricep.L = 5"}},
      // A spoken grade with no side said.
      {"Lower traps 4 minus", {"strength.trapezius = 3.7"}},
      {"Hip abductors 3 plus bilaterally", {"strength.hip abductor = 3.3"}},
      {"hip flexors 3 plus sets of 10", {}},
  });
}

// The 6-minute walk named before the number makes the distance its own, whatever heading word
// opens the line; a plain walk stays a walking distance.
TEST(ExtractLanguage, TheWalkTestNamedBeforeTheDistance) {
  expectAll({
      {"Ambulation: 6MWT 1,610 ft", {"distance.6-minute walk = 1610"}},
      {"Gait: 6-minute walk test 1,200 ft with RW", {"distance.6-minute walk = 1200"}},
      {"Ambulation - six minute walk 980 feet", {"distance.6-minute walk = 980"}},
      {"Gait: 6 min walk 400 m", {"distance.6-minute walk = 400"}},
      {"6-minute walk 1450 ft", {"distance.6-minute walk = 1450"}},
      {"6MWT: walked 1,310 ft", {"distance.6-minute walk = 1310"}},
      {"Ambulation: 300 ft with RW, CGA", {"distance.walking distance = 300"}},
      {"Gait: ambulated 200 ft x2, 6MWT next visit", {"distance.walking distance = 200"}},
      {"6MWT 1200 ft. Walked 300 ft in the hallway.",
       {"distance.6-minute walk = 1200", "distance.walking distance = 300"}},
  });
}

TEST(ExtractLanguage, WalkingDistanceWithHowThePatientWalked) {
  expectAll({
      {"Gait: 2 crutches, step-through pattern, 100 ft x 2.", {"distance.walking distance = 100"}},
      {"Gait in boot w/ axillary crutches, 150 ft, antalgic.", {"distance.walking distance = 150"}},
      // The distance stays in the walking's own sentence and line.
      {"Gait antalgic. Step height 3 ft.", {}},
      {"Gait: antalgic\nbox jump 2 ft", {}},
      // From one distance to another: the distance of today is the one it went to.
      {"6MWT increased from 640 ft to 1150 ft.", {"distance.6-minute walk = 1150"}},
      {"Ambulation improved from 150 to 300 ft with a cane.", {"distance.walking distance = 300"}},
      {"6MWT 1150 ft, up from 640 ft at IE.", {"distance.6-minute walk = 1150"}},
      {"Walks from 200 ft", {}},
  });
}

TEST(ExtractLanguage, VitalsTakenAgain) {
  expectAll({
      {"BP sitting 118/72, standing 114/70", {"bp = 118/72", "bp = 114/70"}},
      {"Blood pressure 146/88 sitting, 138/84 standing", {"bp = 146/88", "bp = 138/84"}},
      {"HR 78 pre, 104 post 6MWT", {"hr = 78", "hr = 104"}},
      {"Heart rate at rest 68, after the walk 94", {"hr = 68", "hr = 94"}},
      // A number after a heart rate needs a circumstance to be another heart rate.
      {"HR 78, 104 patients seen", {"hr = 78"}},
      {"BP 120/80, pain 3/10", {"bp = 120/80", "pain.current = 3"}},
      // Orthostatic measures: every position's pressure, and the rate as it changed with them.
      {"Orthostatics today, lying 142/80, sitting 136/78, standing 122/74 with her heart rate "
       "going from 68 to 84.",
       {"bp = 142/80", "bp = 136/78", "bp = 122/74", "hr = 68", "hr = 84"}},
      {"HR 72 supine rising to 96 standing", {"hr = 72", "hr = 96"}},
      // Without positions a change may span weeks: neither end is read.
      {"resting HR went from 88 to 72 since starting the program", {}},
      // A range of rates is no reading.
      {"resting HR 60 to 70 sitting", {}},
      {"RR 12-16", {}},
  });
}

// Vital signs named in the ways forms and letters name them, and said after how they were taken.
TEST(ExtractLanguage, VitalSignsNamedAndTakenInOtherWays) {
  expectAll({
      {"Pulse Rate: 70\nRespiration: 16\nResp. Rate: 18", {"hr = 70", "rr = 16", "rr = 18"}},
      {"Resp. rate 16/min, HR 70", {"rr = 16", "hr = 70"}},
      {"Her blood pressure, taken seated, was 148/86, pulse 72 and regular.",
       {"bp = 148/86", "hr = 72"}},
      {"BP (L arm, seated) 142/90", {"bp = 142/90"}},
      {"blood pressure on the right arm this morning was 130/84", {"bp = 130/84"}},
      {"Pulse ox after 3 min step test 95%, HR 112.", {"spo2 = 95", "hr = 112"}},
      {"SpO2 on 2 L NC 94%", {"spo2 = 94"}},
      {"his temp was 37.8 this morning, I rechecked at 9 and it's 37.4 degrees.",
       {"temp.celsius = 37.8 °C", "temp.celsius = 37.4 °C"}},
      // Goals, usual and earlier readings, medicines and other measures' fractions.
      {"BP goal under 130/80", {}},
      {"BP target of 130/80", {}},
      {"Pressure applied at 120/80 for 2 min", {}},
      {"BP cuff on right arm, 120/80 target", {}},
      {"BP usually runs 150/90 at home", {}},
      {"blood pressure log averages 138/86", {}},
      {"BP was elevated last visit at 150/92", {}},
      {"BP stable, knee flexion 120/135", {"rom.knee.flexion = 120/135"}},
      {"BP and HR 124/80 and 72", {}},
      {"Corresp. rate 12", {}},
      {"SpO2 goal above 92%", {}},
      {"sats monitored, 95% of the session", {}},
      {"Temp 98.6, rechecked at 9 and did 3 sets", {"temp = 98.6 °F"}},
      {"Her daughter took her temperature this morning, 37.2, and I got 37.4 on my thermometer.",
       {"temp.celsius = 37.2 °C", "temp.celsius = 37.4 °C"}},
      {"temp by the nurse at 8 was 99.1", {}},
      {"Orthostatic BP:  lying 142/78 (HR 80) → sitting 128/74 (HR 86) → standing 3 min 112/68",
       {"bp = 142/78", "hr = 80", "bp = 128/74", "hr = 86", "bp = 112/68"}},
      // "PR" is the pulse in a line of vital signs only; "P" once it has labelled the pulse
      // labels it again after a line's label.
      {"Vitals: T 36.7°C  BP 122/80  PR 68  RR 14",
       {"temp.celsius = 36.7 °C", "bp = 122/80", "hr = 68", "rr = 14"}},
      {"PR 68", {}},
      {"V/S: 120/80 P 70 R 16", {"bp = 120/80", "hr = 70", "rr = 16"}},
      {"Saturation 94 %", {"spo2 = 94"}},
      {"Vitals before we started, her pressure was 132/84, heart rate 78 and regular, oxygen 96%.",
       {"bp = 132/84", "hr = 78", "spo2 = 96"}},
      {"Respirations were 18.", {"rr = 18"}},
      {"Her blood pressure's 130/85, heart rate's 70.", {"bp = 130/85", "hr = 70"}},
      {"Sats are 96. Temperature's 37.1.", {"spo2 = 96", "temp.celsius = 37.1 °C"}},
      {"Respiratory rate is about 16", {"rr = 16"}},
      {"Pulse ox reading 95 on room air", {"spo2 = 95"}},
      // How it was taken, in brackets between the name and the value; an earlier value is not.
      {"SpO2 (RA) 97%, HR (resting) 64, Temp (oral) 98.2, RR (at rest) 14",
       {"spo2 = 97", "hr = 64", "temp = 98.2 °F", "rr = 14"}},
      {"Weight (clinic scale) 180 lb", {"weight = 180 lb"}},
      {"HR (prev) 80", {}},
      {"P (radial) 72", {}},
      {"pressure ulcer stage 2/4", {}},
      {"oxygen at 2 L/min", {}},
      {"mODI 24%", {"odi = 24"}},
      {"Pre-session: BP 134/84, P 76.\nPost-session: P 88, knee pain 2/10.",
       {"bp = 134/84", "hr = 76", "hr = 88", "pain.current = 2"}},
      {"Vitals: BP 124/78, P 66\nPage 2 of 3\nP 72", {"bp = 124/78", "hr = 66"}},
      {"Pre: BP 120/80, P 70\nTx: P 45 min\nPost: P 88", {"bp = 120/80", "hr = 70", "hr = 88"}},
  });
}

TEST(ExtractLanguage, SpokenDictationEndToEnd) {
  EXPECT_EQ(readSpoken("Right knee has a range of minus five degrees extension, one thirty "
                       "flexion. Quads right four over five left five over five."),
            (V{"rom.knee.extension.R = -5", "rom.knee.flexion.R = 130", "strength.quadriceps.R = 4",
               "strength.quadriceps.L = 5"}));
  EXPECT_EQ(readSpoken("um pain is two out of ten sitting and about six with walking, the goal is "
                       "pain under two out of ten"),
            (V{"pain.current = 2", "pain.with activity = 6"}));
}

}  // namespace
}  // namespace quillary
