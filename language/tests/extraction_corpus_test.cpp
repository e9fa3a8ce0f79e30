// The labelled corpus of dictations and notes: extraction must read what a clinician would
// count, and nothing else. extraction_accuracy prints the same figures with every miss.

#include <gtest/gtest.h>

#include <algorithm>

#include "language/tests/extraction_scoring.h"

namespace quillary {
namespace {

const std::vector<accuracy::LabelledText>& corpusTexts() {
  static const auto texts = accuracy::readCorpusFolder(std::filesystem::path(QUILLARY_SOURCE_DIR) /
                                                       "language/tests/extraction_corpus");
  return texts;
}

// Texts written later by someone who had not seen the extractor; they join the corpus once the
// whole set meets its goals. Until then they hold the line that matters most.
const std::vector<accuracy::LabelledText>& unseenTexts() {
  static const auto texts = accuracy::readCorpusFolder(std::filesystem::path(QUILLARY_SOURCE_DIR) /
                                                       "language/tests/extraction_unseen");
  return texts;
}

TEST(ExtractionCorpus, ReadsWhatAClinicianWouldCount) {
  const auto& texts = corpusTexts();
  ASSERT_GE(texts.size(), 30u);
  const accuracy::Score score = accuracy::scoreCorpus(texts);
  EXPECT_TRUE(score.errors.empty()) << accuracy::report(score);
  EXPECT_GE(score.total.precision(), 0.98) << accuracy::report(score);
  EXPECT_GE(score.total.recall(), 0.95) << accuracy::report(score);
  // A goal or an order read as today's value is the worst mistake: none at all.
  for (const char* cls : {"goal", "prescription"}) {
    auto it = score.byClass.find(cls);
    ASSERT_NE(it, score.byClass.end()) << cls;
    EXPECT_EQ(it->second.wrong, 0) << cls << "\n" << accuracy::report(score);
  }
}

TEST(ExtractionCorpus, UnseenTextsGetNoGoalOrOrderAsAValue) {
  const auto& texts = unseenTexts();
  ASSERT_FALSE(texts.empty());
  const accuracy::Score score = accuracy::scoreCorpus(texts);
  EXPECT_TRUE(score.errors.empty()) << accuracy::report(score);
  for (const char* cls : {"goal", "prescription"}) {
    const bool labelled = std::any_of(texts.begin(), texts.end(), [&](const auto& t) {
      return std::any_of(t.quiet.begin(), t.quiet.end(),
                         [&](const accuracy::Quiet& q) { return q.cls == cls; });
    });
    EXPECT_TRUE(labelled) << "no " << cls << " stretch to check";
    auto it = score.byClass.find(cls);
    EXPECT_EQ(it == score.byClass.end() ? 0 : it->second.wrong, 0) << cls << "\n"
                                                                   << accuracy::report(score);
  }
}

TEST(ExtractionCorpus, ShortcutsGiveTheSameResults) {
  std::vector<accuracy::LabelledText> texts = corpusTexts();
  texts.insert(texts.end(), unseenTexts().begin(), unseenTexts().end());
  for (const accuracy::LabelledText& t : texts) {
    EXPECT_EQ(extractMeasurements(t.text), detail::extractWithoutShortcuts(t.text)) << t.name;
    for (const std::string& sentence : normaliseDictation(t.text)) {
      EXPECT_EQ(extractMeasurements(sentence), detail::extractWithoutShortcuts(sentence))
          << t.name << ": " << sentence;
    }
  }
}

// The scorer itself: a label matched once, a wrong value charged to the quiet stretch it falls
// in, a miss listed, an unreadable line reported.
TEST(ExtractionCorpus, ScoringCountsMatchesMissesAndWrongValues) {
  const auto t = accuracy::parseLabelledText(
      "t.txt",
      "mode: note\n---\nPain 5/10. Goal: pain 2/10.\nBP 120/80\n---\npain.current = 5\n"
      "hr = 70 | vitals\nbp = 120/80\nnone: goal | pain 2/10\n");
  ASSERT_TRUE(t.errors.empty());
  accuracy::Score score;
  accuracy::scoreText(t, score);
  EXPECT_EQ(score.total.expected, 3);
  EXPECT_EQ(score.total.correct, 2);
  EXPECT_EQ(score.byClass["vitals"].misses.size(), 1u);
  EXPECT_EQ(score.byClass["goal"].wrong, 0);

  // Without the goal rule the stretch's value would be charged to "goal".
  const auto wrongLabel = accuracy::parseLabelledText(
      "u.txt",
      "mode: note\n---\nPain 5/10 and 4/10 at night\n---\npain.current = 5\n"
      "none: other | 4/10 at night\n");
  accuracy::Score other;
  accuracy::scoreText(wrongLabel, other);
  EXPECT_EQ(other.byClass["other"].wrong, 1);

  const auto broken =
      accuracy::parseLabelledText("v.txt", "mode: note\n---\ntext\n---\npain.x 5\n");
  EXPECT_EQ(broken.errors.size(), 1u);
}

}  // namespace
}  // namespace quillary
