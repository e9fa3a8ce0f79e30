#include "language/normalise.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "common/pattern.h"
#include "common/text.h"
#include "language/vocabulary.h"

namespace quillary {

namespace {

struct NumberWord {
  std::string_view word;
  int value;
  bool tens;
};

// In the order the number alternation lists them.
constexpr std::array<NumberWord, 30> kNumberWords{{
    {"zero", 0, false},       {"oh", 0, false},        {"one", 1, false},
    {"two", 2, false},        {"three", 3, false},     {"four", 4, false},
    {"five", 5, false},       {"six", 6, false},       {"seven", 7, false},
    {"eight", 8, false},      {"nine", 9, false},      {"ten", 10, false},
    {"eleven", 11, false},    {"twelve", 12, false},   {"thirteen", 13, false},
    {"fourteen", 14, false},  {"fifteen", 15, false},  {"sixteen", 16, false},
    {"seventeen", 17, false}, {"eighteen", 18, false}, {"nineteen", 19, false},
    {"twenty", 20, true},     {"thirty", 30, true},    {"forty", 40, true},
    {"fourty", 40, true},     {"fifty", 50, true},     {"sixty", 60, true},
    {"seventy", 70, true},    {"eighty", 80, true},    {"ninety", 90, true},
}};

const NumberWord* findNumberWord(std::string_view lowerWord) {
  for (const NumberWord& w : kNumberWords) {
    if (w.word == lowerWord) return &w;
  }
  return nullptr;
}

bool isUnitBelowTen(const NumberWord* w) {
  return w && !w->tens && w->value < 10;
}

#define QUILLARY_NUMBER_WORD                                                                     \
  "(?:zero|oh|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|"          \
  "fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fourty|fifty|sixty|" \
  "seventy|eighty|ninety|hundred)\\b"

struct Word {
  std::string lower;
  std::size_t start;
  std::size_t end;
};

// Splits at runs of spaces and hyphens (the separators the number patterns allow).
std::vector<Word> splitWords(std::string_view text) {
  std::vector<Word> words;
  auto isSeparator = [&](std::size_t at) {
    return text[at] == '-' || isUnicodeSpace(codePointAt(text, at));
  };
  auto step = [&](std::size_t at) { return std::max<std::size_t>(1, codePointSize(text, at)); };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(i)) i += step(i);
    if (i >= text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !isSeparator(i)) i += step(i);
    words.push_back({asciiLower(text.substr(start, i - start)), start, i});
  }
  return words;
}

std::vector<std::string> lowerWords(const std::vector<Word>& words, std::size_t from,
                                    std::size_t to) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < to; ++i) out.push_back(words[i].lower);
  return out;
}

// "one thirty two" -> "132": a hundreds digit ("one" or "two") followed by a tens word, a teen
// or "oh", and an optional unit word. Clinicians say three-digit values this way wherever they
// stand ("flexion one forty five", "one thirty two over eighty"), not only in blood pressure.
std::string writeSpokenHundred(const Match& m) {
  const std::int64_t hundreds = asciiLower(m.group(1)) == "one" ? 100 : 200;
  std::vector<std::string> rest;
  for (const Word& w : splitWords(m.group(2))) {
    if (w.lower != "oh") rest.push_back(w.lower);
  }
  return std::to_string(hundreds + wordsToNumber(rest).value_or(0));
}

// The digits that one word of a spoken decimal part stands for. Unit words give their value
// ("five" 5, "fifteen" 15); a tens word gives its value, or its tens digit when a unit word from
// one to nine follows ("point twenty five" is .25); "hundred" gives nothing.
std::string decimalDigits(const std::vector<Word>& words) {
  std::string digits;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const NumberWord* w = findNumberWord(words[i].lower);
    if (!w) continue;
    if (w->tens) {
      const NumberWord* next = i + 1 < words.size() ? findNumberWord(words[i + 1].lower) : nullptr;
      if (isUnitBelowTen(next) && next->value > 0) {
        digits += std::to_string(w->value / 10) + std::to_string(next->value);
        ++i;
      } else {
        digits += std::to_string(w->value);
      }
      continue;
    }
    digits += std::to_string(w->value);
  }
  return digits;
}

std::string writeNumberPhrase(const Match& m) {
  const std::string_view phrase = m.group(1);
  const std::vector<Word> words = splitWords(phrase);
  std::string out;
  // Group the words into numbers: "hundred" always joins, as does whatever follows it, and a
  // unit word below ten joins a tens word before it. "and" joins only after "hundred" ("one
  // hundred and five" is 105); between two numbers it stays a word, as "forty five and fifty"
  // says two values, not 95.
  std::size_t first = 0;
  auto flush = [&](std::size_t last) {
    if (first >= last) return;
    if (!out.empty()) out += ' ';
    if (auto value = wordsToNumber(lowerWords(words, first, last))) {
      out += std::to_string(*value);
    } else {
      // Too large to write: leave the words as they were said.
      out += phrase.substr(words[first].start, words[last - 1].end - words[first].start);
    }
  };
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i].lower;
    const std::string& previous = words[i - 1].lower;
    if (word == "and") {
      const bool hundreds = previous == "hundred";
      if (!hundreds) {
        flush(i);
        out += ' ';
        out += phrase.substr(words[i].start, words[i].end - words[i].start);
        first = i + 1;
        continue;
      }
    }
    const NumberWord* prevWord = findNumberWord(previous);
    const bool joins = word == "and" || word == "hundred" || previous == "hundred" ||
                       previous == "and" ||
                       (prevWord && prevWord->tens && isUnitBelowTen(findNumberWord(word)));
    if (!joins) {
      flush(i);
      first = i;
    }
  }
  flush(words.size());
  if (m.has(2)) {
    out += '.';
    out += decimalDigits(splitWords(m.group(2)));
  }
  return out;
}

}  // namespace

std::optional<std::int64_t> wordsToNumber(const std::vector<std::string>& words) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 100;
  std::int64_t total = 0;
  bool seen = false;
  for (const std::string& original : words) {
    const std::string word = asciiLower(original);
    if (word == "and") continue;
    if (word == "hundred") {
      if (total == 0) total = 1;
      if (total > kLimit) return std::nullopt;
      total *= 100;
      seen = true;
      continue;
    }
    const NumberWord* w = findNumberWord(word);
    if (!w) return std::nullopt;
    if (total > std::numeric_limits<std::int64_t>::max() - w->value) return std::nullopt;
    total += w->value;
    seen = true;
  }
  if (!seen) return std::nullopt;
  return total;
}

namespace {

// The text as the passes rewrite it, without remembering where its bytes came from.
class PlainText {
 public:
  explicit PlainText(std::string_view text) : text_(text) {}
  const std::string& text() const { return text_; }
  void replaceAll(const Pattern& pattern,
                  const std::function<std::string(const Match&)>& replacement) {
    text_ = pattern.replaceAll(text_, replacement);
  }
  void trim() { text_ = trimmed(text_); }
  void setByte(std::size_t at, char value) { text_[at] = value; }

 private:
  std::string text_;
};

std::function<std::string(const Match&)> constant(std::string text) {
  return [text = std::move(text)](const Match&) { return text; };
}

// The passes of writeSpokenForms, in order; once for plain text and once for tracked text.
template <typename Text>
void writeSpokenFormsIn(Text& text) {
  static const Pattern kTwice(R"(\btwice\b)", Pattern::kCaseless);
  static const Pattern kThrice(R"(\bthrice\b)", Pattern::kCaseless);
  static const Pattern kOnceA(R"(\bonce a\b)", Pattern::kCaseless);
  static const Pattern kHundreds(
      R"(\b(one|two)[\s-]+((?:twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety|ten|eleven|)"
      R"(twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|oh))"
      R"((?:[\s-]+(?:one|two|three|four|five|six|seven|eight|nine))?)\b)",
      Pattern::kCaseless);
  static const Pattern kNumberPhrase(
      "\\b(" QUILLARY_NUMBER_WORD "(?:(?:[\\s-]+(?:and[\\s]+)?)" QUILLARY_NUMBER_WORD
      ")*)(?:\\s+point\\s+(" QUILLARY_NUMBER_WORD "(?:\\s+" QUILLARY_NUMBER_WORD ")*))?\\b",
      Pattern::kCaseless);
  static const Pattern kPlusGrade(R"(\b(\d)\s*(plus|\+)\s*(?:over|out of|\/)\s*5\b)",
                                  Pattern::kCaseless);
  static const Pattern kMinusGrade(R"(\b(\d)\s*(minus)\s*(?:over|out of|\/)\s*5\b)",
                                   Pattern::kCaseless);
  static const Pattern kMinusSign(R"(\bminus\s*(?=\d))", Pattern::kCaseless);
  static const Pattern kRatio(R"(\b(\d{1,3})\s+over\s+(\d{1,3})\b)", Pattern::kCaseless);
  static const Pattern kScore(R"(\b(\d{1,2})\s+out of\s+(10|ten|5|five)\b)", Pattern::kCaseless);
  static const Pattern kPercent(R"(\b(\d+(?:\.\d+)?)\s*percent\b)", Pattern::kCaseless);

  text.replaceAll(kTwice, constant("2 times"));
  text.replaceAll(kThrice, constant("3 times"));
  text.replaceAll(kOnceA, constant("1 time a"));
  text.replaceAll(kHundreds, writeSpokenHundred);
  text.replaceAll(kNumberPhrase, writeNumberPhrase);
  text.replaceAll(kPlusGrade, [](const Match& m) { return m.str(1) + "+/5"; });
  text.replaceAll(kMinusGrade, [](const Match& m) { return m.str(1) + "-/5"; });
  // A spoken minus before a number is a sign ("extension minus 3" is -3); grades keep theirs.
  text.replaceAll(kMinusSign, constant("-"));
  text.replaceAll(kRatio, [](const Match& m) { return m.str(1) + "/" + m.str(2); });
  text.replaceAll(kScore, [](const Match& m) {
    const std::string scale = asciiLower(m.group(2));
    return m.str(1) + "/" + (scale == "10" || scale == "ten" ? "10" : "5");
  });
  text.replaceAll(kPercent, [](const Match& m) { return m.str(1) + "%"; });
  text.trim();
}

// Parts of a limb that a side can name, besides the regions and muscles of the vocabulary.
constexpr const char* kLimbWords =
    "arm|forearm|hand|fingers?|thumb|leg|thigh|calf|foot|feet|heel|toes?|side|sided|upper|lower|"
    "lateral|medial|posterior|anterior|sternocleidomastoid|scm|ribs?|si|sacroiliac|it band";

// The passes of removeFillers, in order.
template <typename Text>
void removeFillersIn(Text& text) {
  static const Pattern kFiller(
      R"(\b(?:um+|uh+|erm|you know|i mean|okay so|ok so|so um|alright so|let'?s see)\b[,.]?\s*)",
      Pattern::kCaseless);
  // "Right" is an opener unless a body part, muscle or motion follows it without a pause:
  // "Right shoulder flexion is 150" names the side ("Right, so the knee" is still an opener).
  static const Pattern kOpener(
      "(^|[.!?]\\s+)(?:okay|ok|alright|all right|so|and so|right(?!\\s+(?:" +
          std::string(kRegionWords) + "|" + std::string(kMuscleWords) + "|" +
          std::string(kMotionWords) + "|" + kLimbWords + ")\\b))[,.]?\\s+",
      Pattern::kCaseless);
  static const Pattern kSpaceRun(R"(\s{2,})");
  static const Pattern kSpaceBeforeMark(R"(\s+([,.;:]))");
  static const Pattern kSentenceStart(R"(([.!?]\s+)([a-z]))");

  text.replaceAll(kFiller, constant(""));
  text.replaceAll(kOpener, [](const Match& m) { return m.str(1); });
  text.replaceAll(kSpaceRun, constant(" "));
  text.replaceAll(kSpaceBeforeMark, [](const Match& m) { return m.str(1); });
  text.replaceAll(kSentenceStart, [](const Match& m) { return m.str(1) + asciiUpper(m.group(2)); });
  const std::string& now = text.text();
  if (!now.empty() && now[0] >= 'a' && now[0] <= 'z') {
    text.setByte(0, static_cast<char>(now[0] - 'a' + 'A'));
  }
  text.trim();
}

template <typename Text>
void removeCarriageReturnsIn(Text& text) {
  static const Pattern kReturn("\r");
  text.replaceAll(kReturn, constant(""));
}

}  // namespace

std::string writeSpokenForms(std::string_view input) {
  PlainText text(input);
  writeSpokenFormsIn(text);
  return text.text();
}

std::string removeFillers(std::string_view input) {
  PlainText text(input);
  removeFillersIn(text);
  return text.text();
}

TrackedText cleanDictation(std::string_view dictation) {
  TrackedText text(dictation);
  removeCarriageReturnsIn(text);
  removeFillersIn(text);
  writeSpokenFormsIn(text);
  return text;
}

std::vector<std::string> splitSentences(std::string_view input) {
  static const Pattern kTitle(R"(\b(Dr|Mr|Mrs|Ms|St)\.)");
  static const Pattern kAbbreviation(R"(\b(Pt|vs|approx|e\.g|i\.e|Hx|Dx|Tx|Rx)\.(?=\s+[a-z0-9]))");
  static const Pattern kDecimal(R"((\d)\.(?=\d))");
  static const Pattern kBoundary(R"((?<=[.!?])\s+(?=[A-Z0-9\x22(])|\n+)");

  // Protected periods become private-use characters that the text does not already contain, so
  // that restoring them can never turn a character of the input into a period.
  std::vector<std::string> marks;
  for (char32_t cp = 0xE000; cp <= 0xF8FF && marks.size() < 2; ++cp) {
    std::string mark;
    appendCodePoint(mark, cp);
    if (input.find(mark) == std::string_view::npos) marks.push_back(mark);
  }
  const std::string& abbreviationMark = marks[0];
  const std::string& decimalMark = marks[1];

  std::string text = kTitle.replaceAll(input, "$1" + abbreviationMark);
  text = kAbbreviation.replaceAll(text, "$1" + abbreviationMark);
  text = kDecimal.replaceAll(text, "$1" + decimalMark);

  std::vector<std::string> sentences;
  for (const std::string& piece : kBoundary.split(text)) {
    std::string restored;
    restored.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size();) {
      if (piece.compare(i, abbreviationMark.size(), abbreviationMark) == 0) {
        restored += '.';
        i += abbreviationMark.size();
      } else if (piece.compare(i, decimalMark.size(), decimalMark) == 0) {
        restored += '.';
        i += decimalMark.size();
      } else {
        restored += piece[i++];
      }
    }
    std::string sentence = trimmed(restored);
    if (!sentence.empty()) sentences.push_back(std::move(sentence));
  }
  return sentences;
}

std::string capitaliseFirstLetter(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      break;
    }
    if (c >= 'A' && c <= 'Z') break;
  }
  return out;
}

std::string finishSentence(std::string_view text) {
  std::string out = trimmed(text);
  // Nothing to finish: a "." alone is not a sentence.
  if (out.empty()) return out;
  if (!out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == ':')) {
    out.pop_back();
  }
  if (!out.empty()) {
    const char last = out.back();
    if (last == '.' || last == '!' || last == '?' || last == ')') return out;
  }
  return out + ".";
}

std::vector<std::string> normaliseDictation(std::string_view text) {
  PlainText clean(text);
  removeCarriageReturnsIn(clean);
  removeFillersIn(clean);
  writeSpokenFormsIn(clean);
  return splitSentences(clean.text());
}

}  // namespace quillary
