/*
 * Checks that TrackedText and cleanDictation keep a byte-level link from the cleaned text back to
 * the raw dictation. The helpers said and saidFor use sourceSpan to turn a range of cleaned text
 * into the dictation substring it came from. The tests compare those substrings with the spoken
 * words, with the composer's own cleaning passes, and with the ranges that extractMeasurements
 * reports.
 */
#include "language/tracked_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "language/extract.h"
#include "language/normalise.h"

namespace quillary {
namespace {

using Span = std::pair<std::size_t, std::size_t>;

// What the cleaned text's bytes [start, end) were in the dictation.
std::string said(const std::string& dictation, const TrackedText& clean, std::size_t start,
                 std::size_t end) {
  const auto [first, last] = clean.sourceSpan(start, end);
  return dictation.substr(first, last - first);
}

std::string saidFor(const std::string& dictation, const std::string& written) {
  const TrackedText clean = cleanDictation(dictation);
  // Only the first occurrence is looked up, so each written form in the cases must first appear at
  // the value it is meant to test.
  const std::size_t at = clean.text().find(written);
  EXPECT_NE(at, std::string::npos) << clean.text();
  if (at == std::string::npos) return "";
  return said(dictation, clean, at, at + written.size());
}

TEST(TrackedText, ReplacedBytesComeFromTheWholeMatchAndOthersStay) {
  const Pattern kDigits(R"(\d+)");
  TrackedText text("  a 12 b 345  ");
  text.replaceAll(kDigits, [](const Match& m) { return "<" + m.str() + ">"; });
  text.trim();
  EXPECT_EQ(text.text(), "a <12> b <345>");
  // In the trimmed text "a <12> b <345>", the 'a' at 0 came from original byte 2. Every byte of
  // "<12>", even the lone '1' at 3, maps to the whole match 4..6, and "<345>" maps to 9..12.
  EXPECT_EQ(text.sourceSpan(0, 1), Span(2, 3));
  EXPECT_EQ(text.sourceSpan(2, 6), Span(4, 6));
  EXPECT_EQ(text.sourceSpan(3, 4), Span(4, 6));
  EXPECT_EQ(text.sourceSpan(9, 14), Span(9, 12));
  // An empty range sits where its neighbour came from.
  EXPECT_EQ(text.sourceSpan(7, 7), Span(7, 7));
  EXPECT_EQ(TrackedText("").sourceSpan(0, 3), Span(0, 0));
}

TEST(TrackedText, DeletionsShiftWhatFollows) {
  const Pattern kFiller(R"(\bum,?\s*)");
  TrackedText text("um, pain um 6");
  text.replaceAll(kFiller, [](const Match&) { return std::string(); });
  EXPECT_EQ(text.text(), "pain 6");
  // The two fillers, "um, " at 0..4 and "um " at 9..12, add no bytes, so the '6' at cleaned offset
  // 5 still maps to original byte 12.
  EXPECT_EQ(text.sourceSpan(5, 6), Span(12, 13));
}

TEST(CleanDictation, CleansAsTheComposerDoes) {
  for (const std::string dictation : {
           "Okay, this is Jonah. Um, pain is six out of ten, worst was eight.\r\nBP one thirty "
           "two over eighty four.",
           "so um grip strength right four plus over five, NDI thirty two percent",
           "",
       }) {
    const TrackedText clean = cleanDictation(dictation);
    // The expected side strips carriage returns before the filler and spoken-form passes, so
    // cleanDictation must drop "\r" too for the texts to match.
    EXPECT_EQ(clean.text(), writeSpokenForms(removeFillers([&] {
                std::string s = dictation;
                std::erase(s, '\r');
                return s;
              }())));
  }
}

// The spoken examples: every value written in digits leads back to the words that said it.
TEST(CleanDictation, EveryWrittenValueLeadsBackToItsSpokenWords) {
  const std::string dictation =
      "Okay, this is Jonah Whitlock, follow up for neck pain. Um, he says pain is six out of ten "
      "today, worst was eight. Blood pressure one thirty two over eighty four, heart rate seventy "
      "six. On exam, cervical flexion is thirty five degrees, extension forty. Grip strength "
      "right four plus over five. NDI today is thirty two percent. Plan, continue two times a "
      "week, chin tucks twice a day.";
  const struct {
    const char* written;
    const char* spoken;
  } cases[] = {
      {"6/10", "six out of ten"},
      {"132/84", "one thirty two over eighty four"},
      {"76", "seventy six"},
      {"35 degrees", "thirty five degrees"},
      {"4+/5", "four plus over five"},
      {"32%", "thirty two percent"},
      {"2 times a day", "twice a day"},
      {"Jonah Whitlock", "Jonah Whitlock"},
  };
  // "Jonah Whitlock" is left alone by cleaning and must map to itself. "twice" becomes "2 times",
  // and the span covers the whole source of that replacement.
  for (const auto& c : cases) EXPECT_EQ(saidFor(dictation, c.written), c.spoken) << c.written;
}

TEST(CleanDictation, ExtractedValuesPointIntoTheDictation) {
  const std::string dictation =
      "Um, pain is six out of ten. Blood pressure one twenty six over eighty. Cervical flexion "
      "forty five degrees.";
  const TrackedText clean = cleanDictation(dictation);
  const auto values = extractMeasurements(clean.text());
  ASSERT_FALSE(values.empty()) << clean.text();
  std::vector<std::string> spoken;
  // Each measurement's start and end are offsets into the cleaned text, so they pass through
  // sourceSpan before the dictation is indexed.
  for (const Measurement& m : values) spoken.push_back(said(dictation, clean, m.start, m.end));
  for (const std::string& words : spoken) {
    EXPECT_NE(dictation.find(words), std::string::npos) << words;
  }
  // Some measurement must cover each spoken value. A span may reach wider than the value's own
  // words, so the check is containment.
  EXPECT_NE(std::find_if(
                spoken.begin(), spoken.end(),
                [](const std::string& w) { return w.find("six out of ten") != std::string::npos; }),
            spoken.end());
  EXPECT_NE(std::find_if(spoken.begin(), spoken.end(),
                         [](const std::string& w) {
                           return w.find("one twenty six over eighty") != std::string::npos;
                         }),
            spoken.end());
}

}  // namespace
}  // namespace quillary
