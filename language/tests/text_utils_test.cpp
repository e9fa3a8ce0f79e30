/*
 * Pins down the word helpers with worked examples: which words are dropped as stop words or as too
 * short, how stems are cut and compared, how numbers collapse in sentence shapes, how even-count
 * medians are rounded, how ties in mostCommon fall, and which characters separate words.
 */
#include "language/text_utils.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

TEST(TextUtils, StopWords) {
  const auto& words = stopWords();
  // The set holds 74 distinct words, so adding or removing one changes this count and also what
  // contentWords drops.
  EXPECT_EQ(words.size(), 74u);
  for (const char* w : {"a", "the", "pt", "patient", "patients", "today", "visit", "whose", "x"}) {
    EXPECT_TRUE(words.count(w)) << w;
  }
  EXPECT_FALSE(words.count("pain"));
}

TEST(TextUtils, ContentWords) {
  // Trace: "patient's" loses its apostrophe and becomes the stop word "patients"; "is" and "in"
  // are too short; "2" has no letters; the hyphens vanish inside "betterthan" and "recheck".
  EXPECT_EQ(contentWords("The patient's NECK pain is better-than before, re-check in 2 wks."),
            (std::vector<std::string>{"neck", "pain", "betterthan", "before", "recheck", "wks"}));
  EXPECT_EQ(contentWords("He is ok at it"), std::vector<std::string>{});
  // Only ASCII letters make words: accented letters end them.
  EXPECT_EQ(contentWords("café naïve"), std::vector<std::string>{"caf"});
  EXPECT_EQ(contentWords(""), std::vector<std::string>{});
}

TEST(TextUtils, StemsAndSimilarity) {
  EXPECT_EQ(stemOf("Rotation"), "rotat");
  EXPECT_EQ(stemOf("neck"), "neck");
  // The hyphen and apostrophe are skipped rather than ending the stem, so the first five letters
  // r, e, c, h, e give "reche".
  EXPECT_EQ(stemOf("re-check's"), "reche");
  EXPECT_EQ(stemOf("42"), "");
  EXPECT_EQ(stemSet("Cervical rotation improved; rotations improving"),
            (std::set<std::string>{"cervi", "rotat", "impro"}));
  const auto a = stemSet("Cervical rotation improved with treatment");
  const auto b = stemSet("cervical rotations improving");
  // a stems to cervi, rotat, impro and treat ("with" is a stop word), and b to cervi, rotat and
  // impro: 3 shared over a union of 4.
  EXPECT_DOUBLE_EQ(stemSimilarity(a, b), 3.0 / 4.0);
  EXPECT_DOUBLE_EQ(stemSimilarity({}, {}), 1.0);
  EXPECT_DOUBLE_EQ(stemSimilarity({"neck"}, {}), 0.0);
  EXPECT_DOUBLE_EQ(stemSimilarity({"a", "b"}, {"c", "d"}), 0.0);
}

TEST(TextUtils, SentenceShape) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Flexion 40 deg, ext 20.", "flexion # deg ext #"},
      {"BP 132/84 mmHg", "bp #/# mmhg"},
      {"Temp 98.6 F", "temp # f"},
      {"  Pain:\t6/10 --  today  ", "pain #/# today"},
      {"Version 1.2.3", "version # #"},
      {"café 4.", "caf #"},
      {"#hash", "#hash"},
      {"", ""},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(sentenceShape(text), shape) << text;
}

TEST(TextUtils, Median) {
  EXPECT_EQ(median({}), 0);
  EXPECT_EQ(median({7}), 7);
  EXPECT_EQ(median({3, 1, 2}), 2);
  EXPECT_EQ(median({1.5, 0.5, 9}), 1.5);
  // 3.5 rounds half up to 4. With {-3, -4} the mean -3.5 is expected as -3, and the 2.1 in the
  // last case as 2.
  EXPECT_EQ(median({3, 4}), 4);
  EXPECT_EQ(median({4, 1, 2, 9}), 3);
  EXPECT_EQ(median({-3, -4}), -3);
  EXPECT_EQ(median({1, 2, 2.2, 10}), 2);
}

TEST(TextUtils, MostCommon) {
  using V = std::vector<std::string>;
  EXPECT_EQ(mostCommon(V{"a", "b", "b"}), "b");
  EXPECT_EQ(mostCommon(V{"a", "b", "b", "a"}), "a");
  EXPECT_EQ(mostCommon(V{"x"}), "x");
  EXPECT_EQ(mostCommon(V{}), std::nullopt);
  // With a key, the first-seen item of the winning group is returned.
  const V words = {"Neck", "back", "NECK", "Back", "neck"};
  auto lower = [](const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  EXPECT_EQ(mostCommon(words, lower), "Neck");
  const V tie = {"back", "Neck", "neck", "BACK"};
  EXPECT_EQ(mostCommon(tie, lower), "back");
}

TEST(TextUtils, WordCount) {
  EXPECT_EQ(wordCount(""), 0u);
  EXPECT_EQ(wordCount("   "), 0u);
  EXPECT_EQ(wordCount("one"), 1u);
  EXPECT_EQ(wordCount("  pain 6/10,\ttoday\nworse "), 4u);
  // No-break and ideographic spaces separate words; emoji and accents are word characters.
  EXPECT_EQ(wordCount("a\u00A0b\u3000c 😀 café"), 5u);
}

}  // namespace
}  // namespace quillary
