#include "language/screening.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

const std::string kSensoryRule =
    "Sensory symptom mentioned. Consider documenting distribution and whether it is progressive.";
const std::string kMotorRule =
    "Possible motor change. Consider characterising it before progressing care.";
const std::string kRedFlagRule =
    "Red-flag screen item mentioned. Document your screening and any referral decision.";

TEST(ScreeningCues, MixedDictationGivesOneCuePerRuleSkippingQuestionsAndNegations) {
  const auto cues = findScreeningCues(
      "Pt reports tingling in the left hand. Denies weakness. Wakes her up at night? No fever. "
      "Reports numbness in the foot. Night pain since Tuesday.");
  EXPECT_THAT(cues, testing::ElementsAre(
                        ScreeningCue{CueLevel::Review, "Pt reports tingling in the left hand.",
                                     kSensoryRule},
                        ScreeningCue{CueLevel::Urgent, "Night pain since Tuesday.", kRedFlagRule}));
}

struct CueCase {
  const char* text;
  // Empty level: no cue expected.
  const char* level;
  const char* rule;
};

class SingleSentence : public testing::TestWithParam<CueCase> {};

TEST_P(SingleSentence, GivesTheExpectedCueOrNone) {
  const CueCase& c = GetParam();
  const auto cues = findScreeningCues(c.text);
  if (std::string(c.level).empty()) {
    EXPECT_THAT(cues, testing::IsEmpty()) << c.text;
  } else {
    ASSERT_EQ(cues.size(), 1u) << c.text;
    EXPECT_EQ(cueLevelName(cues[0].level), c.level);
    EXPECT_EQ(cues[0].rule, c.rule);
    EXPECT_EQ(cues[0].phrase, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleSentence,
    testing::Values(
        CueCase{"Grip weak on the right, 4/5.", "review", kMotorRule.c_str()},
        CueCase{"Grip strong and symmetric, no weakness.", "", ""},
        CueCase{"Bladder function normal.", "", ""},
        CueCase{"Reports bowel changes.", "urgent", kRedFlagRule.c_str()},
        // No word boundaries in the sensory and red-flag patterns.
        CueCase{"Paresthesia along the forearm.", "review", kSensoryRule.c_str()},
        CueCase{"Numbness in the thumb.", "review", kSensoryRule.c_str()},
        CueCase{"Reports saddle anesthesia.", "urgent", kRedFlagRule.c_str()},
        CueCase{"Pins and needles in both feet.", "review", kSensoryRule.c_str()},
        CueCase{"Wife notes foot drop on stairs.", "review", kMotorRule.c_str()},
        CueCase{"Pain wakes him up at 3 am.", "urgent", kRedFlagRule.c_str()},
        // The motor pattern needs a whole word: "weakly" and "weekend" are not weakness.
        CueCase{"Pt weakly reports stiffness.", "", ""},
        // Only the first match of a row is looked at; here it is negated.
        CueCase{"No numbness or tingling in the arms.", "", ""},
        // A full stop (here a decimal point) between the negation and the mention ends its
        // reach; the fever itself stays negated.
        CueCase{"No fever, temp 98.6 and tingling.", "review", kSensoryRule.c_str()},
        // ...and the window is only 40 characters long.
        CueCase{"Denies any change at all in how the neck feels, tingling persists.", "review",
                kSensoryRule.c_str()},
        CueCase{"Denied prior trauma; new tingling in hand.", "", ""},
        CueCase{"Negative for fever.", "", ""},
        CueCase{"Free of bladder symptoms since surgery.", "", ""},
        // Negation words need whole words: "knows" and "nothing" do not negate.
        CueCase{"Knows nothing new, tingling came on slowly.", "review", kSensoryRule.c_str()},
        CueCase{"Sensation intact, some tingling.", "", ""}, CueCase{"Any numbness?", "", ""},
        CueCase{"", "", ""}, CueCase{"   \n\n  ", "", ""},
        CueCase{"Cervical flexion 35 degrees, pain 6/10.", "", ""}));

TEST(ScreeningCues, EachLineBreakEndsASentence) {
  // Without a full stop the two lines are still two sentences: the normal finding on the second
  // line does not silence the first.
  const auto cues = findScreeningCues("Reports tingling in the hand\nReflexes normal");
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].phrase, "Reports tingling in the hand");
}

TEST(ScreeningCues, AllThreeRowsInTheOrderFound) {
  const auto cues =
      findScreeningCues("Night pain is new! Dropping things at work. Tingling in the fingers.");
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].rule, kRedFlagRule);
  EXPECT_EQ(cues[0].phrase, "Night pain is new!");
  EXPECT_EQ(cues[1].rule, kMotorRule);
  EXPECT_EQ(cues[2].rule, kSensoryRule);
}

TEST(ScreeningCues, OneSentenceCanRaiseSeveralRows) {
  const auto cues = findScreeningCues("Reports numbness and weakness with bladder urgency.");
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].level, CueLevel::Review);
  EXPECT_EQ(cues[1].level, CueLevel::Review);
  EXPECT_EQ(cues[2].level, CueLevel::Urgent);
  for (const auto& cue : cues)
    EXPECT_EQ(cue.phrase, "Reports numbness and weakness with bladder urgency.");
}

TEST(ScreeningCues, NegationIsJudgedAtTheFirstOccurrenceOfTheMentionWhateverItsCase) {
  // The matched text "Tingling" first occurs, compared without case, at the start of the
  // sentence, where nothing negates it.
  EXPECT_EQ(findScreeningCues("Tingling present, denies tingling at night.").size(), 1u);
}

TEST(ScreeningCues, PhraseIsTrimmedAndCutTo140CodePointsWithoutSplittingACharacter) {
  std::string sentence = "Reports numbness ";
  while (sentence.size() < 300) sentence += "é";  // two bytes each
  const auto cues = findScreeningCues("   " + sentence + "  ");
  ASSERT_EQ(cues.size(), 1u);
  // 17 ASCII characters and 123 two-byte characters.
  EXPECT_EQ(cues[0].phrase.size(), 17u + 2u * 123u);
  EXPECT_EQ(cues[0].phrase.substr(0, 17), "Reports numbness ");
  EXPECT_EQ(cues[0].phrase.substr(cues[0].phrase.size() - 2), "é");
}

TEST(ScreeningCues, NegationWindowCountsCodePointsNotBytes) {
  // "no" followed by 39 two-byte characters and a space is just out of a 40-character window;
  // followed by 20 of them it is inside (counting bytes would wrongly leave it out).
  std::string filler;
  for (int i = 0; i < 39; ++i) filler += "é";
  EXPECT_EQ(findScreeningCues("no " + filler + " tingling").size(), 1u);
  EXPECT_TRUE(findScreeningCues("no " + filler.substr(0, 20) + " tingling").empty());
}

TEST(ScreeningCues, UnusualInputNeverFails) {
  const std::vector<std::string> inputs = {"\xff\xfe numbness \xc3",
                                           "numbness\xcc\x81 in the hand",
                                           "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d numbness",
                                           "\xf0\x9f\x98\x80 tingling \xf0\x9f\x98\x80",
                                           std::string(1 << 20, 'a') + " numbness",
                                           "?.!?\n\n..."};
  for (const auto& input : inputs) {
    for (const auto& cue : findScreeningCues(input)) {
      EXPECT_LE(cue.phrase.size(), 4u * 140u);
      EXPECT_FALSE(cue.phrase.empty());
    }
  }
  // A long line still yields its cue, cut to 140 characters.
  const auto cues = findScreeningCues("numbness " + std::string(1 << 20, 'a'));
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].phrase.size(), 140u);
}

TEST(ScreeningCues, LevelNamesGoBothWays) {
  for (CueLevel level : {CueLevel::Review, CueLevel::Urgent}) {
    EXPECT_EQ(cueLevelFromName(cueLevelName(level)), level);
  }
  EXPECT_EQ(cueLevelName(CueLevel::Urgent), "urgent");
  EXPECT_EQ(cueLevelFromName("Urgent"), std::nullopt);
}

TEST(ScreeningCues, JsonKeepsFieldOrder) {
  const Json json = toJson(ScreeningCue{CueLevel::Urgent, "Fever.", kRedFlagRule});
  EXPECT_EQ(json.dump(),
            R"({"level":"urgent","phrase":"Fever.","rule":")" + kRedFlagRule + R"("})");
}

}  // namespace
}  // namespace quillary
