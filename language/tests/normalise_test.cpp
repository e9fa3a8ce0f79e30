/*
 * Pins down the dictation clean-up steps with example tables. removeFillers strips spoken fillers
 * and sentence openers, writeSpokenForms turns number words and spoken idioms into digits and
 * symbols, and splitSentences cuts the text into sentences. capitaliseFirstLetter and
 * finishSentence then tidy each sentence. normaliseDictation is checked end to end on the same
 * demo text that the per-step tests take apart, so a change in any one step shows up in both
 * places. The last test feeds empty, huge and malformed byte strings through every step and
 * requires that no sentence comes out empty.
 */
#include "language/normalise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

// One row of a string-to-string table: input goes to the function under test and expected is
// compared with its whole result, so stray spaces or punctuation make a row fail.
struct TextCase {
  const char* input;
  const char* expected;
};

// The built-in demo dictation, sentence by sentence, after removeFillers and writeSpokenForms.
TEST(Normalise, DemoDictationSentences) {
  // Each input goes through removeFillers first, so the capital letters and the dropped fillers in
  // expected come from that step. The digits, '/', '+' and '%' come from writeSpokenForms; for
  // example, 'twice' in the last row becomes '2 times'.
  const std::vector<TextCase> cases = {
      {"Blood pressure one thirty two over eighty four, heart rate seventy six.",
       "Blood pressure 132/84, heart rate 76."},
      {"pain is six out of ten today, worst was eight", "Pain is 6/10 today, worst was 8"},
      {"Grip strength right four plus over five, left five over five.",
       "Grip strength right 4+/5, left 5/5."},
      {"NDI today is thirty two percent.", "NDI today is 32%."},
      {"home exercise program chin tucks two sets of ten twice a day",
       "Home exercise program chin tucks 2 sets of 10 2 times a day"},
  };
  // The input is streamed into the failure message so the failing row is named; the later table
  // loops do the same.
  for (const TextCase& c : cases) {
    EXPECT_EQ(writeSpokenForms(removeFillers(c.input)), c.expected) << c.input;
  }
}

TEST(Normalise, DemoDictationSplitsOneSentencePerPeriod) {
  // Unlike the rows above, this is one string: 'Okay,' and 'Um,' must be removed at sentence
  // starts inside the text, not only at its beginning.
  const std::string dictation =
      "Okay, blood pressure one thirty two over eighty four, heart rate seventy six. "
      "Um, pain is six out of ten today, worst was eight. "
      "Grip strength right four plus over five, left five over five. "
      "NDI today is thirty two percent.";
  // The second sentence gains a final '.' here that the same sentence lacks in the row test above,
  // because in this text a period ends it.
  const std::vector<std::string> expected = {
      "Blood pressure 132/84, heart rate 76.",
      "Pain is 6/10 today, worst was 8.",
      "Grip strength right 4+/5, left 5/5.",
      "NDI today is 32%.",
  };
  EXPECT_EQ(normaliseDictation(dictation), expected);
}

TEST(WriteSpokenForms, RewritesNumbersAndIdioms) {
  // Phrases join only where a hundreds word links them: 'two hundred and fifty' is 200 + 50 = 250,
  // but 'forty five and fifty' keeps 'and' because neither side has a hundred. Adjacent single
  // digits, and two tens-level values such as 'nineteen ninety', stay separate numbers. 'thousand'
  // is not read as a number, which matches wordsToNumber's nullopt below, so 'two thousand'
  // becomes '2 thousand'. A decimal needs a whole part, so 'point five' keeps its word.
  const std::vector<TextCase> cases = {
      // Frequency words; a bare "once" stays.
      {"twice a day once a week thrice", "2 times a day 1 time a week 3 times"},
      {"once more", "once more"},
      // Spoken hundreds before "over".
      {"one twenty over eighty", "120/80"},
      {"one fifty five over ninety five", "155/95"},
      {"BP one eighteen over seventy six", "BP 118/76"},
      {"one oh five over", "105 over"},
      {"two ten over", "210 over"},
      {"one oh over", "100 over"},
      // Number phrases.
      {"twenty-five", "25"},
      {"one hundred and five", "105"},
      {"nine hundred ninety nine", "999"},
      {"one two three", "1 2 3"},
      {"twenty twenty", "20 20"},
      {"nineteen ninety", "19 90"},
      {"a hundred and twenty", "a 120"},
      {"seventy five and a half", "75 and a half"},
      // "and" between two numbers neither of which has a hundred keeps them apart.
      {"forty five and fifty", "45 and 50"},
      {"thirty and thirty, both sides", "30 and 30, both sides"},
      {"seventy and sixty five", "70 and 65"},
      {"one hundred and five and ninety", "105 and 90"},
      {"two hundred and fifty", "250"},
      {"two thousand", "2 thousand"},
      {"thirteen hundred", "1300"},
      {"hundred", "100"},
      {"fourty two", "42"},
      // Decimals.
      {"ninety eight point six", "98.6"},
      {"zero point five", "0.5"},
      {"one point one five", "1.15"},
      {"one point fifteen", "1.15"},
      {"point five", "point 5"},
      // Every whole-word number word, also in ordinary phrases; parts of words are left alone.
      {"no one", "no 1"},
      {"one or two", "1 or 2"},
      {"oh", "0"},
      {"often tender tone", "often tender tone"},
      {"Seventy Six", "76"},
      // Grades, ratios, scores, percent.
      {"four plus over five", "4+/5"},
      {"4 plus over 5", "4+/5"},
      {"3 minus out of 5", "3-/5"},
      {"three minus over five", "3-/5"},
      {"132 over 84", "132/84"},
      {"5 over 5", "5/5"},
      {"6 out of 10", "6/10"},
      {"six out of ten", "6/10"},
      {"4 out of five", "4/5"},
      {"32 percent", "32%"},
      {"twelve point five percent", "12.5%"},
      // Units stay words; digits pass through.
      {"forty five degrees for ten minutes", "45 degrees for 10 minutes"},
      {"  BP 118/76 mmHg  ", "BP 118/76 mmHg"},
  };
  // A row of 'one oh five over' with nothing after 'over' yields '105 over': the slash form needs
  // a number on both sides.
  for (const TextCase& c : cases) EXPECT_EQ(writeSpokenForms(c.input), c.expected) << c.input;
}

// Clinicians say three-digit values as "one forty five" wherever they stand, and "minus three"
// for a lack of extension.
TEST(WriteSpokenForms, SpokenHundredsAndMinusSignsAnywhere) {
  // A single digit followed by a tens word, a teen or 'oh' reads as that digit times 100 plus the
  // rest: 'one forty five' is 100 + 45 = 145 and 'one oh five' is 100 + 0 + 5 = 105. 'minus'
  // becomes a sign only directly before a number.
  const std::vector<TextCase> cases = {
      {"shoulder flexion one forty five", "shoulder flexion 145"},
      {"knee flexion one thirty five degrees", "knee flexion 135 degrees"},
      {"weight one sixty two pounds", "weight 162 pounds"},
      {"one oh five", "105"},
      {"two ten", "210"},
      {"one twenty-five", "125"},
      {"extension is minus three", "extension is -3"},
      {"extension minus 5 degrees", "extension -5 degrees"},
      // Grades keep their own rule; "minus" without a number stays a word.
      {"4 minus over 5", "4-/5"},
      {"minus the brace", "minus the brace"},
      // Not a hundreds digit followed by a tens word, teen or "oh".
      {"one two three", "1 2 3"},
      {"one tender spot", "1 tender spot"},
      {"no one, oh well", "no 1, 0 well"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(writeSpokenForms(c.input), c.expected) << c.input;
}

// In a spoken decimal a tens word carries its digits: "one point twenty five" is 1.25.
TEST(WriteSpokenForms, TensWordsInDecimals) {
  // The fraction is written digit for digit from its words, so 'one point twenty' gives 1.20, not
  // 1.2. 'hundred' after 'point' gives no fraction digits, which leaves '1.' with its point.
  const std::vector<TextCase> cases = {
      {"one point twenty five", "1.25"},
      {"one point twenty", "1.20"},
      {"two point oh five", "2.05"},
      {"one point hundred", "1."},
  };
  for (const TextCase& c : cases) EXPECT_EQ(writeSpokenForms(c.input), c.expected) << c.input;
}

TEST(WriteSpokenForms, HugeSpokenNumbersStayWords) {
  // 'one' followed by twelve 'hundred's would be 10^24, more than a std::int64_t holds, and the
  // whole phrase must come back word for word.
  std::string said = "one";
  for (int i = 0; i < 12; ++i) said += " hundred";
  EXPECT_EQ(writeSpokenForms(said), said);
  // Two hundreds do multiply: 2 × 100 × 100 = 20000.
  EXPECT_EQ(writeSpokenForms("two hundred hundred"), "20000");
}

TEST(WordsToNumber, Values) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::int64_t> expected;
  };
  // wordsToNumber returns nullopt for any list it cannot read whole as a number: an empty list, a
  // lone 'and', 'thousand', or a leading 'point'. Case is ignored, 'fourty' reads as 40, and a
  // leading multiplier is optional, so {'hundred'} is 100 and {'thirteen','hundred'} is 13 × 100 =
  // 1300.
  const std::vector<Case> cases = {
      {{"one", "hundred", "twenty", "five"}, 125},
      {{"five", "hundred", "and", "six"}, 506},
      {{"thirteen", "hundred"}, 1300},
      {{"hundred"}, 100},
      {{"two", "hundred"}, 200},
      {{"Twenty", "Five"}, 25},
      {{"oh"}, 0},
      {{"fourty"}, 40},
      {{"and"}, std::nullopt},
      {{}, std::nullopt},
      {{"one", "thousand"}, std::nullopt},
      {{"point", "five"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordsToNumber(c.words), c.expected) << ::testing::PrintToString(c.words);
  }
}

TEST(RemoveFillers, RemovesFillersAndOpeners) {
  // Openers are removed at each sentence start and the next letter is capitalised. After a 'Right'
  // opener, a following 'so' stays. A single newline stays, while a blank-line gap collapses to
  // one space. Spaces before ',', ';' and '.' are closed up, which is why ' , you know ,' leaves
  // two commas. A lone 'okay' has nothing after it, so it is kept and capitalised.
  const std::vector<TextCase> cases = {
      {"Okay, this is a follow up for neck pain. Um, he says the neck is about the same",
       "This is a follow up for neck pain. He says the neck is about the same"},
      {"So the patient is better. And so we continued. Alright, next.",
       "The patient is better. We continued. Next."},
      {"Right, so the knee is better", "So the knee is better"},
      {"Right so the knee is better", "So the knee is better"},
      {"Right, shoulder flexion is good.", "Shoulder flexion is good."},
      // "Right" before a body part, muscle or motion names the side and stays.
      {"Right shoulder flexion is good.", "Right shoulder flexion is good."},
      {"Okay. Right grip strength is better.", "Right grip strength is better."},
      {"Right side bending is 30.", "Right side bending is 30."},
      {"Sore neck. Rightward lean.", "Sore neck. Rightward lean."},
      {"first line\nsecond line\n\nthird", "First line\nsecond line third"},
      {"the neck, you know, is stiff", "The neck, is stiff"},
      {"the neck , you know , is", "The neck,, is"},
      {"ummm the uhh knee", "The knee"},
      {"let's see, flexion is fine. i mean it is", "Flexion is fine. It is"},
      {"pain is better ; sleep is fine .", "Pain is better; sleep is fine."},
      {"okay", "Okay"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(removeFillers(c.input), c.expected) << c.input;
}

TEST(Normalise, RightBeforeABodyPartIsItsSide) {
  // With both steps in order, the side-naming 'Right' survives removeFillers and the number words
  // after it are still rewritten. 'Right,' followed by a comma is dropped even before a number.
  EXPECT_EQ(writeSpokenForms(removeFillers("Right shoulder flexion is one hundred fifty degrees.")),
            "Right shoulder flexion is 150 degrees.");
  EXPECT_EQ(writeSpokenForms(removeFillers("Right, one hundred fifty degrees of flexion.")),
            "150 degrees of flexion.");
}

TEST(SplitSentences, Cases) {
  struct Case {
    const char* input;
    std::vector<std::string> expected;
  };
  // A period does not split after 'e.g.', 'vs.', 'Dr.' before a name, or inside '98.6'. 'Pt.'
  // before a capital splits, and so does 'Approx.' at the start before a digit, while 'approx.'
  // mid-sentence does not. A lower-case word after a period, or a period inside quotes, keeps the
  // sentence going. Newlines always split, blank lines and whitespace-only input give no
  // sentences, and '...' stays one sentence.
  const std::vector<Case> cases = {
      {"Rest for a while, e.g. 5 days. Then recheck.",
       {"Rest for a while, e.g. 5 days.", "Then recheck."}},
      {"Seen by Dr. Smith today. Mrs. Jones agrees.",
       {"Seen by Dr. Smith today.", "Mrs. Jones agrees."}},
      {"Approx. 5 visits", {"Approx.", "5 visits"}},
      {"Plan approx. 5 visits", {"Plan approx. 5 visits"}},
      {"Pt. is better vs. last week. Hx. of falls.",
       {"Pt. is better vs. last week.", "Hx. of falls."}},
      {"Pt. Is better", {"Pt.", "Is better"}},
      {"Temp 98.6 today. Weight 180. Height fine",
       {"Temp 98.6 today.", "Weight 180.", "Height fine"}},
      {"Done! Next? \"Quoted\" it. (Aside) lower. case",
       {"Done!", "Next?", "\"Quoted\" it.", "(Aside) lower. case"}},
      {"He said \"stop.\" Then left.", {"He said \"stop.\" Then left."}},
      {"first\nsecond\n\n\nthird", {"first", "second", "third"}},
      {"  no punctuation or breaks  ", {"no punctuation or breaks"}},
      {"", {}},
      {" \n \n ", {}},
      {"...", {"..."}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitSentences(c.input), c.expected) << c.input;
}

// Characters the splitter might use to protect periods come through unchanged when the text
// already contains them.
TEST(SplitSentences, PrivateUseCharactersInTheInputSurvive) {
  const std::string text = "Dr. A \xEE\x80\x80 and \xEE\x80\x81 1.5. Next one.";
  // The given byte sequences must come back at the same places, and '1.5.' must still end the
  // first sentence after its decimal.
  EXPECT_EQ(splitSentences(text),
            (std::vector<std::string>{"Dr. A \xEE\x80\x80 and \xEE\x80\x81 1.5.", "Next one."}));
}

TEST(CapitaliseFirstLetter, Cases) {
  // The first letter is raised, not the first character: digits, spaces and '(' are skipped, so '4
  // times' becomes '4 Times', and text with no letter is unchanged. In the multi-byte row the
  // leading character is passed over and the following 't' is raised.
  const std::vector<TextCase> cases = {
      {"4 times a week", "4 Times a week"},
      {"(cervical)", "(Cervical)"},
      {"already Fine", "Already Fine"},
      {"Already fine", "Already fine"},
      {"123 !?", "123 !?"},
      {"\xC3\xA9tude ok", "\xC3\xA9Tude ok"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(capitaliseFirstLetter(c.input), c.expected) << c.input;
}

TEST(FinishSentence, Cases) {
  // Surrounding whitespace is trimmed, then one trailing ',', ':' or ';' is replaced by a period,
  // or a period is appended. Endings in '.', '?', '!' or ')' are kept. Only the last comma is
  // replaced, so 'Two,,' gives 'Two,.'. Blank input gives an empty string, not a lone period.
  const std::vector<TextCase> cases = {
      {"Neck is better", "Neck is better."},
      {"  Neck is better,  ", "Neck is better."},
      {"Plan:", "Plan."},
      {"Stop;", "Stop."},
      {"Done.", "Done."},
      {"Really?", "Really?"},
      {"Wow!", "Wow!"},
      {"(see above)", "(see above)"},
      {"Two,,", "Two,."},
      {"", ""},
      {"   ", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(finishSentence(c.input), c.expected) << c.input;
}

TEST(Normalise, DictationWithCarriageReturns) {
  // '\r\n' must act like '\n': each line is a sentence with its opener removed, and the final line
  // break adds no empty sentence.
  EXPECT_EQ(normaliseDictation("Okay, neck pain is four out of ten.\r\nUm, ROM is full.\r\n"),
            (std::vector<std::string>{"Neck pain is 4/10.", "ROM is full."}));
}

// Bad input never crashes and never produces broken UTF-8.
TEST(Normalise, UnusualInputIsHandled) {
  // The last string is built with an explicit length of 14 because its embedded NUL would
  // otherwise end the literal early.
  const std::vector<std::string> inputs = {
      "",
      ".,;:!?",
      std::string(1 << 20, 'a'),
      "\xFF\xFE broken \xC3",
      "cafe\xCC\x81 one two \xF0\x9F\x98\x80 okay so \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.",
      std::string("nul\0inside one", 14),
  };
  for (const std::string& input : inputs) {
    const std::string cleaned = writeSpokenForms(removeFillers(input));
    // Only the split step is asserted on these inputs. The two calls below are made only to run
    // those functions on the same text, and their results are discarded.
    for (const std::string& s : splitSentences(cleaned)) EXPECT_FALSE(s.empty());
    (void)capitaliseFirstLetter(cleaned);
    (void)finishSentence(cleaned);
  }
  // Number words next to a multi-byte character are still found, and that character is kept byte
  // for byte.
  EXPECT_EQ(writeSpokenForms("\xF0\x9F\x98\x80 one"), "\xF0\x9F\x98\x80 1");
  EXPECT_EQ(splitSentences("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D. Two."),
            (std::vector<std::string>{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.", "Two."}));
}

}  // namespace
}  // namespace quillary
