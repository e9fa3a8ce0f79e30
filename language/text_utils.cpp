/*
 * Implements the word helpers on plain bytes: only ASCII a to z make words and stems, while
 * wordCount alone reads the text as Unicode code points. contentWords feeds stemSet, which in turn
 * feeds stemSimilarity, and stopWords is one shared table built on first use.
 */
#include "language/text_utils.h"

#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"

namespace quillary {

namespace {

bool isLowerAscii(char c) {
  return c >= 'a' && c <= 'z';
}
}  // namespace

const std::unordered_set<std::string>& stopWords() {
  // This is a function-local static, so the set is built once on the first call and every caller
  // shares the same reference.
  static const std::unordered_set<std::string> words{
      "a",    "an",    "the",  "and",     "or",       "but",   "of",    "to",    "in",    "on",
      "at",   "for",   "with", "by",      "from",     "is",    "are",   "was",   "were",  "be",
      "been", "being", "it",   "its",     "this",     "that",  "these", "those", "he",    "she",
      "they", "him",   "her",  "them",    "his",      "hers",  "their", "i",     "we",    "you",
      "our",  "your",  "pt",   "patient", "patients", "today", "visit", "has",   "have",  "had",
      "do",   "does",  "did",  "as",      "into",     "than",  "then",  "so",    "very",  "not",
      "no",   "yes",   "also", "there",   "here",     "which", "who",   "whom",  "whose", "about",
      "over", "under", "per",  "x"};
  return words;
}

std::vector<std::string> contentWords(std::string_view text) {
  const std::string lower = asciiLower(text);
  const auto& stops = stopWords();
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < lower.size()) {
    // A word must begin with a letter, so a leading apostrophe or hyphen is skipped like any other
    // separator.
    if (!isLowerAscii(lower[i])) {
      ++i;
      continue;
    }
    std::string word;
    // Apostrophes and hyphens continue the word but are left out of it, so "re-check" becomes
    // "recheck". Both the length test and the stop-word test see the joined form.
    while (i < lower.size() && (isLowerAscii(lower[i]) || lower[i] == '\'' || lower[i] == '-')) {
      if (lower[i] != '\'' && lower[i] != '-') word += lower[i];
      ++i;
    }
    if (word.size() > 2 && !stops.count(word)) words.push_back(std::move(word));
  }
  return words;
}

std::string stemOf(std::string_view word) {
  std::string stem;
  for (char c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (isLowerAscii(c)) {
      stem += c;
      // Non-letters are skipped rather than ending the stem, and input made only of digits gives
      // an empty stem.
      if (stem.size() == 5) break;
    }
  }
  return stem;
}

std::set<std::string> stemSet(std::string_view text) {
  std::set<std::string> stems;
  for (const std::string& word : contentWords(text)) stems.insert(stemOf(word));
  return stems;
}

double stemSimilarity(const std::set<std::string>& a, const std::set<std::string>& b) {
  if (a.empty() && b.empty()) return 1.0;
  std::size_t shared = 0;
  for (const std::string& stem : a) shared += b.count(stem);
  // Each stem of a that is also in b adds one to shared. Both arguments are sets, so the union is
  // |a| + |b| - shared, which is zero only when both are empty, the case handled above.
  const std::size_t united = a.size() + b.size() - shared;
  return static_cast<double>(shared) / static_cast<double>(united);
}

std::string sentenceShape(std::string_view text) {
  const std::string lower = asciiLower(text);
  // Numbers become "#"; every run of anything but a-z, "#", "/" and space becomes one space.
  std::string marked;
  marked.reserve(lower.size());
  std::size_t i = 0;
  while (i < lower.size()) {
    const char c = lower[i];
    if (isAsciiDigit(c)) {
      while (i < lower.size() && isAsciiDigit(lower[i])) ++i;
      // Only one fractional part joins a number. "1.2.3" reads as "1.2", then the "." becomes a
      // space, then "3" follows, giving "# #".
      if (i + 1 < lower.size() && lower[i] == '.' && isAsciiDigit(lower[i + 1])) {
        ++i;
        while (i < lower.size() && isAsciiDigit(lower[i])) ++i;
      }
      marked += '#';
      continue;
    }
    if (isLowerAscii(c) || c == '#' || c == '/' || c == ' ') {
      marked += c;
      ++i;
      continue;
    }
    // Each run of other bytes, including every byte of a UTF-8 letter such as "é", becomes one
    // space, so "café 4." gives "caf #".
    while (i < lower.size() && !isLowerAscii(lower[i]) && !isAsciiDigit(lower[i]) &&
           lower[i] != '#' && lower[i] != '/' && lower[i] != ' ') {
      ++i;
    }
    marked += ' ';
  }
  std::string shape;
  shape.reserve(marked.size());
  for (char c : marked) {
    if (c == ' ' && (shape.empty() || shape.back() == ' ')) continue;
    shape += c;
  }
  while (!shape.empty() && shape.back() == ' ') shape.pop_back();
  return shape;
}

double median(std::vector<double> numbers) {
  if (numbers.empty()) return 0;
  // numbers is taken by value, so sorting never reorders the caller's vector. An odd count returns
  // the middle value unrounded.
  std::sort(numbers.begin(), numbers.end());
  const std::size_t n = numbers.size();
  if (n % 2 == 1) return numbers[n / 2];
  return roundHalfUp((numbers[n / 2 - 1] + numbers[n / 2]) / 2);
}

std::size_t wordCount(std::string_view text) {
  std::size_t count = 0;
  bool inWord = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t size = codePointSize(text, offset);
    const bool space = isUnicodeSpace(codePointAt(text, offset));
    if (!space && !inWord) ++count;
    inWord = !space;
    // Advancing by at least one byte keeps the loop moving even when a size of zero is reported.
    offset += size == 0 ? 1 : size;
  }
  return count;
}

}  // namespace quillary
