/*
 * Tests how measurements are written in a clinician's own phrasing, and how that phrasing is
 * learned from sample notes and stored. Hand-built RomPhrasing and PhrasingProfile values pin the
 * writers phraseMeasurement, writeRom, sideText and writeStrength. exemplarFrom,
 * strengthPatternFrom and learnRomPhrasing are checked on single texts, and learnPhrasingProfile
 * on whole notes whose sections are told apart by the roleAt callback that sampleOf builds. The
 * storage tests require that phrasingProfileToJson followed by phrasingProfileFromJson gives back
 * an equal profile in the same order, that unknown enum names fall back to defaults, and that
 * wrong JSON types are refused.
 */
#include "language/phrasing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "language/extract.h"
#include "language/testing/measurement_builders.h"
#include "tools/sample_notes/sample_notes.h"

namespace quillary {
namespace {

using testing::ElementsAre;
using testing::Pair;

// ---- measurements built by hand --------------------------------------------------------------

using measure::pain;
using measure::rom;
using measure::simple;
using measure::strength;
using measure::withRaw;

// The list-form phrasing of the clinician whose findings read "C-flex: 45 deg",
// "C-rot (L): 65 deg".
RomPhrasing listFormRom() {
  // Every field is set, so comparing a learned RomPhrasing with this one checks the whole value.
  // Region Letter with joiner '-' gives 'C-', and motionAbbr holds only three motions in this
  // order, which the ElementsAre checks depend on.
  RomPhrasing r;
  r.regionForm = RegionForm::Letter;
  r.joiner = "-";
  r.motionForm = MotionForm::Abbr;
  r.motionAbbr = {{"flexion", "flex"}, {"extension", "ext"}, {"rotation", "rot"}};
  r.sidePos = SidePosition::AfterMotion;
  r.sideForm = SideForm::ParenLetter;
  r.sep = ": ";
  r.unit = " deg";
  r.caps = NameCaps::UpperFirst;
  return r;
}

PhrasingProfile listFormProfile() {
  // Starts from the default profile and overrides only rom, three exemplars and the strength
  // pattern, so every other kind keeps its default form. 'painq' is the template for a qualified
  // pain score and places the qualifier at {q}.
  PhrasingProfile p = defaultPhrasingProfile();
  p.rom = listFormRom();
  p.exemplar.set("pain", "Pain: {v}/10");
  p.exemplar.set("painq", "{q} {v}/10");
  p.exemplar.set("ndi", "NDI: {v}%");
  p.strength.pattern = "{Muscle} ({S}): {grade}/5";
  return p;
}

// ---- the three sample notes, in text form ----------------------------------------------------

// The role of the last numbered heading at or before an offset, none before the first.
PhrasingSample sampleOf(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> headings{
      {"1. REASON FOR VISIT:", "complaint"},
      {"2. INTERVAL HISTORY:", "subjective"},
      {"3. VITALS:", "vitals"},
      {"4. OBJECTIVE FINDINGS:", "objective"},
      {"5. TREATMENT RENDERED:", "treatment"},
      {"6. ASSESSMENT:", "assessment"},
      {"7. PLAN:", "plan"}};
  // The offsets come from a plain find, so a heading missing from the text gets no entry and only
  // its first occurrence counts. starts stays in heading order, not offset order.
  std::vector<std::pair<std::size_t, std::string>> starts;
  for (const auto& [heading, role] : headings) {
    const std::size_t at = text.find(heading);
    if (at != std::string::npos) starts.emplace_back(at, role);
  }
  PhrasingSample sample;
  // The text is moved only after every heading has been searched in it.
  sample.text = std::move(text);
  // starts is captured by value, so the callback keeps its own copy after sampleOf returns. The
  // last start at or before the offset in list order wins, which is the nearest preceding heading
  // only when the headings occur in numbered order. For example, with VITALS at 200 and OBJECTIVE
  // at 400, offset 350 gives 'vitals' and offset 50 gives nullopt.
  sample.roleAt = [starts](std::size_t offset) -> std::optional<std::string> {
    std::optional<std::string> role;
    for (const auto& [at, r] : starts) {
      if (at <= offset) role = r;
    }
    return role;
  };
  return sample;
}

std::vector<PhrasingSample> allSampleNotes() {
  // Keeps the order of samples::sampleNotes(), which the learning tests rely on because ties go to
  // the sample seen first.
  std::vector<PhrasingSample> out;
  for (const samples::SampleNote& n : samples::sampleNotes()) {
    out.push_back(sampleOf(samples::sampleText(n)));
  }
  return out;
}

// ---- writing --------------------------------------------------------------------------------

struct WrittenForm {
  // Used only as the failure label.
  const char* name;
  Measurement measurement;
  // Expected text under defaultPhrasingProfile() and under listFormProfile().
  const char* byDefault;
  const char* byListForm;
};

TEST(PhraseMeasurement, DemoValuesInTheDefaultAndTheListFormProfile) {
  // Under the list form, the 'worst' score takes the 'painq' template and gives 'worst 8/10'. BP
  // reads the same in both profiles because listFormProfile sets no bp exemplar. For grip, the
  // grade text '4+' is written, not the value 4.3.
  const std::vector<WrittenForm> table{
      {"pain current 6", pain(6), "Pain 6/10", "Pain: 6/10"},
      {"pain worst 8", pain(8, "worst"), "Worst pain 8/10", "worst 8/10"},
      {"bp 132/84", simple(MeasurementKind::Bp, 132, "mmHg", 84), "BP 132/84 mmHg",
       "BP 132/84 mmHg"},
      {"cervical flexion 35", rom("cervical", "flexion", std::nullopt, 35), "Cervical flexion 35°",
       "C-flex: 35 deg"},
      {"cervical rotation L 55", rom("cervical", "rotation", "L", 55), "Cervical left rotation 55°",
       "C-rot (L): 55 deg"},
      {"grip R 4+", strength("grip", "R", "4+", 4.3), "Right grip 4+/5", "Grip (R): 4+/5"},
      {"ndi 32", simple(MeasurementKind::Ndi, 32, "%"), "NDI 32%", "NDI: 32%"},
  };
  const PhrasingProfile defaults = defaultPhrasingProfile();
  const PhrasingProfile listForm = listFormProfile();
  for (const WrittenForm& row : table) {
    EXPECT_EQ(phraseMeasurement(row.measurement, defaults), row.byDefault) << row.name;
    EXPECT_EQ(phraseMeasurement(row.measurement, listForm), row.byListForm) << row.name;
  }
}

TEST(PhraseMeasurement, EveryKindHasABuiltInForm) {
  // Girth and distance labels are built from side, region and qualifier, and each word is
  // capitalised: side L with region knee gives 'Left Knee Girth', and qualifier '6-minute walk'
  // gives '6-Minute Walk'.
  Measurement girth = simple(MeasurementKind::Girth, 40, "cm");
  girth.region = "knee";
  girth.side = "L";
  Measurement walk = simple(MeasurementKind::Distance, 1200, "ft");
  walk.qualifier = "6-minute walk";
  const std::vector<std::pair<Measurement, std::string>> table{
      {simple(MeasurementKind::Hr, 76, "bpm"), "HR 76 bpm"},
      {simple(MeasurementKind::Rr, 16, "/min"), "RR 16/min"},
      {simple(MeasurementKind::Spo2, 98, "%"), "SpO2 98%"},
      {simple(MeasurementKind::Temp, 98.6, "°F"), "Temp 98.6 °F"},
      {simple(MeasurementKind::Odi, 40, "%"), "ODI 40%"},
      {simple(MeasurementKind::Weight, 180, "lb"), "Weight 180 lb"},
      {girth, "Left Knee Girth 40 cm"},
      {walk, "6-Minute Walk 1200 ft"},
  };
  // Each row must read the same with and without exemplars, so the default profile's wording and
  // the built-in wording must agree exactly.
  PhrasingProfile emptyExemplars = defaultPhrasingProfile();
  emptyExemplars.exemplar = {};
  for (const auto& [m, expected] : table) {
    EXPECT_EQ(phraseMeasurement(m, defaultPhrasingProfile()), expected);
    // A profile without exemplars (the default template's) falls back to the built-in ones.
    EXPECT_EQ(phraseMeasurement(m, emptyExemplars), expected);
  }
}

TEST(PhraseMeasurement, QualifiedPainWithoutItsOwnExemplar) {
  PhrasingProfile lowerCase = defaultPhrasingProfile();
  // Without its own 'painq', a qualified score is built from the 'pain' template with the
  // qualifier in front. The qualifier's first letter follows the case of that template, so default
  // gives 'At rest pain 3/10' and the lower-case template gives 'worst pain 8/10'.
  lowerCase.exemplar.set("pain", "pain {v}/10");
  PhrasingProfile withQ = defaultPhrasingProfile();
  withQ.exemplar.set("pain", "{q} Pain: {v}/10");
  const PhrasingProfile defaults = defaultPhrasingProfile();

  EXPECT_EQ(phraseMeasurement(pain(3, "at rest"), defaults), "At rest pain 3/10");
  EXPECT_EQ(phraseMeasurement(pain(4, "average"), defaults), "Average pain 4/10");
  EXPECT_EQ(phraseMeasurement(pain(8, "worst"), lowerCase), "worst pain 8/10");
  // "{q}" is the qualifier, and nothing for a current score.
  EXPECT_EQ(phraseMeasurement(pain(8, "worst"), withQ), "worst Pain: 8/10");
  EXPECT_EQ(phraseMeasurement(pain(5), withQ), "Pain: 5/10");
  // A qualified score never takes the current score's "{q}"-less form in front of a painq.
  EXPECT_EQ(phraseMeasurement(pain(2, "best"), listFormProfile()), "best 2/10");
}

TEST(PhraseMeasurement, WeightIsWrittenInTheUnitItWasSaidIn) {
  PhrasingProfile learnedInKilograms = defaultPhrasingProfile();
  learnedInKilograms.exemplar.set("weight", "Wt: {v} kg");
  PhrasingProfile learnedInPounds = defaultPhrasingProfile();
  learnedInPounds.exemplar.set("weight", "Wt: {v} lbs");

  const Measurement kilograms = simple(MeasurementKind::Weight, 80, "kg");
  // A template's unit is used only when it names the measurement's own unit: 'lbs' appears for
  // pounds, but kilograms under a pounds template are written 'kg', and pounds under a kilograms
  // template 'lb'. The 'Wt:' label is used in every row.
  const Measurement pounds = simple(MeasurementKind::Weight, 176.5, "lb");
  EXPECT_EQ(phraseMeasurement(kilograms, defaultPhrasingProfile()), "Weight 80 kg");
  EXPECT_EQ(phraseMeasurement(kilograms, learnedInPounds), "Wt: 80 kg");
  EXPECT_EQ(phraseMeasurement(kilograms, learnedInKilograms), "Wt: 80 kg");
  EXPECT_EQ(phraseMeasurement(pounds, learnedInKilograms), "Wt: 176.5 lb");
  EXPECT_EQ(phraseMeasurement(pounds, learnedInPounds), "Wt: 176.5 lbs");
}

TEST(PhraseMeasurement, PlaceholdersAndWhitespace) {
  PhrasingProfile p = defaultPhrasingProfile();
  // {label} expands to the kind's long label, 'Heart rate' for HR, and the tab, the runs of blanks
  // and the outer spaces collapse or trim to single spaces.
  p.exemplar.set("hr", "  {label}:\t{v}   {unit}  ");
  p.exemplar.set("bp", "BP {v}/{v2}");
  EXPECT_EQ(phraseMeasurement(simple(MeasurementKind::Hr, 72, "bpm"), p), "Heart rate: 72 bpm");
  // A blood pressure without its second value leaves the place empty rather than failing.
  EXPECT_EQ(phraseMeasurement(simple(MeasurementKind::Bp, 120, "mmHg"), p), "BP 120/");
}

TEST(WriteRom, PhrasingChoices) {
  RomPhrasing lower = listFormRom();
  lower.caps = NameCaps::Lower;
  RomPhrasing letterX = listFormRom();
  letterX.regionForm = RegionForm::LetterX;
  letterX.joiner = "";
  letterX.motionAbbr = {};
  // noRegion and beforeRegion start from the default RomPhrasing, so their unit '°' and separator
  // ' ' come from it unless overridden.
  RomPhrasing noRegion;
  noRegion.regionForm = RegionForm::None;
  noRegion.sideForm = SideForm::Letter;
  RomPhrasing beforeRegion;
  beforeRegion.sidePos = SidePosition::BeforeRegion;
  beforeRegion.sideForm = SideForm::ParenWord;
  beforeRegion.unit = " degrees";
  beforeRegion.sep = " = ";
  RomPhrasing slash = listFormRom();
  slash.joiner = "/";
  slash.sidePos = SidePosition::BeforeMotion;
  slash.sideForm = SideForm::Letter;

  struct Case {
    Measurement m;
    RomPhrasing phrasing;
    const char* expected;
  };
  // RegionForm::None drops the cervical region but keeps 'Knee'. In the slash row, region letter L
  // and side letter R both appear ('L/R'). A negative value is written with its minus sign, and
  // 62.5 keeps its fraction.
  const std::vector<Case> table{
      // No region is written for an unspecified one.
      {rom("unspecified", "flexion", std::nullopt, 40), RomPhrasing{}, "Flexion 40°"},
      {rom(std::nullopt, "flexion", std::nullopt, 40), listFormRom(), "Flex: 40 deg"},
      {rom("unspecified", "rotation", "R", 60), listFormRom(), "Rot (R): 60 deg"},
      // A region without a letter keeps its word but takes the learned joiner.
      {rom("shoulder", "flexion", std::nullopt, 120), listFormRom(), "Shoulder-flex: 120 deg"},
      {rom("cervical", "rotation", "L", 55), lower, "c-rot (l): 55 deg"},
      // Standard abbreviations stand in for motions the clinician never abbreviated.
      {rom("thoracic", "rotation", "R", 30), letterX, "Tx-rot (R): 30 deg"},
      {rom("lumbar", "lateral flexion", "L", 15), letterX, "Lx-lat flex (L): 15 deg"},
      {rom("shoulder", "external rotation", "R", 45), listFormRom(), "Shoulder-ER (R): 45 deg"},
      {rom("ankle", "dorsiflexion", std::nullopt, 10), listFormRom(), "Ankle-DF: 10 deg"},
      {rom("cervical", "extension", "L", 40), noRegion, "L extension 40°"},
      {rom("knee", "flexion", "L", 120), noRegion, "Knee L flexion 120°"},
      {rom("cervical", "rotation", "B", 70), beforeRegion,
       "(bilateral) cervical rotation = 70 degrees"},
      {rom("unspecified", "abduction", "L", 150), beforeRegion, "(left) abduction = 150 degrees"},
      {rom("lumbar", "extension", "R", -5), slash, "L/R ext: -5 deg"},
      {rom("lumbar", "flexion", std::nullopt, 62.5), RomPhrasing{}, "Lumbar flexion 62.5°"},
  };
  for (const Case& c : table) EXPECT_EQ(writeRom(c.m, c.phrasing), c.expected);
}

TEST(SideText, EverySideForm) {
  // An absent side gives an empty string in every form, and so does an unknown code such as 'X'. B
  // is written 'bilateral' in the word forms.
  const std::vector<std::tuple<std::optional<std::string>, SideForm, std::string>> table{
      {std::nullopt, SideForm::Word, ""},
      {std::nullopt, SideForm::ParenLetter, ""},
      {"L", SideForm::Letter, "L"},
      {"R", SideForm::ParenLetter, "(R)"},
      {"B", SideForm::ParenWord, "(bilateral)"},
      {"L", SideForm::Word, "left"},
      {"X", SideForm::Letter, ""},
  };
  for (const auto& [side, form, expected] : table) {
    // kSideFormNames.name turns the enum into its stored name for the failure message.
    EXPECT_EQ(sideText(side, form), expected)
        << side.value_or("none") << " " << kSideFormNames.name(form);
  }
}

TEST(WriteStrength, PlaceholdersEmptyPartsAndSpacing) {
  struct Case {
    Measurement m;
    const char* pattern;
    const char* expected;
  };
  // Placeholder case picks the form: {Side} gives 'Left', {side} gives 'right', {S} gives the
  // letter, and {Muscle} capitalises the muscle. An empty side removes its placeholder and
  // collapses spaces, and brackets holding only blanks vanish: '( {side} )' with no side gives
  // 'Grip strength 5/5'. '({S}):' with no side leaves 'Grip : 4+/5'. A missing grade falls back to
  // the value, so quadriceps gives 4/5.
  const std::vector<Case> table{
      {strength("grip", std::nullopt, "4+", 4.3), "{Side} {muscle} {grade}/5", "grip 4+/5"},
      {strength("grip", std::nullopt, "4+", 4.3), "{Muscle} ({S}): {grade}/5", "Grip : 4+/5"},
      {strength("hip flexor", "B", "4-", 3.7), "{Side} {muscle} {grade}/5",
       "Bilateral hip flexor 4-/5"},
      {strength("quadriceps", "L", std::nullopt, 4), "{S} {muscle} {grade}/5", "L quadriceps 4/5"},
      {strength("bicep", "R", "5", 5), "{Muscle} strength {side} {grade}/5",
       "Bicep strength right 5/5"},
      {strength("deltoid", "L", "3", 3), "{Muscle} ({Side}):  {grade}/5", "Deltoid (Left): 3/5"},
      {strength("grip", std::nullopt, "5", 5), "{Muscle} strength ( {side} )  {grade}/5",
       "Grip strength 5/5"},
  };
  for (const Case& c : table) EXPECT_EQ(writeStrength(c.m, c.pattern), c.expected) << c.pattern;
}

// ---- learning from sample wording -------------------------------------------------------------

TEST(ExemplarFrom, SampleWordingBecomesAnExemplar) {
  Measurement girth = simple(MeasurementKind::Girth, 40, "cm");
  girth.region = "knee";
  girth.side = "R";
  // The value becomes {v}, the second BP value {v2} and the qualifier {q}, even when the qualifier
  // is written differently, as with 'Avg' for 'average'. Whitespace is collapsed and trimmed.
  // Girth and distance come back as the generic '{label} {v} {unit}'. Filler words are dropped in
  // some rows ('pain is' becomes 'pain') but kept in others ('BP is'), so each row pins its own
  // case.
  const std::vector<std::pair<Measurement, std::string>> table{
      {withRaw(pain(4), "Pain: 4/10"), "Pain: {v}/10"},
      {withRaw(pain(6, "worst"), "worst 6/10"), "{q} {v}/10"},
      {withRaw(simple(MeasurementKind::Hr, 68, "bpm"), "HR 68 bpm"), "HR {v} bpm"},
      {withRaw(simple(MeasurementKind::Ndi, 22, "%"), "NDI: 22%"), "NDI: {v}%"},
      {withRaw(pain(6), "pain is 6/10"), "pain {v}/10"},
      {withRaw(simple(MeasurementKind::Ndi, 32, "%"), "NDI today is 32%"), "NDI {v}%"},
      {withRaw(simple(MeasurementKind::Bp, 120, "mmHg", 80), "BP is 120/80"), "BP is {v}/{v2}"},
      {withRaw(simple(MeasurementKind::Bp, 118, "mmHg", 76), "BP 118/76 mmHg"), "BP {v}/{v2} mmHg"},
      {withRaw(pain(3, "at rest"), "At rest  pain\t3/10"), "{q} pain {v}/10"},
      {withRaw(pain(4, "average"), "Avg pain 4/10"), "{q} pain {v}/10"},
      {withRaw(pain(7, "worst"), "Pain (worst): 7/10"), "Pain ({q}): {v}/10"},
      {withRaw(simple(MeasurementKind::Temp, 98.6, "°F"), " T 98.6 F "), "T {v} F"},
      {withRaw(simple(MeasurementKind::Odi, 40, "%"), "Oswestry score of 40 percent"),
       "Oswestry score {v} percent"},
      {withRaw(girth, "R knee girth 40 cm"), "{label} {v} {unit}"},
      {withRaw(simple(MeasurementKind::Distance, 150, "ft"), "ambulates 150 feet"),
       "{label} {v} {unit}"},
      // The value is never taken from the "10" of a score out of ten.
      {withRaw(pain(1), "Pain: 1/10"), "Pain: {v}/10"},
      {withRaw(pain(0), "Pain: 0/10"), "Pain: {v}/10"},
      {withRaw(pain(10), "pain 10/10"), "pain {v}/10"},
      {withRaw(pain(1, "worst"), "worst 1 / 10"), "{q} {v} / 10"},
      {withRaw(simple(MeasurementKind::Spo2, 98, "%"), "SpO2 98%"), "SpO2 {v}%"},
  };
  for (const auto& [m, expected] : table) EXPECT_EQ(exemplarFrom(m), expected) << m.raw;
}

TEST(StrengthPatternFrom, SampleWordingBecomesAPattern) {
  // A side letter becomes {S} and a side word {side} or {Side}, with brackets kept around it.
  // Words between the muscle and the grade other than 'strength', such as 'is' or 'graded at', are
  // dropped, and '5 / 5' closes to '{grade}/5'. A side written after the grade stays after it.
  const std::vector<std::pair<std::string, std::string>> table{
      {"Grip (L): 4+/5", "{Muscle} ({S}): {grade}/5"},
      {"R quads 4/5", "{S} {muscle} {grade}/5"},
      {"Grip strength right 4+/5", "{Muscle} strength {side} {grade}/5"},
      {"Right deltoid 4/5", "{Side} {muscle} {grade}/5"},
      {"  Hip flexors (left) 4-/5 ", "{Muscle} ({Side}) {grade}/5"},
      {"(B) quads 5/5", "({S}) {muscle} {grade}/5"},
      {"biceps graded at 5 / 5", "{muscle} {grade}/5"},
      {"L grip is 3/5", "{S} {muscle} {grade}/5"},
      {"ehl 4/5 left", "{muscle} {grade}/5 {side}"},
  };
  for (const auto& [raw, expected] : table) EXPECT_EQ(strengthPatternFrom(raw), expected) << raw;
}

TEST(LearnRomPhrasing, ListLinesOfTheSampleNote) {
  // All four lines agree, so every field matches listFormRom(), and motionAbbr keeps the motions
  // in the order first seen.
  const RomPhrasing learned = learnRomPhrasing(
      {"C-flex: 45 deg", "C-ext: 50 deg", "C-rot (L): 65 deg", "C-rot (R): 70 deg"});
  EXPECT_EQ(learned, listFormRom());
  EXPECT_THAT(learned.motionAbbr, ElementsAre(Pair("flexion", "flex"), Pair("extension", "ext"),
                                              Pair("rotation", "rot")));
}

TEST(LearnRomPhrasing, OneTextEach) {
  struct Case {
    const char* raw;
    const char* regionForm;
    const char* joiner;
    const char* motionForm;
    const char* sidePos;
    const char* sideForm;
    const char* sep;
    const char* unit;
    const char* caps;
  };
  // In the unit column, '40 °' keeps its space as ' °' and 'DEG' is stored as ' deg'. In the
  // 'Plantar flexion' row the whole phrase counts as an abbreviation of 'plantarflexion', as the
  // check below shows.
  const std::vector<Case> table{
      {"Cervical left rotation 60°", "full", " ", "full", "before-motion", "word", " ", "°",
       "upper-first"},
      {"R shoulder ER 45°", "full", " ", "abbr", "before-region", "letter", " ", "°",
       "upper-first"},
      // A region letter L also reads as a side before the motion.
      {"L-flex: 20 deg", "letter", "-", "abbr", "before-motion", "letter", ": ", " deg",
       "upper-first"},
      {"Cx rot = 60 degrees", "letter-x", " ", "abbr", "before-motion", "word", " = ", " degrees",
       "upper-first"},
      {"flexion 40 °", "none", " ", "full", "before-motion", "word", " ", " °", "lower"},
      {"c/ext 20", "letter", "/", "abbr", "before-motion", "word", " ", "", "lower"},
      {"lumbar flex 60 DEG", "full", " ", "abbr", "before-motion", "word", " ", " deg", "lower"},
      {"rotation (left) 60", "none", " ", "full", "after-motion", "paren-word", " ", "", "lower"},
      {"Shoulder abduction (R) 150°", "full", " ", "full", "after-motion", "paren-letter", " ", "°",
       "upper-first"},
      {"Neck flexion: 40", "none", " ", "full", "before-motion", "word", ": ", "", "upper-first"},
      {"Plantar flexion 30°", "none", " ", "abbr", "before-motion", "word", " ", "°",
       "upper-first"},
  };
  for (const Case& c : table) {
    // Each text is learned alone, so every field is either that text's reading or the default.
    // Names go through the *Names tables so a failure prints the stored name.
    const RomPhrasing r = learnRomPhrasing({c.raw});
    EXPECT_EQ(kRegionFormNames.name(r.regionForm), c.regionForm) << c.raw;
    EXPECT_EQ(r.joiner, c.joiner) << c.raw;
    EXPECT_EQ(kMotionFormNames.name(r.motionForm), c.motionForm) << c.raw;
    EXPECT_EQ(kSidePositionNames.name(r.sidePos), c.sidePos) << c.raw;
    EXPECT_EQ(kSideFormNames.name(r.sideForm), c.sideForm) << c.raw;
    EXPECT_EQ(r.sep, c.sep) << c.raw;
    EXPECT_EQ(r.unit, c.unit) << c.raw;
    EXPECT_EQ(kNameCapsNames.name(r.caps), c.caps) << c.raw;
  }
  EXPECT_THAT(learnRomPhrasing({"R shoulder ER 45°"}).motionAbbr,
              ElementsAre(Pair("external rotation", "ER")));
  EXPECT_THAT(learnRomPhrasing({"Plantar flexion 30°"}).motionAbbr,
              ElementsAre(Pair("plantarflexion", "Plantar flexion")));
  EXPECT_TRUE(learnRomPhrasing({"Cervical left rotation 60°"}).motionAbbr.empty());
}

TEST(LearnRomPhrasing, LearnedPhrasingWritesTheSampleBack) {
  // Phrasing learned from one text must write that text back exactly from the measurement it
  // describes, so the learner may not lose any separator, unit or case the writer needs. 'L-flex'
  // returns from a lumbar measurement with no side.
  const std::vector<std::pair<std::string, Measurement>> table{
      {"C-rot (L): 65 deg", rom("cervical", "rotation", "L", 65)},
      {"Cervical left rotation 60°", rom("cervical", "rotation", "L", 60)},
      {"R shoulder ER 45°", rom("shoulder", "external rotation", "R", 45)},
      {"Cx rot = 60 degrees", rom("cervical", "rotation", std::nullopt, 60)},
      {"c/ext 20", rom("cervical", "extension", std::nullopt, 20)},
      {"Shoulder abduction (R) 150°", rom("shoulder", "abduction", "R", 150)},
      {"L-flex: 20 deg", rom("lumbar", "flexion", std::nullopt, 20)},
  };
  for (const auto& [raw, m] : table) EXPECT_EQ(writeRom(m, learnRomPhrasing({raw})), raw);
}

TEST(LearnRomPhrasing, CombinesByMajorityFirstSeenOnTies) {
  // Two list lines outvote one prose line; the side is judged only where one is written.
  const RomPhrasing majority =
      learnRomPhrasing({"Cervical flexion 40°", "C-rot (L): 65 deg", "C-rot (R): 70 deg"});
  EXPECT_EQ(majority.regionForm, RegionForm::Letter);
  EXPECT_EQ(majority.joiner, "-");
  EXPECT_EQ(majority.motionForm, MotionForm::Abbr);
  EXPECT_EQ(majority.sidePos, SidePosition::AfterMotion);
  EXPECT_EQ(majority.sideForm, SideForm::ParenLetter);
  EXPECT_EQ(majority.unit, " deg");

  // With one vote each, the first text decides every field, so the prose line fixes region, motion
  // form, separator and unit.
  const RomPhrasing tie = learnRomPhrasing({"Cervical flexion 40°", "C-flex: 45 deg"});
  EXPECT_EQ(tie.regionForm, RegionForm::Full);
  EXPECT_EQ(tie.motionForm, MotionForm::Full);
  EXPECT_EQ(tie.sep, " ");
  EXPECT_EQ(tie.unit, "°");
  // Abbreviations are merged whatever the vote; a later spelling of the same motion wins.
  EXPECT_THAT(tie.motionAbbr, ElementsAre(Pair("flexion", "flex")));
  // 'C-Flex' comes after 'C-flex', so its spelling replaces the earlier one, while flexion keeps
  // its first place in the list.
  EXPECT_THAT(learnRomPhrasing({"C-flex 40", "C-ext 20", "C-Flex 45"}).motionAbbr,
              ElementsAre(Pair("flexion", "Flex"), Pair("extension", "ext")));

  // No text mentions a side: the side stays a word before the motion.
  const RomPhrasing sideless = learnRomPhrasing({"C-flex: 45 deg", "C-ext: 50 deg"});
  EXPECT_EQ(sideless.sidePos, SidePosition::BeforeMotion);
  EXPECT_EQ(sideless.sideForm, SideForm::Word);
}

TEST(LearnRomPhrasing, NoTextsGiveTheDefault) {
  // With no texts nothing is voted and the default comes back. A single empty text instead reads
  // as no region, unlike the default's full region word.
  EXPECT_EQ(learnRomPhrasing({}), RomPhrasing{});
  EXPECT_EQ(learnRomPhrasing({""}).regionForm, RegionForm::None);
}

// ---- learning a whole profile ---------------------------------------------------------------

TEST(LearnPhrasingProfile, NothingToLearnFromGivesTheDefault) {
  const PhrasingProfile defaults = defaultPhrasingProfile();
  EXPECT_EQ(learnPhrasingProfile({}), defaults);
  // A note with no measurements, an empty text, and sampleOf('') with no headings all leave every
  // field at its default. A null roleAt is accepted.
  EXPECT_EQ(learnPhrasingProfile({PhrasingSample{"Pt doing well. Continue care.", nullptr}}),
            defaults);
  EXPECT_EQ(learnPhrasingProfile({PhrasingSample{"", nullptr}, sampleOf("")}), defaults);
}

TEST(LearnPhrasingProfile, OneListFormNote) {
  // exemplar covers every kind, with learned templates such as 'Pain: {v}/10' and 'NDI: {v}%' in
  // place of the default wording. home and evidence hold only the kinds this note shows, and the
  // section laid out as a list, objective, gets no inlineJoin entry.
  const PhrasingProfile p =
      learnPhrasingProfile({sampleOf(samples::sampleText(samples::sampleNotes()[2]))});

  EXPECT_EQ(p.rom, listFormRom());
  EXPECT_EQ(p.strength.pattern, "{Muscle} ({S}): {grade}/5");
  EXPECT_THAT(
      p.exemplar,
      ElementsAre(Pair("pain", "Pain: {v}/10"), Pair("bp", "BP {v}/{v2} mmHg"),
                  Pair("hr", "HR {v} bpm"), Pair("rr", "RR {v}/min"), Pair("spo2", "SpO2 {v}%"),
                  Pair("temp", "Temp {v} °F"), Pair("odi", "ODI {v}%"), Pair("ndi", "NDI: {v}%"),
                  Pair("girth", "{label} {v} {unit}"), Pair("distance", "{label} {v} {unit}"),
                  Pair("weight", "Weight {v} lb"), Pair("painq", "{q} {v}/10")));
  EXPECT_THAT(p.home,
              ElementsAre(Pair("pain", "subjective"), Pair("bp", "vitals"), Pair("hr", "vitals"),
                          Pair("spo2", "vitals"), Pair("rom", "objective"),
                          Pair("strength", "objective"), Pair("ndi", "objective")));
  EXPECT_THAT(p.layout, ElementsAre(Pair("subjective", MeasureLayout::Inline),
                                    Pair("vitals", MeasureLayout::Inline),
                                    Pair("objective", MeasureLayout::List)));
  EXPECT_THAT(p.inlineJoin, ElementsAre(Pair("subjective", ", "), Pair("vitals", " | ")));
  using Texts = std::vector<std::string>;
  EXPECT_THAT(p.evidence,
              ElementsAre(Pair("pain", Texts{"Pain: {v}/10"}),
                          Pair("bp", Texts{"BP {v}/{v2} mmHg"}), Pair("hr", Texts{"HR {v} bpm"}),
                          Pair("spo2", Texts{"SpO2 {v}%"}), Pair("ndi", Texts{"NDI: {v}%"}),
                          Pair("rom", Texts{"C-flex: 45 deg", "C-ext: 50 deg", "C-rot (L): 65 deg",
                                            "C-rot (R): 70 deg"}),
                          Pair("strength", Texts{"Grip (L): 4+/5"})));
}

TEST(LearnPhrasingProfile, ThreeSampleNotesWriteTheDemoValuesInTheClinicianWay) {
  const PhrasingProfile p = learnPhrasingProfile(allSampleNotes());
  // The lumbar note's "L-rot (L)" reads as a side letter before the motion; the cervical notes
  // outvote it only by being seen first.
  EXPECT_EQ(p.rom, listFormRom());
  // find returns a pointer that is null when the key is absent, so the ternary guards the
  // dereference.
  EXPECT_EQ(p.exemplar.find("odi") ? *p.exemplar.find("odi") : "", "ODI: {v}%");

  const std::vector<std::pair<Measurement, std::string>> table{
      {pain(6), "Pain: 6/10"},
      {pain(8, "worst"), "worst 8/10"},
      {simple(MeasurementKind::Bp, 132, "mmHg", 84), "BP 132/84 mmHg"},
      {rom("cervical", "flexion", std::nullopt, 35), "C-flex: 35 deg"},
      {rom("cervical", "rotation", "L", 55), "C-rot (L): 55 deg"},
      {strength("grip", "R", "4+", 4.3), "Grip (R): 4+/5"},
      {simple(MeasurementKind::Ndi, 32, "%"), "NDI: 32%"},
      // The format view's previews.
      {rom("cervical", "flexion", std::nullopt, 40), "C-flex: 40 deg"},
      {rom("cervical", "rotation", "L", 60), "C-rot (L): 60 deg"},
      {simple(MeasurementKind::Bp, 128, "mmHg", 82), "BP 128/82 mmHg"},
  };
  for (const auto& [m, expected] : table) EXPECT_EQ(phraseMeasurement(m, p), expected);

  // Evidence lists stop at three exemplars (four texts for ranges of motion), distinct only.
  ASSERT_NE(p.evidence.find("rom"), nullptr);
  EXPECT_THAT(*p.evidence.find("rom"), ElementsAre("C-flex: 40 deg", "C-ext: 45 deg",
                                                   "C-rot (L): 60 deg", "C-rot (R): 55 deg"));
  ASSERT_NE(p.evidence.find("pain"), nullptr);
  EXPECT_THAT(*p.evidence.find("pain"), ElementsAre("Pain: {v}/10"));
  // Qualified pain keeps no evidence list of its own.
  EXPECT_EQ(p.evidence.find("painq"), nullptr);
}

TEST(LearnPhrasingProfile, ExemplarsTieToTheSampleSeenFirst) {
  const PhrasingProfile p = learnPhrasingProfile(
      {PhrasingSample{"pain is 4/10", nullptr}, PhrasingSample{"Pain: 5/10", nullptr}});
  // One template per sample ties, so the first sample's wording wins, and evidence keeps both in
  // the order seen.
  EXPECT_EQ(*p.exemplar.find("pain"), "pain {v}/10");
  EXPECT_THAT(*p.evidence.find("pain"), ElementsAre("pain {v}/10", "Pain: {v}/10"));
  const PhrasingProfile majority =
      learnPhrasingProfile({PhrasingSample{"pain is 4/10", nullptr},
                            PhrasingSample{"Pain: 5/10\nand later Pain: 3/10", nullptr}});
  // Here the second sample has two 'Pain:' lines, and 2 votes beat 1.
  EXPECT_EQ(*majority.exemplar.find("pain"), "Pain: {v}/10");
}

TEST(LearnPhrasingProfile, LayoutAndJoinVotesByLine) {
  struct Case {
    const char* text;
    const char* layout;  // empty: no vote
    const char* join;    // empty: no vote
  };
  // A line with two or more values votes 'inline' and its separator as the join, with ', ' used
  // both for a comma without a space and for 'and'. Leading bullet marks vote 'list', and so does
  // a single value followed by ', steady'. A single value followed by plain words casts no vote.
  const std::vector<Case> table{
      {"BP 120/80 mmHg; HR 70 bpm", "inline", "; "},
      {"BP 120/80 mmHg | HR 70 bpm", "inline", " | "},
      {"HR 70 bpm / SpO2 98%", "inline", " / "},
      {"BP 120/80 mmHg,HR 70 bpm", "inline", ", "},
      {"BP 120/80 mmHg and HR 70 bpm", "inline", ", "},
      {"• HR 70 bpm", "list", ""},
      {"  * – · HR 70 bpm", "list", ""},
      {"HR 70 bpm, steady", "list", ""},
      {"HR 70 bpm after the walk test", "", ""},
  };
  for (const Case& c : table) {
    // Without a role the line counts for "objective"; no home vote is cast.
    const PhrasingProfile p = learnPhrasingProfile({PhrasingSample{c.text, nullptr}});
    EXPECT_TRUE(p.home.empty()) << c.text;
    if (std::string(c.layout).empty()) {
      EXPECT_TRUE(p.layout.empty()) << c.text;
    } else {
      // fromName turns the table's name into the MeasureLayout value.
      EXPECT_THAT(p.layout, ElementsAre(Pair("objective", kMeasureLayoutNames.fromName(c.layout))))
          << c.text;
    }
    if (std::string(c.join).empty()) {
      EXPECT_TRUE(p.inlineJoin.empty()) << c.text;
    } else {
      EXPECT_THAT(p.inlineJoin, ElementsAre(Pair("objective", c.join))) << c.text;
    }
  }
}

TEST(LearnPhrasingProfile, LinesTakeTheRoleOfTheirFirstValue) {
  PhrasingSample sample;
  sample.text = "Vitals\nBP 120/80 mmHg | HR 70 bpm\nExam\n- Pain: 4/10\n- Pain: 3/10";
  const std::size_t exam = sample.text.find("Exam");
  // Offsets 0 to 6 cover 'Vitals\n' and give no role. From 7 up to 'Exam' the role is vitals, and
  // after it subjective. Each kind's home and each line's layout vote follow the role at the
  // line's first value, so the BP/HR line counts for vitals and the dashed pain lines vote list
  // for subjective.
  sample.roleAt = [exam](std::size_t offset) -> std::optional<std::string> {
    if (offset < 7) return std::nullopt;
    return offset < exam ? "vitals" : "subjective";
  };
  const PhrasingProfile p = learnPhrasingProfile({sample});
  EXPECT_THAT(p.home,
              ElementsAre(Pair("bp", "vitals"), Pair("hr", "vitals"), Pair("pain", "subjective")));
  EXPECT_THAT(p.layout, ElementsAre(Pair("vitals", MeasureLayout::Inline),
                                    Pair("subjective", MeasureLayout::List)));
  EXPECT_THAT(p.inlineJoin, ElementsAre(Pair("vitals", " | ")));
}

// Random and hostile samples: learning never fails, and what it learns can be written with
// and stored.
TEST(LearnPhrasingProfile, NeverFailsOnAnyInput) {
  // Whole measurement texts are mixed with separators, bullets, multi-byte and invalid bytes,
  // brackets and template-like fragments, so random joins make texts that are partly measurements
  // and partly noise.
  const std::vector<std::string> pieces{"C-rot (L): 65 deg",
                                        "Grip (R) 4+/5",
                                        "pain 6/10",
                                        "worst 8",
                                        "BP 120/80",
                                        "HR 72 bpm",
                                        "\n",
                                        " | ",
                                        "; ",
                                        "- ",
                                        "•",
                                        "é",
                                        "\xf0\x9f\x98\x80",
                                        "\xff",
                                        "\xcc\x81",
                                        "(",
                                        ")",
                                        "{v}",
                                        "{q}",
                                        "$1",
                                        "\\",
                                        "L",
                                        "R",
                                        "flex",
                                        "ext",
                                        "NDI",
                                        "%",
                                        "/",
                                        "10",
                                        "0",
                                        "999",
                                        ".",
                                        ":",
                                        "knee girth 40 cm",
                                        "walked 2 blocks",
                                        "weight 80 kg",
                                        "T 98.6 F",
                                        "SpO2 97%"};
  // A fixed seed gives the same 300 rounds on every run, so a failure can be repeated.
  std::mt19937 random(20260728);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 300; ++round) {
    std::vector<PhrasingSample> samples;
    for (int s = 0; s < 3; ++s) {
      std::string text;
      // Each sample holds 0 to 40 pieces, so some samples are empty.
      for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
      const std::string role = round % 2 ? "objective" : "vitals";
      // No role at every third offset mixes lines that have a role with lines that have none.
      samples.push_back({text, [role](std::size_t offset) -> std::optional<std::string> {
                           if (offset % 3 == 0) return std::nullopt;
                           return role;
                         }});
    }
    const PhrasingProfile p = learnPhrasingProfile(samples);
    // Whatever is learned must survive storing: the JSON must read back and compare equal.
    const auto back = phrasingProfileFromJson(phrasingProfileToJson(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);
    for (const PhrasingSample& s : samples) {
      for (const Measurement& m : extractMeasurements(s.text)) {
        const std::string written = phraseMeasurement(m, p);
        // No {v} may remain in the written text, even when the sample itself held a literal '{v}'.
        EXPECT_EQ(written.find("{v}"), std::string::npos) << written;
      }
    }
  }
  // A whole megabyte on one line.
  std::string huge(1 << 20, 'x');
  huge += " Pain: 4/10 | HR 70 bpm";
  // The pain template must still be learned from values at the end of a one-megabyte line.
  EXPECT_EQ(*learnPhrasingProfile({PhrasingSample{huge, nullptr}}).exemplar.find("pain"),
            "Pain: {v}/10");
}

// ---- storing ---------------------------------------------------------------------------------

TEST(PhrasingProfileJson, StoredFormKeepsFieldsAndEntriesInOrder) {
  PhrasingProfile p =
      learnPhrasingProfile({sampleOf(samples::sampleText(samples::sampleNotes()[2]))});
  const Json json = phrasingProfileToJson(p);
  std::vector<std::string> fields;
  for (const auto& [key, value] : json.items()) fields.push_back(key);
  // Fields are written in a fixed order, and inside rom the enums are stored by name and
  // motionAbbr keeps its learned order.
  EXPECT_THAT(fields, ElementsAre("rom", "exemplar", "strength", "home", "layout", "inlineJoin",
                                  "evidence"));
  EXPECT_EQ(
      json["rom"].dump(),
      R"({"regionForm":"letter","joiner":"-","motionForm":"abbr","motionAbbr":{"flexion":"flex","extension":"ext","rotation":"rot"},"sidePos":"after-motion","sideForm":"paren-letter","sep":": ","unit":" deg","caps":"upper-first"})");
  EXPECT_EQ(json["strength"].dump(), R"({"pattern":"{Muscle} ({S}): {grade}/5"})");
  EXPECT_EQ(json["inlineJoin"].dump(), R"({"subjective":", ","vitals":" | "})");

  const auto back = phrasingProfileFromJson(json);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, p);
  // Dumping the read-back profile gives the same bytes, so reading keeps everything the writer
  // puts out.
  EXPECT_EQ(phrasingProfileToJson(*back).dump(), json.dump());
}

TEST(PhrasingProfileJson, StoredTextComesBackUnchanged) {
  // Keys in an order no sorted map would keep, the default template's empty maps, odd units.
  const std::string stored =
      R"({"rom":{"regionForm":"full","joiner":"","motionForm":"abbr","motionAbbr":{"rotation":"Rot","flexion":"Flx"},"sidePos":"before-region","sideForm":"paren-word","sep":" = ","unit":"","caps":"lower"},"exemplar":{},"strength":{"pattern":"{S} {muscle}: {grade}/5"},"home":{"spo2":"vitals","pain":"subjective"},"layout":{"vitals":"inline"},"inlineJoin":{"vitals":" / "},"evidence":{"spo2":["SpO2 {v}%"],"rom":["C-Rot left 60°"]}})";
  const auto p = phrasingProfileFromJson(Json::parse(stored));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(phrasingProfileToJson(*p).dump(), stored);
  // An empty stored 'exemplar' stays empty instead of being refilled, yet SpO2 is still written in
  // its built-in form.
  EXPECT_TRUE(p->exemplar.empty());
  EXPECT_EQ(phraseMeasurement(simple(MeasurementKind::Spo2, 97, "%"), *p), "SpO2 97%");
}

// Every value of the closed phrasing sets is stored under its own name and read back to itself.
TEST(PhrasingProfileJson, ClosedSetsStoreTheirNames) {
  struct Case {
    // Lambdas without captures convert to this function pointer. set changes one field, and
    // pointer is the JSON pointer where its name must appear.
    void (*set)(PhrasingProfile&);
    const char* pointer;
    const char* name;
  };
  const Case cases[] = {
      {[](PhrasingProfile& p) { p.rom.regionForm = RegionForm::Full; }, "/rom/regionForm", "full"},
      {[](PhrasingProfile& p) { p.rom.regionForm = RegionForm::Letter; }, "/rom/regionForm",
       "letter"},
      {[](PhrasingProfile& p) { p.rom.regionForm = RegionForm::LetterX; }, "/rom/regionForm",
       "letter-x"},
      {[](PhrasingProfile& p) { p.rom.regionForm = RegionForm::None; }, "/rom/regionForm", "none"},
      {[](PhrasingProfile& p) { p.rom.motionForm = MotionForm::Full; }, "/rom/motionForm", "full"},
      {[](PhrasingProfile& p) { p.rom.motionForm = MotionForm::Abbr; }, "/rom/motionForm", "abbr"},
      {[](PhrasingProfile& p) { p.rom.sidePos = SidePosition::BeforeMotion; }, "/rom/sidePos",
       "before-motion"},
      {[](PhrasingProfile& p) { p.rom.sidePos = SidePosition::AfterMotion; }, "/rom/sidePos",
       "after-motion"},
      {[](PhrasingProfile& p) { p.rom.sidePos = SidePosition::BeforeRegion; }, "/rom/sidePos",
       "before-region"},
      {[](PhrasingProfile& p) { p.rom.sideForm = SideForm::Word; }, "/rom/sideForm", "word"},
      {[](PhrasingProfile& p) { p.rom.sideForm = SideForm::Letter; }, "/rom/sideForm", "letter"},
      {[](PhrasingProfile& p) { p.rom.sideForm = SideForm::ParenLetter; }, "/rom/sideForm",
       "paren-letter"},
      {[](PhrasingProfile& p) { p.rom.sideForm = SideForm::ParenWord; }, "/rom/sideForm",
       "paren-word"},
      {[](PhrasingProfile& p) { p.rom.caps = NameCaps::UpperFirst; }, "/rom/caps", "upper-first"},
      {[](PhrasingProfile& p) { p.rom.caps = NameCaps::Lower; }, "/rom/caps", "lower"},
      {[](PhrasingProfile& p) { p.layout.set("vitals", MeasureLayout::Inline); }, "/layout/vitals",
       "inline"},
      {[](PhrasingProfile& p) { p.layout.set("vitals", MeasureLayout::List); }, "/layout/vitals",
       "list"},
  };
  for (const Case& c : cases) {
    PhrasingProfile p = defaultPhrasingProfile();
    c.set(p);
    const Json stored = phrasingProfileToJson(p);
    EXPECT_EQ(stored.at(Json::json_pointer(c.pointer)), c.name) << c.pointer;
    // Comparing the optional with p passes only if reading succeeded and the result is equal.
    EXPECT_EQ(phrasingProfileFromJson(stored), p) << c.name;
  }
}

// A stored name outside its set reads as the field's default, and a layout other than "inline"
// as one value a line, as the composer has always set it.
TEST(PhrasingProfileJson, UnknownNamesReadAsDefaults) {
  const auto p = phrasingProfileFromJson(Json::parse(R"({
    "rom": {"regionForm": "greek", "motionForm": "short", "sidePos": "above",
            "sideForm": "emoji", "caps": "shout", "sep": ": "},
    "layout": {"vitals": "grid", "objective": "inline"}
  })"));
  ASSERT_TRUE(p.has_value());
  // The default RomPhrasing writes the full region, a side word before the motion and '°', so with
  // sep changed to ': ' the rotation becomes 'Cervical left rotation: 60°'.
  RomPhrasing expected;
  expected.sep = ": ";
  EXPECT_EQ(p->rom, expected);
  // 'grid' is not 'inline', so it reads as List, while 'objective' keeps Inline.
  EXPECT_THAT(p->layout, ElementsAre(Pair("vitals", MeasureLayout::List),
                                     Pair("objective", MeasureLayout::Inline)));
  EXPECT_EQ(writeRom(rom("cervical", "rotation", "L", 60), p->rom), "Cervical left rotation: 60°");
}

TEST(PhrasingProfileJson, MissingFieldsTakeDefaultsWrongTypesAreRefused) {
  // An empty object is a valid profile in which every field takes its default.
  const auto empty = phrasingProfileFromJson(Json::object());
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->rom, RomPhrasing{});
  // The default strength pattern, used when 'strength' is absent.
  EXPECT_EQ(empty->strength.pattern, "{Side} {muscle} {grade}/5");
  EXPECT_TRUE(empty->exemplar.empty());

  const auto partial = phrasingProfileFromJson(Json::parse(R"({"rom":{"sep":": "}})"));
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->rom.sep, ": ");
  EXPECT_EQ(partial->rom.unit, "°");

  // Each document has a wrong JSON type somewhere: an array or a string where an object belongs, a
  // number or null where a string belongs, or a string where an array belongs. The whole profile
  // is refused, unlike an unknown enum name, which reads as the default.
  for (const char* bad : {R"([])", R"("profile")", R"({"rom":[]})", R"({"rom":{"sep":3}})",
                          R"({"exemplar":{"pain":7}})", R"({"exemplar":["Pain {v}/10"]})",
                          R"({"strength":"{grade}/5"})", R"({"evidence":{"rom":"C-flex"}})",
                          R"({"evidence":{"rom":[1]}})", R"({"home":{"pain":null}})",
                          R"({"rom":{"caps":1}})", R"({"layout":{"vitals":["inline"]}})"}) {
    EXPECT_FALSE(phrasingProfileFromJson(Json::parse(bad)).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quillary
