/*
 * Tests the rewording of dictated sentences into a clinician's style, the matching of dictated
 * pieces to stock phrases, the splitting of treatment lists and the escaping of pattern
 * characters. Most tests pass a sentence, a section role, a template and a patient name to
 * rewriteInClinicianWording and compare the result exactly. learnedStyle supplies a template with
 * a short patient term, abbreviations, frequency expressions, side letters, slash pairs and
 * hyphenated words, while defaultTemplate leaves these out. The section role decides which rules
 * apply, so the same sentence can be rewritten in one section and left as dictated in another.
 */
#include "compose/wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pattern.h"

namespace quillary {
namespace {

using R = SectionRole;

// Starts from the default template and sets every phrasing option these tests rely on. In the
// expression templates, {n}, {s} and {r} take the dictated numbers: "2 sets of 10 reps" fills {s}
// with 2 and {r} with 10, giving "2x10".
NoteTemplate learnedStyle() {
  NoteTemplate t = defaultTemplate();
  t.phrasing.patientTerm = "Pt";
  t.phrasing.opener = "Pt reports";
  t.phrasing.denies = true;
  t.phrasing.abbreviations = {
      {"upper trapezius", "upper trap"}, {"home exercise program", "HEP"}, {"minutes", "min"}};
  t.phrasing.expressions.freq = "{n}x/wk";
  t.phrasing.expressions.duration = "x {n} wks";
  t.phrasing.expressions.minutes = "x {n} min";
  t.phrasing.expressions.setsReps = "{s}x{r}";
  t.phrasing.expressions.perDay = "{n}x/day";
  t.phrasing.sideLetters = true;
  t.phrasing.slashPairs = {"sprain/strain"};
  t.phrasing.hyphenated = {"Follow-up", "re-eval"};
  return t;
}

// Holds one dictated sentence, the section it comes from, and the exact output expected.
struct RewordCase {
  const char* input;
  SectionRole role;
  const char* expected;
};

// With the default profile the patient term is "Patient". In the subjective section "No numbness."
// becomes a denial, while sentences opening "No change", "No significant change" or "No longer"
// stay as dictated. Runs of spaces collapse, and the space before a comma is removed.
TEST(RewriteInClinicianWording, DefaultProfile) {
  const NoteTemplate t = defaultTemplate();
  const RewordCase cases[] = {
      {"She says that her neck is better.", R::Subjective, "Patient reports her neck is better."},
      {"No numbness.", R::Subjective, "Patient denies numbness."},
      {"No change in symptoms.", R::Subjective, "No change in symptoms."},
      {"No significant change since Monday.", R::Assessment, "No significant change since Monday."},
      {"No longer wakes at night.", R::Complaint, "No longer wakes at night."},
      // Patient term and denials only in the sections that speak about the patient.
      {"No numbness.", R::Plan, "No numbness."},
      {"She is improving.", R::Objective, "She is improving."},
      {"She is improving.", R::Assessment, "Patient is improving."},
      {"He tolerated it fine.", R::Treatment, "Patient tolerated it fine."},
      {"Pt. has more motion.", R::Subjective, "Patient has more motion."},
      // Opener applies in every section.
      {"He mentioned that stairs hurt.", R::Plan, "Patient reports stairs hurt."},
      // No frequency forms in the default profile: left as dictated.
      {"Continue 3 times a week for 4 weeks for 10 minutes.", R::Plan,
       "Continue 3 times a week for 4 weeks for 10 minutes."},
      {"she's doing better and he's tired", R::Other, "doing better and he is tired"},
      {"  spaced   out ,  text  ", R::Other, "spaced out, text"},
      {"", R::Subjective, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rewriteInClinicianWording(c.input, c.role, t, "Ann Marie Lee"), c.expected)
        << c.input;
  }
}

// Introductions and names are stripped or replaced. "This is <full name>, follow up for neck pain"
// loses the introduction and gains the learned hyphenated form, giving "Follow-up for neck pain".
// Pronouns and titled surnames become the learned term "Pt", and contractions such as "'s" expand
// to "is".
TEST(RewriteInClinicianWording, NamesIntroductionsAndTitles) {
  const NoteTemplate t = learnedStyle();
  const RewordCase cases[] = {
      {"This is Jonah Whitlock, follow up for neck pain", R::Complaint, "Follow-up for neck pain"},
      {"this is jonah, here for his back", R::Complaint, "here for his back"},
      // A leading name before a lower-case word is dropped with the name, verb kept.
      {"Jonah Whitlock reports that the neck is stiff", R::Subjective,
       "reports that the neck is stiff"},
      {"He reports that the neck is stiff", R::Subjective, "Pt reports the neck is stiff"},
      {"Whitlock says the neck is stiff", R::Subjective, "Pt reports the neck is stiff"},
      {"Jonah, neck is stiff", R::Subjective, "neck is stiff"},
      {"Mr. Whitlock has less pain", R::Subjective, "has less pain"},
      {"Ms. Whitlock's sleeping better", R::Subjective, "Pt is sleeping better"},
      {"Whitlock's sleeping better", R::Subjective, "Pt is sleeping better"},
      {"Saw Jonah Whitlock walking", R::Objective, "Saw Pt walking"},
      // The full name is replaced with its case only.
      {"Saw jonah whitlock walking", R::Objective, "Saw jonah whitlock walking"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rewriteInClinicianWording(c.input, c.role, t, "Jonah Whitlock"), c.expected)
        << c.input;
  }
}

// The patient name is placed inside patterns, so its pattern characters must match only
// themselves: with the name "A.B", the text "AxB" is not taken as the name and stays as dictated.
TEST(RewriteInClinicianWording, NamesWithPatternCharactersAreLiteral) {
  const NoteTemplate t = learnedStyle();
  // An unescaped name would be a broken or over-eager pattern.
  EXPECT_EQ(
      rewriteInClinicianWording("A.B (Jo) reports that it hurts", R::Subjective, t, "A.B (Jo)"),
      "reports that it hurts");
  EXPECT_EQ(rewriteInClinicianWording("(Jo) reports that it hurts", R::Subjective, t, "A.B (Jo)"),
            "Pt reports it hurts");
  EXPECT_EQ(rewriteInClinicianWording("AxB reports that it hurts", R::Subjective, t, "A.B"),
            "AxB reports that it hurts");
  // A name made only of pattern characters still leaves pronoun and opener rewriting working.
  EXPECT_EQ(rewriteInClinicianWording("He says [it] hurts", R::Subjective, t, "[("),
            "Pt reports [it] hurts");
  // Without a name nothing opens like a subject by accident.
  EXPECT_EQ(rewriteInClinicianWording("'s fine", R::Subjective, t, ""), "'s fine");
  EXPECT_EQ(rewriteInClinicianWording("He says it hurts", R::Subjective, t, ""),
            "Pt reports it hurts");
  // A short first name does not replace itself inside the text.
  EXPECT_EQ(rewriteInClinicianWording("notes from Al Bo on file", R::Objective, t, "Al Bo"),
            "notes from Al Bo on file");
}

// Frequencies, durations, sets and reps, daily counts and minutes go through the learned
// expression templates. For example, "2 times a week for 4 weeks" fills freq with 2 and duration
// with 4, giving "2x/wk x 4 wks", and "once daily" counts as 1, giving "1x/day".
TEST(RewriteInClinicianWording, FrequenciesAndDoses) {
  const NoteTemplate t = learnedStyle();
  const RewordCase cases[] = {
      {"continue 2 times a week for 4 weeks", R::Plan, "continue 2x/wk x 4 wks"},
      {"continue 3x/week x 6 wks", R::Plan, "continue 3x/wk x 6 wks"},
      {"seen 2 days a week", R::Plan, "seen 2x/wk"},
      {"seen 3x weekly", R::Plan, "seen 3x/wk"},
      {"chin tucks 2 sets of 10 reps 2 times a day", R::Hep, "chin tucks 2x10 2x/day"},
      {"bridges 3 x 15 reps once daily", R::Hep, "bridges 3x15 1x/day"},
      {"ther ex for 10 minutes", R::Treatment, "ther ex x 10 min"},
      {"ice x 15 mins", R::Hep, "ice x 15 min"},
      // Minutes stay dictated outside treatment, home program and plan, apart from the
      // learned abbreviation.
      {"stiff for 10 minutes in the morning", R::Subjective, "stiff for 10 min in the morning"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rewriteInClinicianWording(c.input, c.role, t, "Jonah Whitlock"), c.expected)
        << c.input;
  }
}

// The {w} placeholder takes the count as a word for 1, 2 and 3 ("once", "twice", "three times"),
// and as digits followed by "times" for higher counts, as the cases show.
TEST(RewriteInClinicianWording, WeeklyInWords) {
  NoteTemplate t = defaultTemplate();
  t.phrasing.expressions.freq = "{w} weekly";
  const std::pair<const char*, const char*> cases[] = {
      {"1 times a week", "once weekly"},
      {"2 times per week", "twice weekly"},
      {"3 times a week", "three times weekly"},
      {"5 times a week", "5 times weekly"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(rewriteInClinicianWording(input, R::Plan, t, "X Y"), expected) << input;
  }
}

// A slash pair joins its two words whether they were dictated with "and", a space or a hyphen.
// "follow up" always takes the stored "Follow-up", while "re eval" keeps the case it was dictated
// in. Side words become R and L before a body part or "side", but not as a direction or in
// "left-sided".
TEST(RewriteInClinicianWording, PairsHyphensAndSides) {
  const NoteTemplate t = learnedStyle();
  const RewordCase cases[] = {
      {"cervical sprain and strain", R::Assessment, "cervical sprain/strain"},
      {"cervical sprain strain", R::Assessment, "cervical sprain/strain"},
      {"cervical sprain-strain", R::Assessment, "cervical sprain/strain"},
      {"follow up in two weeks", R::Plan, "Follow-up in two weeks"},
      {"Follow up in two weeks", R::Plan, "Follow-up in two weeks"},
      {"re eval next visit", R::Plan, "re-eval next visit"},
      {"Re eval next visit", R::Plan, "Re-eval next visit"},
      {"tender in the right upper trapezius", R::Objective, "tender in the R upper trap"},
      {"pain on the right side", R::Objective, "pain on the R side"},
      {"left SI joint", R::Objective, "L SI joint"},
      {"turn right", R::Objective, "turn right"},
      {"turn right at the door", R::Objective, "turn right at the door"},
      {"left-sided", R::Objective, "left-sided"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rewriteInClinicianWording(c.input, c.role, t, "Jonah Whitlock"), c.expected)
        << c.input;
  }
  // With sideLetters off, "right" stays spelled out while the learned abbreviation still applies.
  NoteTemplate noSides = t;
  noSides.phrasing.sideLetters = false;
  EXPECT_EQ(rewriteInClinicianWording("right upper trapezius", R::Objective, noSides, "X Y"),
            "right upper trap");
}

// Builds a stock phrase whose third field is fixed at 3 and whose last field passes the always
// flag through, false unless given.
StockPhrase stock(const char* text, int slots, std::vector<std::string> anchors,
                  bool always = false) {
  return StockPhrase{text, slots, 3, std::move(anchors), always};
}

// A phrase is refused when the piece adds a negation, a foreign word or a wrong count of numbers,
// or lacks a body-part anchor. Numbers fill the {n} slots in order: "C5, C6 and T4" gives C5, C6,
// T4, while only two numbers for three slots gives no match. "HEP 2" leaves one slot empty and is
// refused. "electrical stimulation" matches the same phrase as "e-stim".
TEST(MatchStockPhrase, ScoringAndRefusals) {
  const std::vector<StockPhrase> assessment = {
      stock("Responding favorably to care.", 0, {"respo", "favor", "care"}),
      stock("Neck pain improving.", 0, {"neck", "pain", "impro"}),
  };
  const std::vector<StockPhrase> treatment = {
      stock("Pt tolerated treatment well with no adverse reaction.", 0,
            {"toler", "treat", "adver", "react"}),
      stock("CMT, diversified, C{n}, C{n}, T{n}.", 3, {"cmt", "diver"}),
      stock("E-stim (IFC) x {n} min to cervical paraspinals.", 1,
            {"estim", "ifc", "min", "cervi", "paras"}),
      stock("HEP {n}x{n}.", 2, {"hep"}),
  };
  // Each case gives the piece, the phrase list to search, and the phrase expected, or nullopt when
  // the match must be refused.
  struct Case {
    const char* piece;
    const std::vector<StockPhrase>* list;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"responding well to care", &assessment, "Responding favorably to care."},
      {"not responding to care", &assessment, std::nullopt},
      {"responding to care at work", &assessment, std::nullopt},  // "work" is foreign
      {"pain improving", &assessment, std::nullopt},              // neck is missing
      {"neck pain improving", &assessment, "Neck pain improving."},
      {"Pt tolerated it fine", &treatment, "Pt tolerated treatment well with no adverse reaction."},
      {"diversified adjustment to C5, C6 and T4", &treatment, "CMT, diversified, C5, C6, T4."},
      {"diversified adjustment to C5 and C6", &treatment, std::nullopt},  // two numbers
      {"e-stim to the cervical paraspinals x 12 min", &treatment,
       "E-stim (IFC) x 12 min to cervical paraspinals."},
      {"electrical stimulation to cervical paraspinals x 8 min", &treatment,
       "E-stim (IFC) x 8 min to cervical paraspinals."},
      {"HEP 2 and 10", &treatment, "HEP 2x10."},
      {"HEP 2", &treatment, std::nullopt},
      {"", &treatment, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(matchStockPhrase(c.piece, *c.list), c.expected) << c.piece;
}

TEST(MatchStockPhrase, NegationInBothAndTies) {
  const std::vector<StockPhrase> list = {
      stock("Pt did not tolerate traction.", 0, {"toler", "tract"}),
      stock("Traction well tolerated.", 0, {"tract", "toler"}),
  };
  // The negation is in the piece and in the first phrase only.
  EXPECT_EQ(matchStockPhrase("did not tolerate traction", list), "Pt did not tolerate traction.");
  // Equal scores: the earlier phrase stays.
  EXPECT_EQ(matchStockPhrase("tolerated traction", {list[1], list[0]}), "Traction well tolerated.");
  // No anchors: never a candidate.
  EXPECT_EQ(matchStockPhrase("anything", {stock("Anything.", 0, {})}), std::nullopt);
  // A later phrase replaces an earlier candidate only with a strictly higher score.
  const std::vector<StockPhrase> ranked = {
      stock("Ice and heat to lumbar.", 0, {"ice", "heat", "cold", "lumba", "pack"}),  // 2 of 4
      stock("Ice to lumbar.", 0, {"ice", "lumba", "bag"}),                            // 2 of 3
      stock("Lumbar ice.", 0, {"lumba", "ice", "bag"}),                               // 2 of 3
  };
  // Following the marked scores, "Ice to lumbar." beats the first phrase because 2 of 3 outscores
  // 2 of 4; "Lumbar ice." only ties it, so the earlier phrase stays.
  EXPECT_EQ(matchStockPhrase("ice to lumbar fine good", ranked), "Ice to lumbar.");
  // A body-part anchor missing from the piece rules a phrase out.
  EXPECT_EQ(matchStockPhrase("ice fine", {stock("Ice to lumbar.", 0, {"ice", "lumba"})}),
            std::nullopt);
}

// A comma splits only when a new treatment follows: a bare level such as "C6" or a phrase like
// "usual care" stays in the same item, while "ice to lumbar" starts a new one. A semicolon splits,
// a leading "and" is dropped, and an empty input gives one empty item.
TEST(SplitTreatmentList, Items) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"CMT to C5, C6 and T4, e-stim to the cervical paraspinals, and ther ex for 10 minutes",
       {"CMT to C5, C6 and T4", "e-stim to the cervical paraspinals", "ther ex for 10 minutes"}},
      {"CMT to C5, ice to lumbar", {"CMT to C5", "ice to lumbar"}},
      {"CMT to C5, C6", {"CMT to C5, C6"}},
      {"CMT to C5,  C6", {"CMT to C5,  C6"}},
      {"and heat; massage to glutes", {"heat", "massage to glutes"}},
      {"ultrasound, usual care", {"ultrasound, usual care"}},
      {"", {""}},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(splitTreatmentList(input), expected) << input;
}

// Each character of the special set gains a backslash, while quotes, hyphens, spaces and non-ASCII
// letters pass unchanged. The anchored pattern built from the escaped text then matches only the
// original string, so its "." no longer matches "X".
TEST(EscapeForPattern, EveryPatternCharacterIsLiteral) {
  const std::string special = ".*+?^${}()|[]\\";
  EXPECT_EQ(escapeForPattern(special), "\\.\\*\\+\\?\\^\\$\\{\\}\\(\\)\\|\\[\\]\\\\");
  EXPECT_EQ(escapeForPattern("O'Brien-Smith é"), "O'Brien-Smith é");
  const std::string odd = "a.b*(c)[d]{2}|e\\f^$";
  const Pattern literal("^" + escapeForPattern(odd) + "$");
  EXPECT_TRUE(literal.test(odd));
  EXPECT_FALSE(literal.test("aXb*(c)[d]{2}|e\\f^$"));
}

}  // namespace
}  // namespace quillary
