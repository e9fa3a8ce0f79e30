#include "language/earlier_readings.h"

#include <algorithm>
#include <string>

#include "common/pattern.h"
#include "common/text.h"

namespace quillary {

namespace {

// How far back the dating words may stand: a clause of a dictated or written sentence.
constexpr std::size_t kMostBytesBefore = 200;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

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

// True when `text` may hold one of `words` (in lower case) in any case: one of them is in it, or
// it holds a character outside ASCII (the long s and the kelvin sign match "s" and "k" in any
// case). A cheap test before a pattern that needs one of the words.
bool mayHoldAny(std::string_view text, std::initializer_list<std::string_view> words) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return true;
  }
  const std::string lower = asciiLower(text);
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// Whether `words` may hold a word that dates a value: one of the stems every dating word holds,
// case-insensitively. Most clauses hold none, and the patterns are not run on them.
bool mayDate(std::string_view words) {
  static constexpr std::string_view kStems[] = {
      "last",     "prev",   "prior",  "preced", "ago",  "ie",        "i/e",
      "initial",  "intake", "care",   "soc",    "seen", "evaluated", "assessed",
      "examined", "eval",   "origin", "been",   "used", "before"};
  std::string lower(words);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view stem : kStems) {
    if (lower.find(stem) != std::string::npos) return true;
  }
  return false;
}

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
  static const Pattern kNow(kNowWords, Pattern::kCaseless);
  static const Pattern kNowAfter("^[^,;.\\n]{0,30}?" + std::string(kNowWords), Pattern::kCaseless);
  static const Pattern kPresent(kPresentWords, Pattern::kCaseless);

  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Measurement& m = found[i];
    // The words before the value's number, back to the start of its clause.
    std::size_t number = m.start;
    while (number < m.end && !isDigit(text[number]) && text[number] != '-') ++number;
    const std::size_t from = clauseStart(text, m.start);
    std::string_view before = text.substr(from, number - from);
    if (!mayDate(before)) {
      if (kept != i) found[kept] = std::move(found[i]);
      ++kept;
      continue;
    }
    // Only what follows the last word of now. Each word of now holds one of these.
    const bool mayHoldNow =
        mayHoldAny(before, {"today", "now", "current", "present", "this", "eval", "discharge",
                            "d/c", "dc", "final", "post", "after"});
    for (std::size_t at = 0; mayHoldNow && at < before.size();) {
      const auto now = kNow.search(before, at);
      if (!now) break;
      before = before.substr(now->end());
      at = 0;
    }
    bool earlier = false;
    // Each visit or time before holds one of these (and "IE" and "SOC" are in capitals).
    const bool mayHoldThen = before.find("IE") != std::string_view::npos ||
                             before.find("SOC") != std::string_view::npos ||
                             mayHoldAny(before, {"last", "previous", "prior", "preceding", "ago",
                                                 "i/e", "initial", "intake", "start", "when",
                                                 "eval", "originally", "been", "used", "before"});
    if (const auto visit = mayHoldThen ? kVisitBefore.search(before) : std::nullopt) {
      earlier = !kPresent.test(before.substr(visit->end()));
    } else if (const auto time = mayHoldThen ? kTimeBefore.search(before) : std::nullopt) {
      earlier = !kPresent.test(time->group(1));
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
