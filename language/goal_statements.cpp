#include "language/goal_statements.h"

#include <algorithm>

#include "common/pattern.h"
#include "common/text.h"

namespace quillary {

namespace {

std::size_t lineStart(std::string_view text, std::size_t at) {
  const std::size_t nl = text.rfind('\n', at == 0 ? 0 : at - 1);
  return (nl == std::string_view::npos || at == 0) ? 0 : nl + 1;
}

std::size_t lineEnd(std::string_view text, std::size_t at) {
  const std::size_t nl = text.find('\n', at);
  return nl == std::string_view::npos ? text.size() : nl;
}

// The end of the sentence holding `at`: just past a ".", "!" or "?" that white space (or the
// end of the text) follows, or the line end, whichever comes first.
std::size_t sentenceEnd(std::string_view text, std::size_t at) {
  const std::size_t stop = lineEnd(text, at);
  for (std::size_t i = at; i < stop; ++i) {
    const char c = text[i];
    if ((c == '.' || c == '!' || c == '?') &&
        (i + 1 >= text.size() || text[i + 1] == ' ' || text[i + 1] == '\t' || text[i + 1] == '\n' ||
         text[i + 1] == '\r')) {
      return i + 1;
    }
  }
  return stop;
}

// Removes parenthesised parts: "(3 weeks):" -> ":".
std::string withoutParentheses(std::string_view text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      out += c;
    }
  }
  return out;
}

// The line before the cue holds at most three words and list marks ("Short term goals",
// "2. LTG"), and the rest of the line no number outside parentheses.
bool cueIsHeading(std::string_view text, std::size_t cueStart, std::size_t cueEnd) {
  const std::string_view before =
      text.substr(lineStart(text, cueStart), cueStart - lineStart(text, cueStart));
  int words = 0;
  bool inWord = false;
  for (char c : before) {
    if (isAsciiLetter(c)) {
      if (!inWord) ++words;
      inWord = true;
      continue;
    }
    inWord = false;
    if (!(c == ' ' || c == '\t' || c == '-' || c == '*' || c == '.' || c == ')' || c == '#' ||
          isAsciiDigit(c) || static_cast<unsigned char>(c) >= 0x80)) {
      return false;
    }
  }
  if (words > 3) return false;
  const std::string rest = withoutParentheses(text.substr(cueEnd, lineEnd(text, cueEnd) - cueEnd));
  if (rest.size() > 40) return false;
  return std::none_of(rest.begin(), rest.end(),
                      [](char c) { return isAsciiDigit(c) || isAsciiLetter(c); });
}

// A line that opens another part of the note: blank, "Plan:", "Rehab potential: good",
// "TREATMENT". A line that itself names a goal, or reads as a list item or a term ("1.", "-",
// "Short term (3 weeks):"), stays inside the goal section.
bool endsGoalSection(std::string_view line) {
  static const Pattern kLabel(R"(^[A-Za-z][A-Za-z /&-]{0,30}:)");
  static const Pattern kCapitals(R"(^[A-Z][A-Z /&-]{2,40}$)");
  static const Pattern kStaysInside(
      R"(^(?:\d|[-*•]|(?:short|long)[\s-]?term\b|stg|ltg|goal|expected|target))",
      Pattern::kCaseless);
  const std::string_view trimmedLine = trimSpace(line);
  if (trimmedLine.empty()) return true;
  if (kStaysInside.test(trimmedLine)) return false;
  return kLabel.test(trimmedLine) || kCapitals.test(trimmedLine);
}

}  // namespace

namespace {

// Cue words of a goal, a target or an expected outcome. Criteria to be met before a return to
// sport, play, running or work, or a discharge ("RTS criteria: pain 0/10 w/ max sprint", "RTP
// criteria:") state targets too. "able to achieve" reports what was
// achieved and is no cue; "Objective" (the exam section) is none either. A protocol's next step
// ("progress flexion to 110°", "advance ROM as tolerated to 120") is a target too; the noun
// ("good progress to date") and the past ("progressed to 110°") are none. A precautions or
// restrictions label ("Precautions per surgeon protocol:", "ROM restrictions:") or heading
// opens orders that limit what the patient may do, never findings.
constexpr std::string_view kCueSource =
    R"(\b(?:goals?|stgs?|ltgs?|targets?|expected\s+outcomes?|aims?\s+(?:is|are|to|for))\b|)"
    R"(\b(?:rts|rtp|rtr|rtw|dc|d/c|discharge|return[ \t-]+to[ \t-]+(?:sports?|play|run\w*|work))[ \t]+criteria\b|)"
    R"(\bcriteria[ \t]+(?:for|to)[ \t]+(?:return|rts|dc|d/c|discharge)\b|)"
    R"((?<!good |slow |fair |poor |some |great |steady |little |making |made |excellent |no |minimal |further |of |in |with |any |the |for |and |her |his |your |their |toward |towards )\b(?:progress|advance)[ \t]+(?!(?:notes?|reports?|summary|toward|towards|with|since|in|on|at)\b)(?:[\w/'-]+[ \t]+){0,5}?to[ \t]+(?:-?\d|(?:[a-z]+[ \t]+){1,2}-?\d|phase\b)|)"
    R"(\b(?:precautions?|restrictions?)(?:[ \t]+(?:per|from|of|by|the|his|her|surgeon'?s?|md'?s?|physician'?s?|doctor'?s?|protocol|post-?op|rom|wb|hip|knee|shoulder|spine|spinal|sternal|current|active)\b)*(?=[ \t]*(?:\([^)\n]*\))?[ \t]*(?::|\r?\n))|\b(?:is|are)\s+to\s+(?:ambulate|walk|achieve|attain|reach|regain|restore|increase|improve|reduce|decrease|return|get)\b|(?<!able )\bto\s+(?:achieve|attain|regain|restore)\b)"
    // A hope, wish, expectation or milestone says where the patient should get to: "Pt's
    // expectations:", "anticipate flexion 60°", "hoping for 120", "wants to get back to running
    // with pain < 2/10", "he'd like his pain at a 1", "working toward 3/10", "by discharge".
    R"(|\bexpect(?:ations?|s\s+to|ed\s+to|ing\s+to)\b|\banticipat(?:e|es|ed|ing)\b|\bhop(?:e|es|ed|ing)\s+(?:for|to)\b|)"
    R"(\bwants?\s+(?:to\s+(?:get|return|be|reach|walk|run|go|lift|have)|(?:her|his|their|the|my|its)\s+[\w-]+(?:\s+[\w-]+)?\s+to\s+(?:be|get|come|go|stay))\b|)"
    R"(\b(?:would|should)\s+(?:like|love)\s+(?:(?:her|him|them|you|the\s+patient|pt)\s+)?(?:to|for)\b|(?<=')d\s+(?:like|love)\s+(?:to|for|(?:her|his|their|the|my)\b)|\baiming\s+(?:for|to|at)\b|)"
    R"(\bworking\s+(?:towards?|on\s+getting)\b|\bdesired\s+(?:outcomes?|results?|rom|range)\b|\bmilestones?\b|(?<=\bby )(?:discharge|d/c|dc)\b|)"
    R"(\bshould\s+(?:be\s+able\s+to\s+)?(?:reach|achieve|attain|regain|return|improve|increase|get|be\s+at)\b|)"
    R"(\bplan\s+is\s+to\s+(?:get|reach|achieve|restore|regain|increase|improve|return)\b|\bprognosis\s+(?:is\s+)?(?:good|fair|excellent|poor)\s+(?:for|to)\b)"
    // The patient's own aims and what the plan means to change: "Pt to report pain 3/10",
    // "eager to get back to lifting", "Our aim:", "Within 6 visits:", "restore hip IR to 35",
    // "Rehab potential good for", "Projected outcome:", "want to see pain at 2/10".
    R"(|\baims?\b(?=\s*(?::|<|≤|>|≥|of\b|at\b))|\blooking\s+to\s+(?:get|achieve|reach|return|improve|increase|restore|regain)\b|)"
    R"(\bexpect(?:s|ing)?\s+(?:(?:pt|patient|him|her|them)\s+to\b|to\b|(?:[a-z]+\s+){0,3}-?\d)|\bwithin\s+\d{1,2}\s+(?:visits?|sessions?|weeks?|wks?|days?|months?|mos?)\s*(?::|-|–)|)"
    R"(\b(?:pt|patient|client)\s+to\s+(?:report|demonstrate|achieve|ambulate|tolerate|increase|improve|reach|decrease|reduce|perform|lift|attain|regain|be\s+able)\b|)"
    R"(\bto\s+get\s+back\s+to\b|\bdesires?\s+to\b|\bwish(?:es)?\s+to\b|\b(?:projected|predicted)\s+(?:outcomes?|results?|rom|range|scores?)\b|)"
    R"(\b(?:objectives?|aims?|purpose)\s+of\s+(?:care|treatment|tx|therapy|pt|rehab)\b|)"
    R"(\b(?:rehab(?:ilitation)?\s+)?potential\s*:?\s*(?:is\s+)?(?:good|fair|excellent|poor)\s+(?:for|to)\b|)"
    R"(\bwant(?:s|ed)?\s+to\s+see\b|\b(?:shooting|striving)\s+for\b|\bshould\s+be\s+able\s+to\b|\bshould\s+hit\b|)"
    R"((?<!\bwas |\bhas |\bhave |\bhad |\bbe )\b(?:restore|increase|improve|decrease|reduce|regain|normali[sz]e)\s+(?:[\w/'-]+\s+){0,4}?to\s+(?:(?:less\s+than|<|≤|under|below|at\s+least|>|≥)\s*)?-?\d)"
    R"(|\bwill\s+(?:be\s+able\s+to\s+)?(?:report|demonstrate|ambulate|achieve|attain|tolerate|improve|increase|reach|walk|return|perform|lift|regain|exhibit|display|show|have|be\s+independent|be\s+i\b|be\s+indep\w*|decrease|reduce|climb|stand|sit|carry|complete|score|rate)\b)";

}  // namespace

const Pattern& goalCuePattern() {
  static const Pattern kCue(kCueSource, Pattern::kCaseless);
  return kCue;
}

const Pattern& goalCuePatternAt() {
  static const Pattern kCueAt("\\G(?:" + std::string(kCueSource) + ")", Pattern::kCaseless);
  return kCueAt;
}

std::vector<TextSpan> goalStatementsFromCues(std::string_view text,
                                             const std::vector<TextSpan>& cues) {
  std::vector<TextSpan> spans;
  constexpr int kMostSectionLines = 20;
  for (const TextSpan& cue : cues) {
    if (!spans.empty() && cue.start < spans.back().end) continue;
    std::size_t end;
    if (cueIsHeading(text, cue.start, cue.end)) {
      // A heading: the section runs over the following lines.
      end = lineEnd(text, cue.end);
      for (int lines = 0; lines < kMostSectionLines && end < text.size(); ++lines) {
        const std::size_t next = end + 1;
        const std::size_t nextEnd = lineEnd(text, next);
        if (endsGoalSection(text.substr(next, nextEnd - next))) break;
        end = nextEnd;
      }
    } else {
      // A label with a colon ("Goals: pain 2/10. ROM full.") holds the rest of its line; any
      // other cue the rest of its sentence.
      std::size_t after = cue.end;
      while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
      if (after < text.size() && text[after] == '(') {
        const std::size_t close = text.find(')', after);
        if (close != std::string_view::npos && close < lineEnd(text, after)) after = close + 1;
      }
      end = after < text.size() && text[after] == ':' ? lineEnd(text, after)
                                                      : sentenceEnd(text, cue.end);
      // A clause said of now ends it: "Goal of pain 2/10 was met, pain today 1/10" ("4 weeks
      // from now" is no now).
      static const Pattern kNowClause(
          R"([,;](?=[^,;.\n]*?(?<!from |by |until )\b(?:today|now|currently|presently|at\s+present|this\s+visit)\b))",
          Pattern::kCaseless);
      const std::string_view statement = text.substr(cue.end, end - cue.end);
      if (const auto now = kNowClause.search(statement)) end = cue.end + now->start();
    }
    spans.push_back({cue.start, end});
  }
  return spans;
}

std::vector<TextSpan> goalStatements(std::string_view text) {
  std::vector<TextSpan> cues;
  for (const Match& m : goalCuePattern().findAll(text)) cues.push_back({m.start(), m.end()});
  return goalStatementsFromCues(text, cues);
}

}  // namespace quillary
