/*
 * Checks the measurement model and its vocabulary through their public functions: kind and
 * direction names, the key, label and value text derived from a measurement's fields, JSON writing
 * and reading, the default phrasing profile, span overlap, and the mapping of shorthand to
 * canonical regions, motions, sides and muscles. Measurements are built with the `rom` and
 * `simple` builders, then fields are set by hand. No test shares state with another, so they can
 * run in any order. Each case table doubles as a list of the forms the functions accept and
 * refuse.
 */
#include "language/measurement.h"

#include <gtest/gtest.h>

#include "language/phrasing.h"
#include "language/testing/measurement_builders.h"
#include "language/vocabulary.h"

namespace quillary {
namespace {

using measure::rom;
using measure::simple;

// The expected list fixes both the set of kinds and the order allMeasurementKinds yields them in.
// A new kind must appear here in its display position, and its name must map back to the same
// kind.
TEST(MeasurementKind, NamesInDisplayOrder) {
  std::vector<std::string> names;
  for (MeasurementKind kind : allMeasurementKinds()) {
    names.emplace_back(kindName(kind));
    EXPECT_EQ(kindFromName(kindName(kind)), kind);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"pain", "rom", "strength", "odi", "ndi", "girth", "distance",
                                      "bp", "hr", "rr", "spo2", "temp", "weight"}));
  // Name lookup is exact: a capitalised name or an empty string finds no kind, and "Up" finds no
  // direction.
  EXPECT_EQ(kindFromName("Pain"), std::nullopt);
  EXPECT_EQ(kindFromName(""), std::nullopt);
  for (const auto& [direction, name] :
       {std::pair{ImprovementDirection::Up, "up"}, std::pair{ImprovementDirection::Down, "down"},
        std::pair{ImprovementDirection::None, "none"}}) {
    EXPECT_EQ(directionName(direction), name);
    EXPECT_EQ(directionFromName(name), direction) << name;
  }
  EXPECT_EQ(directionFromName("Up"), std::nullopt);
}

// For each measurement, four derived strings are checked together: the key, the display label, the
// value text and the improvement direction of its kind.
TEST(Measurement, KeyLabelValueTextAndDirection) {
  struct Case {
    Measurement m;
    const char* key;
    const char* label;
    const char* valueText;
    const char* direction;
  };
  Measurement painWorst = simple(MeasurementKind::Pain, 8, "/10");
  painWorst.qualifier = "worst";
  Measurement painCurrent = simple(MeasurementKind::Pain, 6, "/10");
  painCurrent.qualifier = "current";
  // The stored value 4.3 goes with the grade "4+", and the value text shows the grade ("4+/5").
  // The 3.7 below has no grade, so its value text shows the number itself ("3.7/5").
  Measurement grip = simple(MeasurementKind::Strength, 4.3, "/5");
  grip.muscle = "grip";
  grip.side = "R";
  grip.grade = "4+";
  Measurement noGrade = simple(MeasurementKind::Strength, 3.7, "/5");
  noGrade.muscle = "hip flexor";
  noGrade.side = "B";
  Measurement knee = simple(MeasurementKind::Girth, 40, "cm");
  knee.region = "knee";
  knee.side = "L";
  Measurement walk = simple(MeasurementKind::Distance, 1200, "ft");
  walk.qualifier = "6-minute walk";
  Measurement bp = simple(MeasurementKind::Bp, 132, "mmHg");
  bp.value2 = 84;
  // Keys join the kind with whichever of region, motion, muscle, qualifier and side are set,
  // dot-separated. An unset side is left out, as in "rom.unspecified.flexion". Labels put the side
  // first ("Cervical Left Rotation"). With nothing else set, the key is the bare kind and the
  // label is the kind's own label, for example "Range of motion".
  const std::vector<Case> cases = {
      {painCurrent, "pain.current", "Pain", "6/10", "down"},
      {painWorst, "pain.worst", "Pain (worst)", "8/10", "down"},
      {rom("cervical", "rotation", "L", 55), "rom.cervical.rotation.L", "Cervical Left Rotation",
       "55°", "up"},
      {rom("unspecified", "flexion", std::nullopt, 40), "rom.unspecified.flexion",
       "Unspecified Flexion", "40°", "up"},
      {rom("shoulder", "external rotation", "R", 45), "rom.shoulder.external rotation.R",
       "Shoulder Right External Rotation", "45°", "up"},
      {grip, "strength.grip.R", "Right Grip Strength", "4+/5", "up"},
      {noGrade, "strength.hip flexor.B", "Bilateral Hip Flexor Strength", "3.7/5", "up"},
      // Nothing of its own to name it by: the kind's label rather than a blank one.
      {simple(MeasurementKind::Rom, 30, "deg"), "rom", "Range of motion", "30°", "up"},
      {simple(MeasurementKind::Odi, 40, "%"), "odi", "Oswestry (ODI)", "40%", "down"},
      {simple(MeasurementKind::Ndi, 32, "%"), "ndi", "Neck Disability Index", "32%", "down"},
      {knee, "girth.knee.L", "Left Knee Girth", "40 cm", "down"},
      {simple(MeasurementKind::Girth, 15.5, "in"), "girth", "Girth", "15.5 in", "down"},
      {walk, "distance.6-minute walk", "6-Minute Walk", "1200 ft", "up"},
      {simple(MeasurementKind::Distance, 2, "blocks"), "distance", "Walking distance", "2 blocks",
       "up"},
      {bp, "bp", "Blood pressure", "132/84", "none"},
      {simple(MeasurementKind::Hr, 76, "bpm"), "hr", "Heart rate", "76 bpm", "none"},
      {simple(MeasurementKind::Rr, 16, "/min"), "rr", "Respiratory rate", "16 /min", "none"},
      {simple(MeasurementKind::Spo2, 99, "%"), "spo2", "SpO2", "99%", "none"},
      {simple(MeasurementKind::Temp, 98.6, "°F"), "temp", "Temperature", "98.6 °F", "none"},
      {simple(MeasurementKind::Weight, 180, "lb"), "weight", "Weight", "180 lb", "none"},
      {simple(MeasurementKind::Weight, 80, "kg"), "weight", "Weight", "80 kg", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(measurementKey(c.m), c.key);
    EXPECT_EQ(measurementLabel(c.m), c.label) << c.key;
    EXPECT_EQ(valueText(c.m), c.valueText) << c.key;
    EXPECT_EQ(directionName(improvementDirection(c.m.kind)), c.direction) << c.key;
  }
}

// The JSON lists fields in a fixed order and omits unset optionals. The grip record therefore has
// no key, label, region or side. A whole value such as 65 is written without a decimal point.
TEST(Measurement, JsonLeavesAbsentFieldsOutAndKeepsTableOrder) {
  Measurement m = rom("cervical", "rotation", "L", 65);
  m.key = "rom.cervical.rotation.L";
  m.label = "Cervical Left Rotation";
  m.raw = "C-rot (L): 65 deg";
  m.start = 0;
  m.end = 17;
  EXPECT_EQ(measurementToJson(m).dump(),
            R"({"kind":"rom","key":"rom.cervical.rotation.L","label":"Cervical Left Rotation",)"
            R"("value":65,"unit":"deg","region":"cervical","motion":"rotation","side":"L",)"
            R"("raw":"C-rot (L): 65 deg","start":0,"end":17})");

  Measurement grip = simple(MeasurementKind::Strength, 4.3, "/5");
  grip.muscle = "grip";
  grip.grade = "4+";
  grip.raw = "Grip 4+/5";
  grip.start = 3;
  grip.end = 12;
  EXPECT_EQ(measurementToJson(grip).dump(),
            R"({"kind":"strength","value":4.3,"unit":"/5","muscle":"grip","grade":"4+",)"
            R"("raw":"Grip 4+/5","start":3,"end":12})");
}

// The round trip covers a fractional second value (84.5), a negative angle (-5), non-ASCII raw
// text, a strength record with every optional field set, and a default-constructed Measurement.
TEST(Measurement, JsonRoundTripsExactly) {
  Measurement bp = simple(MeasurementKind::Bp, 132, "mmHg");
  bp.value2 = 84.5;
  bp.key = "bp";
  bp.label = "Blood pressure";
  Measurement pain = simple(MeasurementKind::Pain, 6, "/10");
  pain.qualifier = "at rest";
  pain.raw = "at rest pain 6/10 ☺";
  pain.start = 12;
  pain.end = 34;
  Measurement girth = simple(MeasurementKind::Girth, 38.25, "in");
  girth.region = "calf";
  girth.side = "B";
  Measurement negative = rom("knee", "extension", std::nullopt, -5);
  Measurement everything = simple(MeasurementKind::Strength, 3.7, "/5");
  everything.key = "k";
  everything.label = "l";
  everything.value2 = 1;
  everything.qualifier = "q";
  everything.region = "r";
  everything.motion = "m";
  everything.muscle = "mu";
  everything.side = "L";
  everything.grade = "4-";
  everything.raw = "raw";
  everything.start = 1;
  everything.end = 2;
  // Equality of the record read back shows that reading restores every field writing kept.
  // Comparing the text again shows that the written form is stable, so a stored record does not
  // change when it is read and saved.
  for (const Measurement& m : {bp, pain, girth, negative, everything, Measurement{}}) {
    const Json json = measurementToJson(m);
    auto back = measurementFromJson(json);
    ASSERT_TRUE(back.has_value()) << json.dump();
    EXPECT_EQ(*back, m) << json.dump();
    // Text in, text out: a stored record reads back and writes out unchanged.
    const std::string text = json.dump();
    EXPECT_EQ(measurementToJson(*measurementFromJson(Json::parse(text))).dump(), text);
  }
}

// Records from other writers may spell a whole number as 76.0. It reads as 76 and is written back
// as 76.
TEST(Measurement, JsonFromOtherWritersAndBadRecords) {
  auto read = [](const char* text) { return measurementFromJson(Json::parse(text)); };
  auto plain = read(R"({"kind":"hr","value":76.0,"unit":"bpm","raw":"HR 76","start":0,"end":5})");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->value, 76);
  EXPECT_EQ(measurementToJson(*plain).dump(),
            R"({"kind":"hr","value":76,"unit":"bpm","raw":"HR 76","start":0,"end":5})");
  // Null optional fields are absent.
  auto nulls =
      read(R"({"kind":"pain","value":3,"unit":"/10","qualifier":null,"raw":"","start":0,"end":0})");
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->qualifier.has_value());

  // Each bad record must be refused: not an object, no kind, an unknown kind, no value, a string
  // value, a number where a string is expected, a negative start, and a fractional end.
  for (const char* bad : {
           R"([])",
           R"({"value":1})",
           R"({"kind":"blood","value":1})",
           R"({"kind":"hr"})",
           R"({"kind":"hr","value":"76"})",
           R"({"kind":"hr","value":76,"side":5})",
           R"({"kind":"hr","value":76,"start":-1})",
           R"({"kind":"hr","value":76,"end":1.5})",
       }) {
    EXPECT_FALSE(read(bad).has_value()) << bad;
  }
}

// A kind given a built-in phrasing is written with it by a new template, which stores the
// phrasings in an order of its own.
TEST(MeasurementFacts, EveryBuiltInPhrasingIsInTheDefaultProfile) {
  // A kind with a non-empty built-in phrasing must appear in the default profile's exemplar under
  // its kind name, with the same text. A kind with an empty phrasing must not appear there at all.
  const PhrasingProfile defaults = defaultPhrasingProfile();
  for (MeasurementKind kind : allMeasurementKinds()) {
    const std::string_view phrasing = measurementFacts(kind).phrasing;
    const std::string* stored = defaults.exemplar.find(kindName(kind));
    if (phrasing.empty()) {
      EXPECT_EQ(stored, nullptr) << kindName(kind);
    } else {
      ASSERT_NE(stored, nullptr) << kindName(kind);
      EXPECT_EQ(*stored, phrasing);
    }
  }
}

// Spans behave as half-open ranges. [0,5) only touches a's start at 5, and [10,20) lies exactly
// between a and b, so neither overlaps. [24,40) shares the single position 24 with b, so it does
// overlap.
TEST(Measurement, SpansOverlap) {
  Measurement a;
  a.start = 5;
  a.end = 10;
  Measurement b;
  b.start = 20;
  b.end = 25;
  const std::vector<Measurement> list = {a, b};
  struct Case {
    std::size_t start, end;
    bool overlaps;
  };
  for (const Case& c : std::vector<Case>{{0, 5, false},
                                         {10, 20, false},
                                         {0, 6, true},
                                         {9, 12, true},
                                         {6, 8, true},
                                         {0, 30, true},
                                         {24, 40, true},
                                         {25, 40, false}}) {
    EXPECT_EQ(spansOverlap(list, c.start, c.end), c.overlaps) << c.start << "-" << c.end;
  }
  // An empty list overlaps nothing, however wide the span.
  EXPECT_FALSE(spansOverlap({}, 0, 100));
}

// Region lookup ignores case and surrounding spaces (" Lx " gives lumbar). It accepts single
// letters ("C", "T", "l"). "c spine" with a space, "lowback" without one, and a bare "back" are
// not recognised, while "low back" is.
TEST(Vocabulary, CanonicalRegion) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"cervical", "cervical"},
      {"C-spine", "cervical"},
      {"cspine", "cervical"},
      {"Neck", "cervical"},
      {"cx", "cervical"},
      {"C", "cervical"},
      {"t-spine", "thoracic"},
      {"T", "thoracic"},
      {"Tx", "thoracic"},
      {"low back", "lumbar"},
      {"Lower Back", "lumbar"},
      {"lumbosacral", "lumbar"},
      {"l", "lumbar"},
      {" Lx ", "lumbar"},
      {"shld", "shoulder"},
      {"sh", "shoulder"},
      {"kn", "knee"},
      {"HIP", "hip"},
      {"elb", "elbow"},
      {"wrist", "wrist"},
      {"ank", "ankle"},
      {"trunk", "trunk"},
      {"", std::nullopt},
      {"back", std::nullopt},
      {"c spine", std::nullopt},
      {"lowback", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(canonicalRegion(text), expected) << text;
}

// Motion shorthand shares letters with the other tables: "lb" is lateral flexion here, "r" is
// rotation, and "e" is extension. "plantar flexion" folds into the single word "plantarflexion".
// The unknown "bending" and the empty string give nothing.
TEST(Vocabulary, CanonicalMotion) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"lateral flexion", "lateral flexion"},
      {"Lat Flex", "lateral flexion"},
      {"lateral flex", "lateral flexion"},
      {"sidebending", "lateral flexion"},
      {"side bend", "lateral flexion"},
      {"SB", "lateral flexion"},
      {"lb", "lateral flexion"},
      {"lf", "lateral flexion"},
      {"lat bend", "lateral flexion"},
      {"int rot", "internal rotation"},
      {"IR", "internal rotation"},
      {"ext rot", "external rotation"},
      {"er", "external rotation"},
      {"flex", "flexion"},
      {"fl", "flexion"},
      {"F", "flexion"},
      {"Extension", "extension"},
      {"e", "extension"},
      {"rot", "rotation"},
      {"r", "rotation"},
      {"abd", "abduction"},
      {"add", "adduction"},
      {"DF", "dorsiflexion"},
      {"plantar flexion", "plantarflexion"},
      {"pf", "plantarflexion"},
      {"bending", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(canonicalMotion(text), expected) << text;
}

// Side lookup strips parentheses and spaces ("( rt )" gives R) and accepts several bilateral
// spellings. Whole words only: "lr" and "leftward" are refused.
TEST(Vocabulary, CanonicalSideAndMuscle) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> sides = {
      {"(L)", "L"},       {"lt", "L"},          {"Left", "L"},
      {"r", "R"},         {"( rt )", "R"},      {"RIGHT", "R"},
      {"B", "B"},         {"bil", "B"},         {"bilat", "B"},
      {"bilateral", "B"}, {"bilaterally", "B"}, {"both", "B"},
      {"", std::nullopt}, {"lr", std::nullopt}, {"leftward", std::nullopt},
  };
  for (const auto& [text, expected] : sides) EXPECT_EQ(canonicalSide(text), expected) << text;

  // Muscle names fold to one canonical form, which is sometimes plural ("hamstring" gives
  // hamstrings) and sometimes singular ("Biceps" gives bicep). All the glute spellings give
  // gluteus medius.
  const std::vector<std::pair<const char*, std::optional<std::string>>> muscles = {
      {"quads", "quadriceps"},
      {"Quad", "quadriceps"},
      {"hamstring", "hamstrings"},
      {"hamstrings", "hamstrings"},
      {"deltoids", "deltoid"},
      {"glutes", "gluteus medius"},
      {"gluteals", "gluteus medius"},
      {"glute med", "gluteus medius"},
      {"traps", "trapezius"},
      {"trapezius", "trapezius"},
      {"supraspinatus", "supraspinatus"},
      {"infraspinatus", "infraspinatus"},
      {"Biceps", "bicep"},
      {"hip flexors", "hip flexor"},
      {"great toe extensors", "great toe extensor"},
      {"grip", "grip"},
      {" core ", "core"},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : muscles) {
    EXPECT_EQ(canonicalMuscle(text), expected) << text;
  }
}

}  // namespace
}  // namespace quillary
