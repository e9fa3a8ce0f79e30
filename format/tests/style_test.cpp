/*
 * Checks how learnStyleProfile reads a clinician's habits from sample text: the patient term and
 * sentence opener, whether "denies" takes a subject, abbreviations, number expressions, side
 * letters, slash pairs and hyphenated words. It also checks how a StyleProfile is written to JSON
 * and rebuilt, with defaults for fields that are missing or mistyped. formatDate, toRoman and
 * renderHeading are covered here too; they write dates and numbered section headings in the forms
 * a template chooses. hasPair looks up one learned phrase-and-abbreviation pair in a profile.
 */
#include "format/style.h"

#include <gtest/gtest.h>

#include <string>

#include "format/template.h"

namespace quillary {
namespace {

// Returns true only when a single entry matches both the phrase and the abbreviation exactly. A
// phrase learned with another abbreviation does not count.
bool hasPair(const StyleProfile& profile, const std::string& phrase, const std::string& abbr) {
  for (const Abbreviation& pair : profile.abbreviations) {
    if (pair.phrase == phrase && pair.abbreviation == abbr) return true;
  }
  return false;
}

// The term is the most frequent patient word that starts a sentence or line, and the opener adds
// its most frequent following verb. Five "Pt reports" beat two "Patient reports", and empty text
// gives "Patient" and "Patient reports".
TEST(LearnStyleProfile, PatientTermAndOpener) {
  struct Case {
    const char* text;
    const char* term;
    const char* opener;
  };
  const Case cases[] = {
      {"Pt reports a.\nPt reports b.\nPt reports c.\nPt reports d.\nPt reports e.\n"
       "Patient reports f.\nPatient reports g.",
       "Pt", "Pt reports"},
      // 'Pt.' is counted as the opener 'Pt'.
      {"Pt. reports pain. Pt. reports stiffness. Pt states less.", "Pt", "Pt reports"},
      // 'Patient' in the middle of a sentence is not the term; at a line start it is.
      {"The pain of the Patient is less. Client states better.", "Client", "Client states"},
      {"pain is less\nPatient notes relief", "Patient", "Patient notes"},
      {"The patient describes aching. The patient describes pain.", "The patient",
       "The patient describes"},
      {"", "Patient", "Patient reports"},
      // Without an opener the term is followed by " reports".
      {"Pt sleeping better. Pt walking more.", "Pt", "Pt reports"},
  };
  for (const Case& c : cases) {
    StyleProfile profile = learnStyleProfile(c.text);
    EXPECT_EQ(profile.patientTerm, c.term) << c.text;
    EXPECT_EQ(profile.opener, c.opener) << c.text;
  }
}

// The flag is set only when a capitalised subject comes before "denies". Extra spaces between them
// are allowed; a bare "Denies" or a lower-case "pt" leaves it false.
TEST(LearnStyleProfile, DeniesNeedsASubject) {
  EXPECT_TRUE(learnStyleProfile("Pt denies numbness.").denies);
  EXPECT_TRUE(learnStyleProfile("She  denies fever.").denies);
  EXPECT_FALSE(learnStyleProfile("Denies numbness.").denies);
  EXPECT_FALSE(learnStyleProfile("pt denies numbness.").denies);  // matched with case
}

// The phrase is counted without case, so "Home" and "home" both count. In the first text, HEP once
// against the phrase twice is not learned. In the second, HEP twice against twice is learned, so a
// tie is enough.
TEST(LearnStyleProfile, AbbreviationNeedsToBeAtLeastAsFrequentAsThePhrase) {
  StyleProfile once =
      learnStyleProfile("HEP given. Home exercise program reviewed. home exercise program done.");
  EXPECT_FALSE(hasPair(once, "home exercise program", "HEP"));

  StyleProfile twice = learnStyleProfile(
      "HEP given. HEP reviewed. Home exercise program reviewed. home exercise program done.");
  EXPECT_TRUE(hasPair(twice, "home exercise program", "HEP"));

  // Abbreviations with a capital are matched with case; others without.
  EXPECT_FALSE(hasPair(learnStyleProfile("hep reviewed."), "home exercise program", "HEP"));
  // "ther ex" has no capital, so "Ther ex" matches it.
  EXPECT_TRUE(hasPair(learnStyleProfile("Ther ex x 10 min."), "therapeutic exercise", "ther ex"));
  // The abbreviation must stand as a word of its own.
  EXPECT_FALSE(hasPair(learnStyleProfile("HEPATIC panel."), "home exercise program", "HEP"));
  // The last row (same phrase and abbreviation) is never learned.
  EXPECT_FALSE(hasPair(learnStyleProfile("paraspinals"), "paraspinals", "paraspinals"));
}

// Each table row whose abbreviation is found adds its own entry in table order. The same
// abbreviation can therefore appear more than once, here "HEP", "e-stim" and "re-eval" each twice.
TEST(LearnStyleProfile, AbbreviationsKeepTableOrder) {
  StyleProfile profile = learnStyleProfile("Re-eval in 4 wks. E-stim x 12 min. HEP reviewed.");
  std::vector<std::string> abbreviations;
  for (const Abbreviation& pair : profile.abbreviations) abbreviations.push_back(pair.abbreviation);
  EXPECT_EQ(abbreviations, (std::vector<std::string>{"HEP", "HEP", "e-stim", "e-stim", "min",
                                                     "re-eval", "re-eval", "wks"}));
}

// Each expression slot takes its most frequent form. {n} marks a digit, {w} a number word, and {s}
// and {r} sets and repetitions; a slot with no match stays empty. In the first row "{n}x/wk" is
// seen twice against one "times per week".
TEST(LearnStyleProfile, ExpressionForms) {
  struct Case {
    const char* text;
    ExpressionForms forms;
  };
  const Case cases[] = {
      {"2x/wk. 3x/wk. 2x/wk. 2 times per week.", {.freq = "{n}x/wk"}},
      {"Twice a week. Once weekly. three times per week.", {.freq = "{w} a week"}},
      // 'x 12 min' is not also counted as '{n} min': the tie goes to the form collected first.
      {"E-stim x 12 min. Heat 10 min.", {.minutes = "x {n} min"}},
      {"Heat 10 min. Ice 5 min. Ultrasound x 8 min.", {.minutes = "{n} min"}},
      {"Heat for 10 minutes.", {.minutes = "for {n} minutes"}},
      {"Heat for 10 min.", {.minutes = "for {n} min"}},
      {"Continue x 4 wks, then x6wk.", {.duration = "x {n} wks"}},
      {"Chin tucks 2x10, 3 sets of 12, 3 sets of 10.", {.setsReps = "{s} sets of {r}"}},
      {"Bridges 2X10.", {}},  // sets and repetitions are matched with case
      {"Stretch 2x/day, 2x daily, 3x daily.", {.perDay = "{n}x daily"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The whole ExpressionForms is compared, so a form landing in a slot other than the expected
    // one also fails.
    EXPECT_EQ(learnStyleProfile(c.text).expressions, c.forms) << c.text;
  }
}

// Side letters win only on a strictly higher count than the side words. "R upper trap. L knee
// pain." scores 2 letters times 2 = 4 against 0 words, so it is true. "right knee, left hip, R
// shoulder" scores 1 letter times 2 = 2 against 2 words, a tie, so it is false. Empty text is
// false.
TEST(LearnStyleProfile, SideLettersSlashPairsAndHyphenatedTerms) {
  // A letter before a body-part word counts twice.
  EXPECT_TRUE(learnStyleProfile("R upper trap. L knee pain.").sideLetters);
  EXPECT_FALSE(learnStyleProfile("right knee, left hip, R shoulder").sideLetters);
  EXPECT_FALSE(learnStyleProfile("").sideLetters);

  // Pairs are lower-cased and kept once, in first-seen order. Only word/word pairs count, so
  // "and/or", "2x/wk" and "C5/C6" are not collected.
  EXPECT_EQ(
      learnStyleProfile("Sprain/Strain and sprain/strain, and/or flexion/extension 2x/wk, C5/C6")
          .slashPairs,
      (std::vector<std::string>{"sprain/strain", "flexion/extension"}));

  // Words are kept as written and in first-seen order. A repeat with the same spelling is dropped,
  // but "Follow-up" and "follow-up" both stay. "C-flex", "L-rot", "E-stim" and "SI-joint" are not
  // collected, while "MVA-related" and "RE-EVAL" are.
  EXPECT_EQ(learnStyleProfile("C-flex, L-rot, E-stim, Re-eval, Follow-up, follow-up, re-check, "
                              "SI-joint, MVA-related, RE-EVAL, Re-eval")
                .hyphenated,
            (std::vector<std::string>{"Re-eval", "Follow-up", "follow-up", "re-check",
                                      "MVA-related", "RE-EVAL"}));
}

// The dump fixes key order, and the expression slots that are unset do not appear, so only "freq"
// and "perDay" are written. The round trip is checked both from the Json value and from its
// re-parsed text.
TEST(StyleProfileJson, ExactTextAndRoundTrip) {
  StyleProfile profile;
  profile.patientTerm = "Pt";
  profile.opener = "Pt reports";
  profile.denies = true;
  profile.abbreviations = {{"home exercises", "HEP"}, {"weeks", "wks"}};
  profile.expressions.freq = "{n}x/wk";
  profile.expressions.perDay = "{n}x/day";
  profile.sideLetters = true;
  profile.slashPairs = {"sprain/strain"};
  profile.hyphenated = {"Follow-up", "Re-eval"};

  // Abbreviations are written as two-element arrays of phrase and abbreviation.
  const Json json = styleProfileToJson(profile);
  EXPECT_EQ(json.dump(),
            R"({"patientTerm":"Pt","opener":"Pt reports","denies":true,)"
            R"("abbreviations":[["home exercises","HEP"],["weeks","wks"]],)"
            R"("expressions":{"freq":"{n}x/wk","perDay":"{n}x/day"},"sideLetters":true,)"
            R"("slashPairs":["sprain/strain"],"hyphenated":["Follow-up","Re-eval"]})");
  EXPECT_EQ(styleProfileFromJson(json), profile);
  EXPECT_EQ(styleProfileFromJson(Json::parse(json.dump())), profile);
}

// A null or empty value gives the whole default profile. A field of the wrong type, such as
// "denies":"yes" or "freq":7, keeps its default. Bad list entries, such as 3 among slashPairs or a
// one-element pair, are skipped. An abbreviation may be stored as an array or as an object with
// phrase and abbreviation.
TEST(StyleProfileJson, MissingOrMistypedFieldsTakeTheDefaults) {
  EXPECT_EQ(styleProfileFromJson(Json::object()), defaultStyleProfile());
  EXPECT_EQ(styleProfileFromJson(Json()), defaultStyleProfile());
  StyleProfile partial = styleProfileFromJson(Json::parse(
      R"({"patientTerm":"Client","denies":"yes","slashPairs":["a/b",3],)"
      R"("abbreviations":[["weeks","wks"],["broken"],{"phrase":"minutes","abbreviation":"min"}],)"
      R"("expressions":{"minutes":"x {n} min","freq":7}})"));
  StyleProfile expected = defaultStyleProfile();
  expected.patientTerm = "Client";
  expected.slashPairs = {"a/b"};
  expected.abbreviations = {{"weeks", "wks"}, {"minutes", "min"}};
  expected.expressions.minutes = "x {n} min";
  EXPECT_EQ(partial, expected);
}

// Input is an ISO calendar date or a timestamp. An unknown or empty format writes MM/DD/YYYY, and
// text that is not a valid date, including month 13, comes back unchanged. YY keeps the last two
// digits, so 2005 is written "05".
TEST(FormatDate, EveryFormat) {
  struct Case {
    const char* date;
    const char* format;
    const char* written;
  };
  const Case cases[] = {
      {"2026-01-05", "MM/DD/YYYY", "01/05/2026"},
      {"2026-01-05", "M/D/YYYY", "1/5/2026"},
      {"2026-01-05", "M/D/YY", "1/5/26"},
      {"2026-01-05", "Month D, YYYY", "January 5, 2026"},
      {"2026-01-05", "Mon D, YYYY", "Jan 5, 2026"},
      {"2026-01-05", "YYYY-MM-DD", "2026-01-05"},
      {"2026-09-21", "M/D/YYYY", "9/21/2026"},
      {"2026-09-21", "M/D/YY", "9/21/26"},
      {"2026-09-21", "Month D, YYYY", "September 21, 2026"},
      {"2026-09-21", "Mon D, YYYY", "Sep 21, 2026"},
      {"2005-12-31", "M/D/YY", "12/31/05"},
      // A timestamp is written by its UTC calendar date; an unknown format as MM/DD/YYYY.
      {"2026-09-21T23:59:59.000Z", "Month D, YYYY", "September 21, 2026"},
      {"2026-09-21", "YY.DD.MM", "09/21/2026"},
      // The forms of clinics that write the day first or the month in words.
      {"2026-09-01", "DD/MM/YYYY", "01/09/2026"},
      {"2026-09-01", "D/M/YYYY", "1/9/2026"},
      {"2026-09-01", "D/M/YY", "1/9/26"},
      {"2026-09-01", "MM/DD/YY", "09/01/26"},
      {"2026-09-01", "DD/MM/YY", "01/09/26"},
      {"2026-09-01", "DD.MM.YYYY", "01.09.2026"},
      {"2026-09-01", "D.M.YYYY", "1.9.2026"},
      {"2026-09-01", "D Month YYYY", "1 September 2026"},
      {"2026-09-01", "D Mon YYYY", "1 Sep 2026"},
      {"2026-09-01", "DD-Mon-YYYY", "01-Sep-2026"},
      {"2026-09-21", "", "09/21/2026"},
      // Text that is not a calendar date is left as it is.
      {"soon", "MM/DD/YYYY", "soon"},
      {"", "Month D, YYYY", ""},
      {"2026-13-01", "Month D, YYYY", "2026-13-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDate(c.date, c.format), c.written) << c.date << " " << c.format;
  }
}

// Steps are taken largest first, so 39 is XXX followed by IX. Zero and negative numbers give an
// empty string.
TEST(ToRoman, LargestFittingStepFirst) {
  const std::pair<int, const char*> cases[] = {{1, "I"},  {3, "III"},  {4, "IV"},   {5, "V"},
                                               {9, "IX"}, {14, "XIV"}, {19, "XIX"}, {39, "XXXIX"},
                                               {0, ""},   {-3, ""}};
  for (const auto& [number, roman] : cases) EXPECT_EQ(toRoman(number), roman) << number;
}

// The index is zero-based, so index 4 writes "V." and index 2 writes "3." or "C.". Letters run out
// after Z at index 25, and Roman numerals after XXXIX at index 38; past those, headings are
// numbered index+1 in arabic. The style fields in order are numbering, case, colon, inline and
// markdown. Markdown adds "## " in front.
TEST(RenderHeading, NumberingCaseColonAndMarkdown) {
  TemplateSection plan;
  plan.heading = "Plan";
  struct Case {
    HeadingStyle style;
    int index;
    const char* heading;
  };
  const Case cases[] = {
      {{HeadingNumbering::Roman, HeadingCase::Upper, true, false, false}, 4, "V. PLAN:"},
      {{HeadingNumbering::Roman, HeadingCase::Upper, true, false, true}, 4, "## V. PLAN:"},
      {{HeadingNumbering::ArabicDot, HeadingCase::Title, false, false, false}, 2, "3. Plan"},
      {{HeadingNumbering::ArabicParen, HeadingCase::Title, true, false, false}, 2, "3) Plan:"},
      {{HeadingNumbering::Letter, HeadingCase::Sentence, true, false, false}, 2, "C. Plan:"},
      {{HeadingNumbering::Letter, HeadingCase::Title, true, false, false}, 25, "Z. Plan:"},
      {{HeadingNumbering::None, HeadingCase::Title, false, false, false}, 0, "Plan"},
      // Beyond the letters and the Roman numerals, arabic numbers.
      {{HeadingNumbering::Letter, HeadingCase::Title, true, false, false}, 26, "27. Plan:"},
      {{HeadingNumbering::Roman, HeadingCase::Title, false, false, false}, 38, "XXXIX. Plan"},
      {{HeadingNumbering::Roman, HeadingCase::Title, false, false, false}, 39, "40. Plan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderHeading(plan, c.index, c.style), c.heading) << c.index;
  }

  // Upper case also converts accented letters, not only ASCII.
  TemplateSection accented;
  accented.heading = "Réévaluation à faire";
  EXPECT_EQ(
      renderHeading(accented, 0, {HeadingNumbering::None, HeadingCase::Upper, false, false, false}),
      "RÉÉVALUATION À FAIRE");
}

}  // namespace
}  // namespace quillary
