/*
 * Checks the rules that sort note lines into section roles. roleOfHeading maps a heading to a role
 * through the first table row it matches. cueScores and bestCueRole weigh keyword cues in running
 * text. spokenHeadingPrefix finds a role announced at the start of a dictated sentence. The
 * remaining tests cover line-level readers: the role names and display names, the all-caps test,
 * heading keys and shown headings, measurement density, and the list, numbering, inline-heading
 * and header-label patterns. Each test walks a table of inputs and expected results, and streams
 * the input so a failure names its row.
 */
#include "format/sections.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillary {
namespace {

using R = SectionRole;

// Rows are tried in table order, so row order decides overlaps. "Treatment plan" comes out as
// Treatment and "Assessment and plan" as Assessment. The single letters S, O, A and P count only
// when they stand alone, and letterhead or signature lines give no role.
TEST(RoleOfHeading, FirstMatchingRowDecides) {
  struct Case {
    const char* heading;
    // An empty optional means the heading names no role.
    std::optional<SectionRole> role;
  };
  const Case cases[] = {
      {"REASON FOR VISIT:", R::Complaint},
      {"Chief complaint.", R::Complaint},
      {"CC", R::Complaint},
      {"INTERVAL HISTORY", R::Subjective},
      {"OBJECTIVE FINDINGS", R::Objective},
      {"TREATMENT RENDERED", R::Treatment},
      {"Vital signs", R::Vitals},
      {"Treatment plan", R::Treatment},  // treatment row comes before plan
      {"Assessment and plan", R::Assessment},
      {"Assessment/Plan", R::Assessment},
      {"Plan of care", R::Plan},
      {"Home exercise program", R::Hep},
      {"Goals", R::Goals},
      {"Daily Treatment Note", R::Treatment},
      {"S:", R::Subjective},
      {"O", R::Objective},
      {"A:", R::Assessment},
      {"P", R::Plan},
      {"Plan.", R::Plan},
      {"SPINE & SPORT CHIROPRACTIC", std::nullopt},
      {"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", std::nullopt},
      {"Electronically signed", std::nullopt},
      {"Sp", std::nullopt},  // a single letter only stands for a role on its own
      {"", std::nullopt},
  };
  // Each row is checked independently, so one failing heading does not hide the others.
  for (const Case& c : cases) {
    EXPECT_EQ(roleOfHeading(c.heading), c.role) << c.heading;
  }
}

// Scores are summed per role, and a role with no match is absent from the map rather than held at
// zero. That is why empty or cue-free text gives an empty map.
TEST(CueScores, CountsEveryMatchTimesWeight) {
  auto scores = cueScores("Pt reports pain is worse with sitting and driving.");
  EXPECT_EQ(scores, (std::map<SectionRole, double>{{R::Subjective, 4}}));

  // Cues for two roles in one line give two entries, each with its own total.
  scores = cueScores("CMT, diversified, C5, C6. BP 124/80 mmHg.");
  ASSERT_EQ(scores.size(), 2u);
  // EXPECT_DOUBLE_EQ is used because weights such as 1.5 make the totals fractional.
  EXPECT_DOUBLE_EQ(scores[R::Treatment], 3);  // cmt, diversified at 1.5
  EXPECT_DOUBLE_EQ(scores[R::Vitals], 2);

  EXPECT_TRUE(cueScores("").empty());
  EXPECT_TRUE(cueScores("The weather was pleasant.").empty());
}

// With no cue the caller's fallback role comes back with score 0, whatever that fallback is. A
// later role replaces the current best only with a strictly higher score, so ties keep the earlier
// table row.
TEST(BestCueRole, StrictlyHigherScoreWinsAndTiesGoToTheEarlierRow) {
  struct Case {
    const char* text;
    SectionRole fallback;
    CueRole expected;
  };
  const Case cases[] = {
      // Subjective (reports, worse) and vitals (bp) both score 2: subjective is listed first.
      {"Pt reports feeling worse; BP was high.", R::Other, {R::Subjective, 2}},
      {"The weather was pleasant.", R::Plan, {R::Plan, 0}},
      {"", R::Goals, {R::Goals, 0}},
      {"Continue care 2x/wk. Re-eval in 4 wks.", R::Other, {R::Plan, 2.8}},
      {"Follow-up for neck pain.", R::Other, {R::Complaint, 3}},
  };
  for (const Case& c : cases) {
    // The fallback is passed per row to show it is returned unchanged when nothing scores.
    CueRole got = bestCueRole(c.text, c.fallback);
    EXPECT_EQ(got.role, c.expected.role) << c.text;
    // EXPECT_NEAR with 1e-9 because sums of fractional weights, such as 2.8, need not be exact in
    // binary.
    EXPECT_NEAR(got.score, c.expected.score, 1e-9) << c.text;
  }
}

// A heading word followed by a colon, a comma or a linking word such as "are" or "shows" is
// dropped, and the rest is returned. When the word is part of the sentence ("Plan to", "Plan is",
// "Treatment was") the whole sentence comes back. Surrounding white space is trimmed, and a bare
// heading gives an empty rest. "Planning" does not count as "Plan", and a sentence with only
// subjective cues announces nothing.
TEST(SpokenHeadingPrefix, AnnouncedSectionAndRest) {
  struct Case {
    const char* sentence;
    std::optional<SpokenHeading> expected;
  };
  const Case cases[] = {
      {"Plan: continue care 2x/wk.", SpokenHeading{R::Plan, "continue care 2x/wk."}},
      // The heading word belongs to the sentence: the whole sentence is kept.
      {"Plan to continue care 2x/wk.", SpokenHeading{R::Plan, "Plan to continue care 2x/wk."}},
      {"Plan is to continue care.", SpokenHeading{R::Plan, "Plan is to continue care."}},
      {"Treatment was well tolerated.",
       SpokenHeading{R::Treatment, "Treatment was well tolerated."}},
      {"Vitals are BP 120/80.", SpokenHeading{R::Vitals, "BP 120/80."}},
      {"  Assessment: improving.  ", SpokenHeading{R::Assessment, "improving."}},
      {"Exam shows tenderness at C5.", SpokenHeading{R::Objective, "tenderness at C5."}},
      {"Today's treatment: CMT to C5.", SpokenHeading{R::Treatment, "CMT to C5."}},
      {"HEP, chin tucks 2x10.", SpokenHeading{R::Hep, "chin tucks 2x10."}},
      {"Chief complaint neck pain.", SpokenHeading{R::Complaint, "neck pain."}},
      {"Assessment", SpokenHeading{R::Assessment, ""}},
      {"Planning a trip next month.", std::nullopt},
      {"Pt reports less pain.", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spokenHeadingPrefix(c.sentence), c.expected) << c.sentence;
  }
}

// Each role's fallback list holds at least two roles, never the role itself. For Treatment, Other
// and Vitals the full order is also pinned.
TEST(RoleFallbacks, EveryRoleHasOtherRolesInTableOrder) {
  EXPECT_EQ(roleFallbacks(R::Treatment), (std::vector<R>{R::Plan, R::Objective, R::Assessment}));
  EXPECT_EQ(roleFallbacks(R::Other), (std::vector<R>{R::Assessment, R::Plan, R::Subjective}));
  EXPECT_EQ(roleFallbacks(R::Vitals), (std::vector<R>{R::Objective, R::Subjective}));
  // Walking allSectionRoles keeps the invariant checked for any role added later.
  for (SectionRole role : allSectionRoles()) {
    const auto& fallbacks = roleFallbacks(role);
    EXPECT_GE(fallbacks.size(), 2u) << roleName(role);
    for (SectionRole other : fallbacks) EXPECT_NE(other, role) << roleName(role);
  }
}

// There are ten roles. roleName and roleFromName must round-trip for each one. "Plan" and empty
// text are not accepted as names.
TEST(SectionRole, NamesAndDisplayNames) {
  ASSERT_EQ(allSectionRoles().size(), 10u);
  EXPECT_EQ(roleDisplayName(R::Complaint), "Reason for visit");
  EXPECT_EQ(roleDisplayName(R::Subjective), "History / subjective");
  EXPECT_EQ(roleDisplayName(R::Objective), "Exam / objective");
  EXPECT_EQ(roleDisplayName(R::Hep), "Home program");
  for (SectionRole role : allSectionRoles()) {
    // Every role must survive the name lookup both ways.
    EXPECT_EQ(roleFromName(roleName(role)), role);
  }
  EXPECT_EQ(roleFromName("Plan"), std::nullopt);
  EXPECT_EQ(roleFromName(""), std::nullopt);
}

// At least two letters are needed, and every ASCII letter must be upper case; digits and
// punctuation are ignored. One lower-case letter, as in "HEP 2x/day", fails the line, and a line
// with no letters is false. The accented "É" is not counted, so "ÉTAT DU PATIENT" passes on its
// ASCII capitals.
TEST(IsAllCaps, OnlyAsciiLettersCount) {
  struct Case {
    const char* text;
    bool caps;
  };
  const Case cases[] = {
      {"A.", false},  // one letter is not enough
      {"HEP", true},   {"VITALS (2)", true}, {"HEP 2x/day", false}, {"1. REASON FOR VISIT:", true},
      {"Plan", false}, {"", false},          {"12/10", false},      {"ÉTAT DU PATIENT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isAllCaps(c.text), c.caps) << c.text;
}

// headingKey strips numbering, "##" markers, a trailing colon and punctuation such as "..." or
// "#". It also lower-cases and collapses white space: "Sprain/Strain - Dx" gives "sprain/strain
// dx". headingDisplayText keeps the case, the inner spacing and trailing marks such as "..." and
// "#". It removes only surrounding white space, the trailing colon and numbering. Lower-case "iv."
// is not numbering, so it stays in the shown text.
TEST(HeadingKeyAndDisplay, NormalisedKeysAndShownHeadings) {
  struct Case {
    const char* line;
    const char* key;
    const char* shown;
  };
  const Case cases[] = {
      {"1. REASON FOR VISIT:", "reason for visit", "REASON FOR VISIT"},
      {"4. OBJECTIVE FINDINGS:", "objective findings", "OBJECTIVE FINDINGS"},
      {"Sprain/Strain - Dx", "sprain/strain dx", "Sprain/Strain - Dx"},
      {"## 2) Plan:", "plan", "Plan"},
      // Only capital Roman numerals and letters are numbering in the shown heading.
      {"iv. plan", "plan", "iv. plan"},
      {"IV. Home Exercise Program :", "home exercise program", "Home Exercise Program"},
      {"B) Goals", "goals", "Goals"},
      {"Plan...", "plan", "Plan..."},
      {"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", "hollowbrook spine & sport chiropractic",
       "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC"},
      {"Visit #:", "visit", "Visit #"},
      {"  Range   of\tmotion:  ", "range of motion", "Range   of\tmotion"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(headingKey(c.line), c.key) << c.line;
    EXPECT_EQ(headingDisplayText(c.line), c.shown) << c.line;
  }
}

// Lines made mostly of readings and units are dense. A sentence holding two pain scores is not,
// nor is a line of dashes with no values.
TEST(IsMeasurementDense, ValuesMustMakeUpMostOfTheLine) {
  struct Case {
    const char* line;
    bool dense;
  };
  const Case cases[] = {
      {"BP 118/76 mmHg | HR 68 bpm | SpO2 99%", true},
      {"- C-flex: 45 deg", true},
      {"Pt reports Pain: 5/10 today, worst 7/10 after long days at the computer.", false},
      {"Hypertonicity R upper trap and levator scapulae.", false},
      {"", false},
      {"- - -", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isMeasurementDense(c.line), c.dense) << c.line;
}

// Group 1 of bulletPattern holds the marker, and white space must follow it, so "-item" has none.
// Numbered markers take at most two digits, so "123. x" fails, and "1.5 mg" is a decimal, not a
// marker.
TEST(LinePatterns, MarkersNumberingAndLabels) {
  struct BulletCase {
    const char* line;
    const char* marker;  // nullptr: no list marker
  };
  const BulletCase bullets[] = {
      {"- C-flex: 45 deg", "-"}, {"  • item", "•"},   {"1. REASON", "1."},
      {"12) twelfth", "12)"},    {"► arrow", "►"},    {"1.5 mg", nullptr},
      {"-item", nullptr},        {"123. x", nullptr}, {"Plan", nullptr},
  };
  for (const BulletCase& c : bullets) {
    auto m = bulletPattern().search(c.line);
    if (c.marker) {
      ASSERT_TRUE(m) << c.line;
      EXPECT_EQ(m->group(1), c.marker) << c.line;
    } else {
      EXPECT_FALSE(m) << c.line;
    }
  }

  // Groups of numberedHeadingPattern: 1 digits, 2 the dot or parenthesis, 3 a Roman numeral, 4 a
  // letter, 5 the heading text.
  auto numbered = numberedHeadingPattern().search("1. REASON FOR VISIT:");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->group(1), "1");
  EXPECT_EQ(numbered->group(2), ".");
  EXPECT_EQ(numbered->group(5), "REASON FOR VISIT:");
  // Trailing spaces are left out of group 5, so "IV) Plan  " gives "Plan".
  numbered = numberedHeadingPattern().search("IV) Plan  ");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->group(3), "IV");
  EXPECT_EQ(numbered->group(5), "Plan");
  numbered = numberedHeadingPattern().search("C. Goals");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->group(4), "C");
  // Lower-case numerals are not numbering, and "J" falls outside the letters the pattern accepts,
  // while "C" is inside.
  EXPECT_FALSE(numberedHeadingPattern().test("i. plan"));  // matched with case
  EXPECT_FALSE(numberedHeadingPattern().test("J. Other"));

  // Group 1 is the label and group 2 the text after the colon and its white space.
  auto inlineHeading = inlineHeadingPattern().search("Plan: continue care 2x/wk.");
  ASSERT_TRUE(inlineHeading);
  EXPECT_EQ(inlineHeading->group(1), "Plan");
  EXPECT_EQ(inlineHeading->group(2), "continue care 2x/wk.");
  // Leading numbering is skipped, so the label starts at "Home".
  inlineHeading = inlineHeadingPattern().search("7. Home program: chin tucks");
  ASSERT_TRUE(inlineHeading);
  EXPECT_EQ(inlineHeading->group(1), "Home program");
  // The label needs two characters, and the text needs white space after the colon.
  EXPECT_FALSE(inlineHeadingPattern().test("S: Pt reports pain"));
  EXPECT_FALSE(inlineHeadingPattern().test("Plan:continue"));
  // A label with nothing after its colon is not an inline heading.
  EXPECT_FALSE(inlineHeadingPattern().test("Plan:"));

  // Matching ignores case ("patient name") and accepts dotted abbreviations ("D.O.B."). Prose that
  // starts with a header word, such as "Patient reports", is rejected.
  for (const char* label :
       {"Date of Service", "DOB", "Visit #", "Provider", "patient name", "D.O.B.", "Time out"}) {
    EXPECT_TRUE(headerLabelPattern().test(label)) << label;
  }
  for (const char* label : {"Plan", "Visit summary", "Patient reports"}) {
    EXPECT_FALSE(headerLabelPattern().test(label)) << label;
  }
}

}  // namespace
}  // namespace quillary
