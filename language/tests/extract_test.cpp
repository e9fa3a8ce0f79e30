#include "language/extract.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "language/normalise.h"
#include "language/tests/dictation_corpus.h"

namespace quillary {
namespace {

// "key | label | valueText | value | raw" for each measurement found, in order.
std::vector<std::string> describe(std::string_view text, ExtractOptions options = {}) {
  std::vector<std::string> out;
  for (const Measurement& m : extractMeasurements(text, options)) {
    out.push_back(m.key + " | " + m.label + " | " + valueText(m) + " | " + formatNumber(m.value) +
                  " | " + m.raw);
  }
  return out;
}

struct Case {
  const char* text;
  std::vector<std::string> expected;
};

void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(describe(c.text), c.expected) << c.text;
}

// The normalised demo dictation and the sample-note lines, sentence by sentence. The raw text
// shows which pass read each value (the bare grade "left 5/5" and the bare "worst was 8" come
// from the passes that lean on an earlier value).
TEST(ExtractMeasurements, WorkedExample) {
  expectAll({
      {"pain is 6/10 today, worst was 8",
       {"pain.current | Pain | 6/10 | 6 | pain is 6/10",
        "pain.worst | Pain (worst) | 8/10 | 8 | worst was 8"}},
      {"Blood pressure 132/84, heart rate 76.",
       {"bp | Blood pressure | 132/84 | 132 | Blood pressure 132/84",
        "hr | Heart rate | 76 bpm | 76 | heart rate 76"}},
      {"On exam, cervical flexion is 35 degrees, extension 40, left rotation 55, right rotation "
       "65.",
       {"rom.cervical.flexion | Cervical Flexion | 35° | 35 | cervical flexion is 35 degrees",
        "rom.cervical.extension | Cervical Extension | 40° | 40 | extension 40",
        "rom.cervical.rotation.L | Cervical Left Rotation | 55° | 55 | left rotation 55",
        "rom.cervical.rotation.R | Cervical Right Rotation | 65° | 65 | right rotation 65"}},
      {"Grip strength right 4+/5, left 5/5.",
       {"strength.grip.R | Right Grip Strength | 4+/5 | 4.3 | Grip strength right 4+/5",
        "strength.grip.L | Left Grip Strength | 5/5 | 5 | left 5/5"}},
      {"NDI today is 32%.", {"ndi | Neck Disability Index | 32% | 32 | NDI today is 32%"}},
      {"Diversified adjustment to C5, C6 and T4.", {}},
      {"Heat for 12 minutes.", {}},
      {"Chin tucks 2 sets of 10 2 times a day.", {}},
      {"C-rot (L): 65 deg",
       {"rom.cervical.rotation.L | Cervical Left Rotation | 65° | 65 | C-rot (L): 65 deg"}},
      {"Grip (L): 4+/5", {"strength.grip.L | Left Grip Strength | 4+/5 | 4.3 | Grip (L): 4+/5"}},
      {"BP 118/76 mmHg | HR 68 bpm | SpO2 99%",
       {"bp | Blood pressure | 118/76 | 118 | BP 118/76 mmHg",
        "hr | Heart rate | 68 bpm | 68 | HR 68 bpm", "spo2 | SpO2 | 99% | 99 | SpO2 99%"}},
  });
}

// The whole demo dictation as the composer handles it: normalised, then read sentence by
// sentence.
TEST(ExtractMeasurements, DemoDictationEndToEnd) {
  const std::string dictation =
      "Okay, this is a follow up for neck pain. Um, he says the neck is about the same, pain is "
      "six out of ten today, worst was eight. Blood pressure one thirty two over eighty four, "
      "heart rate seventy six. On exam, cervical flexion is thirty five degrees, extension forty, "
      "left rotation fifty five, right rotation sixty five. Grip strength right four plus over "
      "five, left five over five. NDI today is thirty two percent. Diversified adjustment to C5, "
      "C6 and T4. Home exercise program chin tucks two sets of ten twice a day.";
  std::vector<std::string> keys;
  for (const std::string& sentence : normaliseDictation(dictation)) {
    for (const Measurement& m : extractMeasurements(sentence)) {
      keys.push_back(m.key + "=" + valueText(m));
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "pain.current=6/10", "pain.worst=8/10", "bp=132/84", "hr=76 bpm",
                      "rom.cervical.flexion=35°", "rom.cervical.extension=40°",
                      "rom.cervical.rotation.L=55°", "rom.cervical.rotation.R=65°",
                      "strength.grip.R=4+/5", "strength.grip.L=5/5", "ndi=32%"}));
}

TEST(ExtractMeasurements, VitalSignsAndBounds) {
  expectAll({
      {"P 72", {}},
      {"T 98.6", {}},
      {"P 72 bpm", {"hr | Heart rate | 72 bpm | 72 | P 72 bpm"}},
      {"pulse 72", {"hr | Heart rate | 72 bpm | 72 | pulse 72"}},
      {"T 98.6 F", {"temp | Temperature | 98.6 °F | 98.6 | T 98.6 F"}},
      {"Temp 98.6", {"temp | Temperature | 98.6 °F | 98.6 | Temp 98.6"}},
      {"temperature of 99.1 degrees",
       {"temp | Temperature | 99.1 °F | 99.1 | temperature of 99.1 degrees"}},
      {"Temp 37", {}},
      {"HR 250", {}},
      {"sats 65", {}},
      {"HR 30, HR 220, sats 70, sats 100, temp 90, temp 108",
       {"hr | Heart rate | 30 bpm | 30 | HR 30", "hr | Heart rate | 220 bpm | 220 | HR 220",
        "spo2 | SpO2 | 70% | 70 | sats 70", "spo2 | SpO2 | 100% | 100 | sats 100",
        "temp | Temperature | 90 °F | 90 | temp 90",
        "temp | Temperature | 108 °F | 108 | temp 108"}},
      {"pulse ox 98%", {"spo2 | SpO2 | 98% | 98 | pulse ox 98%"}},
      {"RR 16 /min", {"rr | Respiratory rate | 16 /min | 16 | RR 16 /min"}},
      {"respirations 18", {"rr | Respiratory rate | 18 /min | 18 | respirations 18"}},
      {"B/P: 120/80", {"bp | Blood pressure | 120/80 | 120 | B/P: 120/80"}},
      {"bp was 150 / 95 mm Hg today",
       {"bp | Blood pressure | 150/95 | 150 | bp was 150 / 95 mm Hg"}},
      {"Weight 180 lbs", {"weight | Weight | 180 lb | 180 | Weight 180 lbs"}},
      {"wt: 162.5", {"weight | Weight | 162.5 lb | 162.5 | wt: 162.5"}},
      // A weight said in kilograms is kept in kilograms.
      {"weight 80 kg", {"weight | Weight | 80 kg | 80 | weight 80 kg"}},
      {"Weight 80 KG", {"weight | Weight | 80 kg | 80 | Weight 80 KG"}},
      // A rate set for exercise and the temperature of a pool are no vital signs of the patient.
      {"HR threshold set at 135 bpm for home aerobic program", {}},
      {"HR 72; target HR 110-130", {"hr | Heart rate | 72 bpm | 72 | HR 72"}},
      {"Pool temp 92 °F", {}},
      {"Temp 98.6, pool 92°F", {"temp | Temperature | 98.6 °F | 98.6 | Temp 98.6"}},
  });
}

TEST(ExtractMeasurements, DisabilityIndices) {
  expectAll({
      {"ODI 40%", {"odi | Oswestry (ODI) | 40% | 40 | ODI 40%"}},
      {"Oswestry disability index score: 22 points",
       {"odi | Oswestry (ODI) | 22% | 22 | Oswestry disability index score: 22 points"}},
      // Read like the neck index's "NDI today is 32%".
      {"ODI today is 40%", {"odi | Oswestry (ODI) | 40% | 40 | ODI today is 40%"}},
      {"Neck Disability Index 18 percent",
       {"ndi | Neck Disability Index | 18% | 18 | Neck Disability Index 18 percent"}},
      // A bare score ends at the number, not in the space after it.
      {"NDI 32 and improving", {"ndi | Neck Disability Index | 32% | 32 | NDI 32"}},
  });
}

TEST(ExtractMeasurements, Strength) {
  expectAll({
      {"quads 4/5 bilaterally",
       {"strength.quadriceps | Quadriceps Strength | 4/5 | 4 | quads 4/5"}},
      {"biceps 5/5 on the left",
       {"strength.bicep.L | Left Bicep Strength | 5/5 | 5 | biceps 5/5 on the left"}},
      {"R quads 4-/5",
       {"strength.quadriceps.R | Right Quadriceps Strength | 4-/5 | 3.7 | R quads 4-/5"}},
      {"supraspinatus 4/5",
       {"strength.supraspinatus | Supraspinatus Strength | 4/5 | 4 | supraspinatus 4/5"}},
      {"hip flexors L 4/5, R 3+/5",
       {"strength.hip flexor.L | Left Hip Flexor Strength | 4/5 | 4 | hip flexors L 4/5",
        "strength.hip flexor.R | Right Hip Flexor Strength | 3+/5 | 3.3 | R 3+/5"}},
      {"left glute med strength is 4+/5",
       {"strength.gluteus medius.L | Left Gluteus Medius Strength | 4+/5 | 4.3 | left glute med "
        "strength is 4+/5"}},
      {"Deltoids (R) graded 3/5",
       {"strength.deltoid.R | Right Deltoid Strength | 3/5 | 3 | Deltoids (R) graded 3/5"}},
      // A bare side grade needs a muscle no more than 40 characters before it.
      {"left 4/5", {}},
      {"Grip 5/5 and then a long stretch of unrelated words here, left 4/5",
       {"strength.grip | Grip Strength | 5/5 | 5 | Grip 5/5"}},
  });
}

TEST(ExtractMeasurements, Pain) {
  expectAll({
      {"pain at rest 3/10", {"pain.current | Pain | 3/10 | 3 | 3/10"}},
      {"at rest pain 3/10", {"pain.at rest | Pain (at rest) | 3/10 | 3 | at rest pain 3/10"}},
      {"Pain: 5/10. Worst 8", {"pain.current | Pain | 5/10 | 5 | Pain: 5/10"}},
      {"worst 8, best 3", {}},
      {"headache 4/10 today", {"pain.current | Pain | 4/10 | 4 | 4/10"}},
      {"rates her pain as a 7 out of 10",
       {"pain.current | Pain | 7/10 | 7 | rates her pain as a 7 out of 10"}},
      {"NPRS 5", {"pain.current | Pain | 5/10 | 5 | NPRS 5"}},
      {"average pain 4", {"pain.average | Pain (average) | 4/10 | 4 | average pain 4"}},
      {"avg pain 4/10", {"pain.average | Pain (average) | 4/10 | 4 | avg pain 4/10"}},
      {"pain (worst): 9/10", {"pain.worst | Pain (worst) | 9/10 | 9 | pain (worst): 9/10"}},
      {"pain 12/10", {"pain.current | Pain | 12/10 | 12 | 12/10"}},
      {"Low back pain 6/10, at worst 9 and at best 2",
       {"pain.current | Pain | 6/10 | 6 | pain 6/10",
        "pain.worst | Pain (worst) | 9/10 | 9 | at worst 9",
        "pain.best | Pain (best) | 2/10 | 2 | at best 2"}},
      {"worst 7/10", {"pain.worst | Pain (worst) | 7/10 | 7 | worst 7/10"}},
      {"pain 4/10, worst 8 degrees", {"pain.current | Pain | 4/10 | 4 | pain 4/10"}},
      {"soreness worst 6/10", {"pain.worst | Pain (worst) | 6/10 | 6 | worst 6/10"}},
      {"pain 3/10, sore at 5/10", {"pain.current | Pain | 3/10 | 3 | pain 3/10"}},
      {"pain 11", {}},
  });
}

TEST(ExtractMeasurements, GirthAndDistance) {
  expectAll({
      {"R knee girth 40 cm", {"girth.knee.R | Right Knee Girth | 40 cm | 40 | R knee girth 40 cm"}},
      {"calf circumference 38 in",
       {"girth.calf | Calf Girth | 38 in | 38 | calf circumference 38 in"}},
      {"girth 15.5\"", {"girth | Girth | 15.5 in | 15.5 | girth 15.5\""}},
      {"thigh girth L 52 centimeters",
       {"girth.thigh.L | Left Thigh Girth | 52 cm | 52 | thigh girth L 52 centimeters"}},
      {"calf circumference 38 inches",
       {"girth.calf | Calf Girth | 38 in | 38 | calf circumference 38 inches"}},
      {"ambulates 150 feet with cane",
       {"distance.walking distance | Walking Distance | 150 ft | 150 | ambulates 150 feet"}},
      {"6MWT 1200 ft", {"distance.6-minute walk | 6-Minute Walk | 1200 ft | 1200 | 6MWT 1200 ft"}},
      {"Ambulation: 6MWT 1,610 ft",
       {"distance.6-minute walk | 6-Minute Walk | 1610 ft | 1610 | Ambulation: 6MWT 1,610 ft"}},
      {"six minute walk test: 350 meters",
       {"distance.6-minute walk | 6-Minute Walk | 350 m | 350 | six minute walk test: 350 meters"}},
      {"walked 2 blocks",
       {"distance.walking distance | Walking Distance | 2 blocks | 2 | walked 2 blocks"}},
      {"walks. 40 feet", {}},
      {"ambulated 150 metres with a frame",
       {"distance.walking distance | Walking Distance | 150 m | 150 | ambulated 150 metres"}},
      // A distance in a unit the measure does not keep is no walking distance, and the walking
      // word does not reach past it to a later number.
      {"walks 2 miles daily", {}},
      {"walks 2 km then 300 ft on the track", {}},
      // A speed, or the length that names a walk test or a course, is no distance walked.
      {"Gait speed on the 10 meter walk was 0.8 meters per second", {}},
      {"Gait speed on the 10 meter walk was point 8 meters per second", {}},
      {"walked a 50 ft hallway twice", {}},
      {"walked 300 ft in the hallway",
       {"distance.walking distance | Walking Distance | 300 ft | 300 | walked 300 ft"}},
      {"walked 2 x 100 ft",
       {"distance.walking distance | Walking Distance | 100 ft | 100 | walked 2 x 100 ft"}},
      // A comma between thousands is part of the number; any other comma ends it.
      {"6MWT: 1,310 ft, no device",
       {"distance.6-minute walk | 6-Minute Walk | 1310 ft | 1310 | 6MWT: 1,310 ft"}},
      {"walked 12,5 m", {}},
      {"she walked 1 thousand 200 feet",
       {"distance.walking distance | Walking Distance | 1200 ft | 1200 | walked 1 thousand 200 "
        "feet"}},
      {"walked 2 thousand feet",
       {"distance.walking distance | Walking Distance | 2000 ft | 2000 | walked 2 thousand feet"}},
  });
}

TEST(ExtractMeasurements, RangeOfMotion) {
  expectAll({
      {"flex 40", {}},
      {"flexion 40 degrees",
       {"rom.unspecified.flexion | Unspecified Flexion | 40° | 40 | flexion 40 degrees"}},
      {"Shoulder flex 120",
       {"rom.shoulder.flexion | Shoulder Flexion | 120° | 120 | Shoulder flex 120"}},
      {"C flex 40", {"rom.cervical.flexion | Cervical Flexion | 40° | 40 | C flex 40"}},
      {"Cx rot 60", {"rom.cervical.rotation | Cervical Rotation | 60° | 60 | Cx rot 60"}},
      {"L flex 20", {}},
      {"L-flex 20", {"rom.lumbar.flexion | Lumbar Flexion | 20° | 20 | L-flex 20"}},
      {"L/ext 15", {"rom.lumbar.extension | Lumbar Extension | 15° | 15 | L/ext 15"}},
      {"T-rot R 30°",
       {"rom.thoracic.rotation.R | Thoracic Right Rotation | 30° | 30 | T-rot R 30°"}},
      {"Lumbar ROM: flex 60, ext 20, SB L 15, SB R 20",
       {"rom.lumbar.flexion | Lumbar Flexion | 60° | 60 | Lumbar ROM: flex 60",
        "rom.lumbar.extension | Lumbar Extension | 20° | 20 | ext 20",
        "rom.lumbar.lateral flexion.L | Lumbar Left Lateral Flexion | 15° | 15 | SB L 15",
        "rom.lumbar.lateral flexion.R | Lumbar Right Lateral Flexion | 20° | 20 | SB R 20"}},
      {"R shoulder ER 45°",
       {"rom.shoulder.external rotation.R | Shoulder Right External Rotation | 45° | 45 | R "
        "shoulder ER 45°"}},
      // A side said once at the head of a list is each item's; one after the number is not read.
      {"Shoulder AROM R: flexion 150°, abduction 140°",
       {"rom.shoulder.flexion.R | Shoulder Right Flexion | 150° | 150 | Shoulder AROM R: flexion "
        "150°",
        "rom.shoulder.abduction.R | Shoulder Right Abduction | 140° | 140 | abduction 140°"}},
      {"shoulder abd 150 (L)",
       {"rom.shoulder.abduction | Shoulder Abduction | 150° | 150 | shoulder abd 150"}},
      {"knee flexion 120, extension is -5",
       {"rom.knee.flexion | Knee Flexion | 120° | 120 | knee flexion 120",
        "rom.knee.extension | Knee Extension | -5° | -5 | extension is -5"}},
      // A minus sign right after the motion counts.
      {"knee flexion 120, extension -5",
       {"rom.knee.flexion | Knee Flexion | 120° | 120 | knee flexion 120",
        "rom.knee.extension | Knee Extension | -5° | -5 | extension -5"}},
      {"knee extension - 5 degrees",
       {"rom.knee.extension | Knee Extension | 5° | 5 | knee extension - 5 degrees"}},
      // The region is carried only within its clause.
      {"Cervical flexion 40. Rotation 60 degrees",
       {"rom.cervical.flexion | Cervical Flexion | 40° | 40 | Cervical flexion 40",
        "rom.unspecified.rotation | Unspecified Rotation | 60° | 60 | Rotation 60 degrees"}},
      {"Cervical flexion 40. ext 20",
       {"rom.cervical.flexion | Cervical Flexion | 40° | 40 | Cervical flexion 40"}},
      {"ROM ext 20 degrees",
       {"rom.unspecified.extension | Unspecified Extension | 20° | 20 | ext 20 degrees"}},
      {"hip flexion 250 degrees, hip extension -40 degrees", {}},
      {"hip flexion 200 degrees, hip extension -30 degrees",
       {"rom.hip.flexion | Hip Flexion | 200° | 200 | hip flexion 200 degrees",
        "rom.hip.extension | Hip Extension | -30° | -30 | hip extension -30 degrees"}},
      {"left knee flexion to the right 90 degrees",
       {"rom.knee.flexion.L | Knee Left Flexion | 90° | 90 | left knee flexion to the right 90 "
        "degrees"}},
      {"Lumbar flexion limited to 45 deg",
       {"rom.lumbar.flexion | Lumbar Flexion | 45° | 45 | Lumbar flexion limited to 45 deg"}},
  });
}

// Strength grades and lengths that follow a motion word are not degrees.
TEST(ExtractMeasurements, GradesAndLengthsAreNotRangeOfMotion) {
  expectAll({
      {"hip internal and external rotation 4/5", {}},
      {"Ankle flexion 4-/4-", {}},
      {"Ankle flexion 4 / 5 today", {}},
      {"Forward flexion is 26 cm, fingertip to floor", {}},
      {"Lumbar flexion 26 cm fingertip to floor", {}},
      {"Lumbar flexion 10 in, fingertip to floor", {}},
      {"Lumbar flexion 10 mm", {}},
      {"C flex 4/5", {}},
      {"hip flexion 90 in supine", {"rom.hip.flexion | Hip Flexion | 90° | 90 | hip flexion 90"}},
      {"knee flexion 110 degrees/120 degrees",
       {"rom.knee.flexion | Knee Flexion | 110° | 110 | knee flexion 110 degrees"}},
  });
}

TEST(ExtractMeasurements, SpokenOption) {
  EXPECT_EQ(describe("bp one twenty over eighty", {.spoken = true}),
            (std::vector<std::string>{"bp | Blood pressure | 120/80 | 120 | bp 120/80"}));
  EXPECT_EQ(
      describe("shoulder flexion one forty five degrees", {.spoken = true}),
      (std::vector<std::string>{
          "rom.shoulder.flexion | Shoulder Flexion | 145° | 145 | shoulder flexion 145 degrees"}));
  EXPECT_EQ(describe("weight one sixty two pounds", {.spoken = true}),
            (std::vector<std::string>{"weight | Weight | 162 lb | 162 | weight 162 pounds"}));
  EXPECT_EQ(describe("knee extension is minus three degrees", {.spoken = true}),
            (std::vector<std::string>{
                "rom.knee.extension | Knee Extension | -3° | -3 | knee extension is -3 degrees"}));
  EXPECT_EQ(describe("bp one twenty over eighty"), std::vector<std::string>{});
  // Offsets refer to the rewritten text.
  auto found = extractMeasurements("Um pain is six out of ten", {.spoken = true});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].start, 3u);
  EXPECT_EQ(found[0].raw, "pain is 6/10");
}

TEST(ExtractMeasurements, EarlierPassWinsContestedText) {
  // "BP 120/80" is blood pressure; its "80" can be nothing else.
  auto found = extractMeasurements("BP 120/80 pain");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, MeasurementKind::Bp);
  // "pulse ox" is saturation, "pain 5/10" stays pain although "5/10" would also fit pass 9.
  EXPECT_EQ(describe("pain 5/10 and pulse ox 97"),
            (std::vector<std::string>{"pain.current | Pain | 5/10 | 5 | pain 5/10",
                                      "spo2 | SpO2 | 97% | 97 | pulse ox 97"}));
}

TEST(ExtractMeasurements, OffsetsAreBytesIntoUtf8Text) {
  const std::string text = "Patiënt’s café: R shoulder ER 45°, pain 4/10 😀";
  for (const Measurement& m : extractMeasurements(text)) {
    EXPECT_EQ(text.substr(m.start, m.end - m.start), m.raw);
  }
  auto found = extractMeasurements(text);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].raw, "R shoulder ER 45°");
  EXPECT_EQ(found[0].start, text.find("R shoulder"));
}

// Look-back windows count characters, not bytes: 59 accented letters (118 bytes) between the
// pain word and the score still fall inside the 60-character window.
TEST(ExtractMeasurements, WindowsCountCodePoints) {
  std::string filler;
  for (int i = 0; i < 55; ++i) filler += "é";
  EXPECT_EQ(extractMeasurements("sore" + filler + " 6/10").size(), 1u);
  std::string longer;
  for (int i = 0; i < 60; ++i) longer += "é";
  EXPECT_EQ(extractMeasurements("sore" + longer + " 6/10").size(), 0u);
}

TEST(ExtractMeasurements, BadInputNeverCrashes) {
  std::string longLine;
  while (longLine.size() < (1u << 20)) longLine += "pain 5/10 flexion 40 degrees, worst 8 and ";
  const std::vector<std::string> inputs = {
      "",
      ".;,:!?()/-",
      std::string(1 << 20, 'a'),
      longLine,
      "\xFF\xFE pain 5/10 \xC3",
      "pain\xCC\x81 5/10 cervical\xCC\x81 flexion 40\xCC\x81 degrees",
      "\xF0\x9F\x98\x80 pain 5/10 \xF0\x9F\x98\x80",
      "\xD7\x9B\xD7\x90\xD7\x91 pain 5/10 \xD8\xA3\xD9\x84\xD9\x85",
      std::string("pain\0 5/10", 10),
  };
  for (const std::string& input : inputs) {
    const auto found = extractMeasurements(input);
    const bool valid = isValidUtf8(input);
    if (!valid) {
      EXPECT_TRUE(found.empty());
    }
    for (const Measurement& m : found) {
      EXPECT_EQ(input.substr(m.start, m.end - m.start), m.raw);
      EXPECT_TRUE(isValidUtf8(m.raw));
    }
  }
  EXPECT_EQ(extractMeasurements("\xF0\x9F\x98\x80 pain 5/10 \xF0\x9F\x98\x80").size(), 1u);
}

// Over many generated sentences: results never overlap, come in text order, and each span is
// exactly its raw text, with key and label set.
// The word-based shortcuts never change a result: on real dictations (raw and normalised), and
// on texts made to sit on the shortcuts' edges (glued words, long words, decimal points, the
// characters that fold to "s" and "k").
TEST(ExtractMeasurements, ShortcutsGiveTheSameResults) {
  std::vector<std::string> texts;
  for (std::string_view dictation : corpus::kDictations) {
    texts.emplace_back(dictation);
    std::string written;
    for (const std::string& s : normaliseDictation(dictation)) written += s + " ";
    texts.push_back(written);
  }
  texts.insert(
      texts.end(),
      {
          "painis 5/10; pain5/10; worst8/10. Cflex 40, Txrot 20 deg, L-ext 10",
          "kneegirth 40 cm; forearmcircumference 22 cm; walkingggg 40 feet",
          "Temp 98.6 F. wt 70.5 kg; left4/5 after grip 5/5; BP 120/80.5",
          "\xC5\xBFpo2 98 and \xE2\x84\xAAnee flexion 40 degrees, xſats 97",
          std::string(40, 'w') + "alk 40 feet, " + std::string(40, 'p') + "ain 5/10",
          "flexion\n40 degrees; ROM: ext\n-5",
          // Signs and one-letter words the shortcuts look for, and region mentions
          // with their side before them.
          "Vitals: BP 120/80, R 14, r 16; 96 % on RA, 97%sats; rechecked 37.2 \xC2\xBA c",
          "x(L) knee flexion 120, (R)shoulder abd 90; low back ext 20; Lx (B) rot 30",
          "hamstrings right 4 minus left 5 PLUS; quads L 4 Plus, R 5",
          "flexion 120\nx 10 reps, extension 5\n\tsets; 110 flexion\tx3",
          // A look-behind at the start of a stretch sees the cut before it.
          "SpO2:.96% O2 saturation on RA; T:.37.2 °C;.5/10 pain, Pain:.4/10",
          // Words of an earlier visit or of taking back, whole, glued to a value or
          // cut by the edge of the words looked at.
          "pain 5/10 at IE; pain 5/10yesterday; lie: pain 4/10 (IE: flexion 40°)",
          "previouslywas 4/10 pain; pain initiallywas 6/10; Pain: 3/10 2 wks ago",
          std::string(78, 'x') + "ie: pain 3/10; " + std::string(76, 'y') + " ie: pain 2/10",
          "pain 4/10, sorry, 5/10; pain 6/10,sorry5/10; flexion 40 degrees, sorryy 45",
          "Pain 6/10, strike that, 5/10; ODI 40%, let me re-check that, 38%",
          "NDI 30%, redo that, 28%; pain 7/10, let me recheck that, 6/10; pain 2/10, correct that, "
          "3",
          // The longest words between a motion and its value, and after it; a value glued to
          // its side letter; what may and may not stand between a value and its motion.
          "L knee lateral flexion to the left is limited to about 90 degrees to the right",
          "internal rotation L3, ext (R)5; ER~ 40; flexion: = -10; abd, 20",
          "lacks -5 degrees of full extension; 90, flexion; 35 ° of full flexion; 10/ext",
          // Values laid out in tables and lists, read through the same passes.
          "            Initial   Today\nNDI         44%       22%\nRotation R  40°  65°\n"
          "C-ROM (°): F 45 / E 50 / R rot 65 / L 70; Elbow AROM R: 0-140°; L: 0-145°",
          "ROM (deg):\n  Ankle DF (knee ext): R 0, L 10\nR shld AROM: ER @90 118, IR at 90 abd 52",
          // Goal cues opened by their verb two words on, and limits.
          "Pt is to ambulate 150 ft, pain 3/10. Able to achieve flexion 120; is to\nwalk 40 ft",
          "no hip flexion past 90°, pain 4/10; ER limited to 20° x 3 wks; limited 5/10 pain",
          // A word of then right before a value, four words back, and before a label's colon.
          "Initial evaluation: flexion 40°, pain 8/10 (IE: ext -15°; flex 78°) compared to a 6/10",
          "at the last visit was 5/10; last visit, then today pain 3/10; IE (seated): pain 4/10",
          // The highest a pain gets, each way it is said.
          "pain peaks at 7/10; pain 2/10, gets up to 8/10; can go to 9; pain,up to 6/10",
          "Pain 3/10, as bad as 5/10, maxes out at 4. Pain 1/10 flaring up to 6/10 when walking",
          // Pain scores opened by the words before their pain word, and by no others.
          "at rest pain 3/10, with activity pain 6/10; Worst pain 8/10, usual pain she rates 4",
          "sitting pain 2/10; rest pain 1/10; current pain level is 5/10 (avg pain puts it at 3)",
          // Rates set for exercise and temperatures of things, with their words glued or cut.
          "HRthreshold 135bpm; HR max150; keep HR<120 bpm; pulse 80,keep below 120; SpO2>90%",
          "Pool temp92°F; whirlpool at 102°F; in a 92 °F pool; Temp 98.6 °F room air; sats92",
          "Wrist AROM (R): flex 48°, ext 52°; Hip AROM: R hip flex 115°, IR 30°, ER 40°; L WNL",
          "the right quads and hamstrings are 5/5; Hamstring MMT 4/5 L (pain), 5/5 R",
      });
  for (const std::string& text : texts) {
    EXPECT_EQ(extractMeasurements(text), detail::extractWithoutShortcuts(text)) << text;
  }
}

TEST(ExtractMeasurements, PropertyNoOverlapAndTextOrder) {
  const std::vector<std::string> pieces = {
      "pain",    "6/10",      "worst",     "was",      "8",       "BP",    "132/84", "HR",
      "76",      "P",         "72",        "T",        "98.6",    "bpm",   "F",      "cervical",
      "flexion", "extension", "-5",        "rotation", "left",    "right", "L",      "R",
      "(L)",     "35",        "degrees",   "deg",      "°",       "grip",  "quads",  "4+/5",
      "5/5",     "3-/5",      "NDI",       "ODI",      "32%",     "girth", "knee",   "40",
      "cm",      "in",        "ambulates", "150",      "feet",    "6MWT",  "C-rot",  "L-flex",
      "SB",      "ER",        "shoulder",  "lumbar",   "ROM:",    ",",     ".",      ";",
      "\n",      "is",        "at",        "best",     "average", "12/10", "sore",   "headache",
      "weight",  "180",       "kg",        "sats",     "98",      "é",     "😀",      "to",
      "the",     "-",         "/",         "temp",     "pulse",   "ox",    "rr",     "16",
      "IE:",     "initially", "ago",       "sorry",    "(IE"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 25);
  std::size_t total = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int words = length(random);
    for (int w = 0; w < words; ++w) {
      if (!text.empty() && random() % 4 != 0) text += ' ';
      text += pieces[pick(random)];
    }
    const auto found = extractMeasurements(text);
    total += found.size();
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Measurement& m = found[i];
      ASSERT_LT(m.start, m.end) << text;
      ASSERT_LE(m.end, text.size()) << text;
      ASSERT_EQ(text.substr(m.start, m.end - m.start), m.raw) << text;
      ASSERT_EQ(m.key, measurementKey(m)) << text;
      ASSERT_EQ(m.label, measurementLabel(m)) << text;
      ASSERT_EQ(found, detail::extractWithoutShortcuts(text)) << text;
      if (i > 0) {
        ASSERT_LE(found[i - 1].start, m.start) << text;
        ASSERT_LE(found[i - 1].end, m.start) << "overlap in: " << text;
      }
    }
  }
  // The generator must actually exercise the extractor.
  EXPECT_GT(total, 300u);
}

}  // namespace
}  // namespace quillary
