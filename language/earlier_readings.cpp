#include "language/earlier_readings.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/pattern.h"
#include "common/text.h"

namespace quillary {

namespace {

// How far back the dating words may stand: a clause of a dictated or written sentence.
constexpr std::size_t kMostBytesBefore = 200;

// The start of the clause that `at` stands in: just past the last sentence end (". ", "? ",
// "! "), semicolon, line break or bracket before it, at most kMostBytesBefore bytes back (moved
// forward to a code point start).
std::size_t clauseStart(std::string_view text, std::size_t at) {
  std::size_t from = at > kMostBytesBefore ? at - kMostBytesBefore : 0;
  while (from < at && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  for (std::size_t i = at; i > from; --i) {
    const char c = text[i - 1];
    if (c == ';' || c == '\n' || c == '\r' || c == '(' || c == ')') return i;
    if ((c == '.' || c == '?' || c == '!') && i < text.size() &&
        (text[i] == ' ' || text[i] == '\t')) {
      return i;
    }
  }
  return from;
}

// Words that speak of now: what follows them is today's.
constexpr std::string_view kNowWords =
    R"(\b(?:today|now|currently|current|presently|at\s+present|this\s+(?:visit|session|week|time|am|morning|date)|re-?eval\w*|discharge|d/c|dc|final|post-?(?:tx|treatment)|after\s+(?:tx|treatment))\b)";

// Words between a dating word and a value that speak in the present: the value is today's
// ("injured 3 weeks ago and pain is 6/10").
constexpr std::string_view kPresentWords =
    R"(\b(?:is|are|reports?|rates?|states?|c/o|complains?|presents?|has|have|demonstrates?|shows?|and|but)\b)";

// Words that a word of a text may open with, in lower case, with their first letters.
class Openings {
 public:
  Openings(std::initializer_list<std::string_view> words) : words_(words) {
    for (std::string_view word : words_) first_[static_cast<unsigned char>(word[0])] = true;
  }

  // True when a word of `text` may open with one of the words in any case: one does, or the
  // text holds a character outside ASCII (the long s and the kelvin sign match "s" and "k" in
  // any case). A cheap test before a pattern that needs one of the words at a word's start.
  bool mayOpenAWordOf(std::string_view text) const {
    auto isWordByte = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
      if (!first_[static_cast<unsigned char>(lower(text[i]))]) continue;
      if (i > 0 && isWordByte(text[i - 1])) continue;
      for (std::string_view word : words_) {
        if (text.size() - i < word.size()) continue;
        std::size_t k = 0;
        while (k < word.size() && lower(text[i + k]) == word[k]) ++k;
        if (k == word.size()) return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::string_view> words_;
  std::array<bool, 256> first_{};
};

}  // namespace

std::vector<Measurement> withoutEarlierReadings(std::string_view text,
                                                std::vector<Measurement> found) {
  // A visit before this one: the dating words may stand anywhere earlier in the value's clause
  // ("since IE" reaches to now, "compared to last visit" and "same as" compare today's with
  // then). "Previously", "initially" and "had been" date only a number that soon follows them
  // ("Initially limited by pain, knee flexion reached 118" is today's).
  // "IE" and "SOC" count in capitals only ("ie" also says "that is").
  static const Pattern kVisitBefore(
      R"((?<!since |since the |than |than the |as |as the |compared to |compared with |from |from the |to the )(?:\b(?:last|previous|prior|preceding)\s+(?:visit|session|appointment|appt|re-?eval\w*|eval\w*|note)\b|)"
      R"(\b(?:\d{1,2}|a|one|two|three|four|five|six|several|few|couple\s+of)\s+(?:visits?|sessions?|appointments?|appts?)\s+ago\b|)"
      R"((?-i:\bIE\b)|\bi/e\b|\binitial\s+(?:eval\w*|exam\w*|visit|assessment|consult\w*)|(?:\bat|\bon)\s+intake\b|)"
      R"(\bstart\s+of\s+care\b|(?-i:\bSOC\b)|\bwhen\s+(?:first\s+)?(?:seen|evaluated|assessed|examined)\b|\bat\s+eval(?:uation)?\b|)"
      R"(\b(?:previously|originally|initially|had\s+been|used\s+to\s+be)\b(?=[^,;.]{0,30}?(?:\d|$))))",
      Pattern::kCaseless);
  // A time before today said right before the value, with no pause: "Last week's ODI was 40%",
  // "Two weeks ago pain 6/10", "Prior to surgery knee flexion was 130". After a pause the words
  // more often date an onset ("Fell last week, pain 6/10").
  static const Pattern kTimeBefore(
      R"((?:(?<!the |over |since |in |for |during |past )\blast\s+(?:week|month|time|tx|treatment)(?:'?s)?|)"
      R"(\b(?:\d{1,2}|a|one|two|three|four|five|six|several|few|couple\s+of)\s+(?:days?|weeks?|wks?|months?|mos?)\s+ago|)"
      R"(\b(?:prior\s+to|before)\s+(?:(?:his|her|the|their)\s+)?(?:surgery|injury|accident|mva|fall|op|operation|injection|onset|tka|tha|arthroplasty|repair|reconstruction))\b([^,;.\d]{0,30})$)",
      Pattern::kCaseless);
  static const Pattern kBaseline(R"(\bbaseline\b(?=[^,;.]{0,30}$))", Pattern::kCaseless);
  static const Pattern kNowLater(R"(^[^.\n]*?\b(?:current(?:ly)?|today|now)\b[^.\n]{0,30}?\d)",
                                 Pattern::kCaseless);
  static const Pattern kNow(kNowWords, Pattern::kCaseless);
  static const Pattern kNowAfter("^[^,;.\\n]{0,30}?" + std::string(kNowWords), Pattern::kCaseless);
  static const Pattern kPresent(kPresentWords, Pattern::kCaseless);
  // Every word of now opens with one of these, and every visit or time before holds a word that
  // does (or "IE" or "SOC" in capitals).
  static const Openings kNowOpenings{"today",  "now",     "current",   "present", "this",
                                     "reeval", "re-eval", "discharge", "d/c",     "dc",
                                     "final",  "post",    "after"};
  static const Openings kThenOpenings{"last", "previous",   "prior",  "preceding", "ago",
                                      "i/e",  "initial",    "intake", "start",     "when",
                                      "eval", "originally", "been",   "used",      "before"};

  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Measurement& m = found[i];
    // The words before the value's number, back to the start of its clause.
    std::size_t number = m.start;
    while (number < m.end && !isAsciiDigit(text[number]) && text[number] != '-') ++number;
    const std::size_t from = clauseStart(text, m.start);
    std::string_view before = text.substr(from, number - from);
    // Only what follows the last word of now.
    const bool mayHoldNow = kNowOpenings.mayOpenAWordOf(before);
    for (std::size_t at = 0; mayHoldNow && at < before.size();) {
      const auto now = kNow.search(before, at);
      if (!now) break;
      before = before.substr(now->end());
      at = 0;
    }
    bool earlier = false;
    const bool mayHoldThen = before.find("IE") != std::string_view::npos ||
                             before.find("SOC") != std::string_view::npos ||
                             kThenOpenings.mayOpenAWordOf(before);
    if (const auto visit = mayHoldThen ? kVisitBefore.search(before) : std::nullopt) {
      earlier = !kPresent.test(before.substr(visit->end()));
    } else if (const auto time = mayHoldThen ? kTimeBefore.search(before) : std::nullopt) {
      earlier = !kPresent.test(time->group(1));
    } else if (before.find("aseline") != std::string_view::npos && kBaseline.test(before)) {
      // A baseline set against a value of now in the same sentence is then's: "Baseline NDI
      // 38%, current NDI 22%". Alone it may be today's, on a first visit.
      earlier = kNowLater.test(codePointsAfter(text, m.end, 80));
    }
    if (earlier && kNowAfter.test(codePointsAfter(text, m.end, 60))) earlier = false;
    if (earlier) continue;
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.erase(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
  return found;
}

}  // namespace quillary
