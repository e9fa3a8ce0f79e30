#include "language/extract.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "common/pattern.h"
#include "common/text.h"
#include "language/earlier_readings.h"
#include "language/field_lines.h"
#include "language/goal_statements.h"
#include "language/normalise.h"
#include "language/row_layout.h"
#include "language/search_plan.h"
#include "language/strength_sides.h"
#include "language/unit_words.h"
#include "language/vital_targets.h"
#include "language/vocabulary.h"

namespace quillary {

namespace {

std::string group(std::string_view fragment) {
  return "(?:" + std::string(fragment) + ")";
}

// The number written in `digits`; commas between groups of thousands are skipped ("1,310").
double toNumber(std::string_view digits) {
  std::string plain;
  if (digits.find(',') != std::string_view::npos) {
    for (char c : digits) {
      if (c != ',') plain += c;
    }
    digits = plain;
  }
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The accepted measurements of one extraction, with the overlap rule.
class Accepted {
 public:
  // `expected` is an upper bound of the number of measurements, so the list never moves.
  Accepted(std::string_view text, std::size_t expected) : text_(text), covered_(text.size(), 0) {
    list_.reserve(expected);
  }

  std::string_view text() const { return text_; }
  // The accepted measurements in text order (they never overlap, so order by start is total),
  // without those replaced by what they are now.
  std::vector<Measurement> takeInTextOrder() {
    std::vector<std::pair<std::size_t, std::size_t>> order;  // start, index in list_
    order.reserve(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (!replacedByNow_.count(list_[i].start)) order.emplace_back(list_[i].start, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<Measurement> ordered;
    ordered.reserve(list_.size());
    for (const auto& [start, i] : order) ordered.push_back(std::move(list_[i]));
    return ordered;
  }

  // True when [start, end) shares a character with an accepted span (touching is fine). One flag
  // per byte of the text: spans are short, and a long text holds thousands of them.
  bool overlaps(std::size_t start, std::size_t end) const {
    end = std::min(end, covered_.size());
    return start < end && std::memchr(covered_.data() + start, 1, end - start) != nullptr;
  }

  // Accepts the candidate over [start, end) unless that overlaps an accepted span. The span and
  // `raw` leave out white space at either end, so that replacing a measurement's span never
  // swallows the space that separates it from the next word.
  bool accept(Measurement m, std::size_t start, std::size_t end) {
    const std::string_view matched = text_.substr(start, end - start);
    const std::string_view raw = trimSpace(matched);
    if (raw.empty()) return false;
    start += static_cast<std::size_t>(raw.data() - matched.data());
    end = start + raw.size();
    if (overlaps(start, end)) return false;
    m.raw = std::string(raw);
    m.start = start;
    m.end = end;
    cover(start, end);
    if (m.kind == MeasurementKind::Strength) strengthByEnd_[end] = list_.size();
    if (m.kind == MeasurementKind::Pain) {
      if (m.qualifier) painQualifiers_.insert(*m.qualifier);
      painEnds_.insert(end);
    }
    const auto k = static_cast<std::size_t>(m.kind);
    if (k >= byKind_.size()) byKind_.resize(k + 1);
    byKind_[k].push_back(list_.size());
    list_.push_back(std::move(m));
    return true;
  }

  // Keeps every later candidate out of [start, end): the stretch states no value of today.
  void block(std::size_t start, std::size_t end) { cover(start, end); }

  // The accepted measurement starting at `start` is of an earlier time, replaced by the value
  // said as now after it: it stays accepted (its span stays closed) but is not given out.
  void replaceByNow(std::size_t start) { replacedByNow_.insert(start); }

  // The accepted strength grade that ends last at or before `offset`.
  const Measurement* strengthEndingBefore(std::size_t offset) const {
    auto it = strengthByEnd_.upper_bound(offset);
    if (it == strengthByEnd_.begin()) return nullptr;
    return &list_[std::prev(it)->second];
  }

  bool hasStrength() const { return !strengthByEnd_.empty(); }

  // The measurement accepted last.
  const Measurement& last() const { return list_.back(); }
  // The number of measurements accepted so far, and one of them by the order of acceptance.
  std::size_t size() const { return list_.size(); }
  const Measurement& at(std::size_t index) const { return list_[index]; }

  // The accepted measurements of one kind, in the order they were accepted.
  std::vector<const Measurement*> ofKind(MeasurementKind kind) const {
    std::vector<const Measurement*> found;
    const auto k = static_cast<std::size_t>(kind);
    if (k >= byKind_.size()) return found;
    for (const std::size_t i : byKind_[k]) found.push_back(&list_[i]);
    return found;
  }

  // True when an accepted pain score ends at or before `offset` with no ".", ";" or line break
  // between them. Asked at ascending offsets, the scan for the sentence's start goes on from
  // where it stopped, so a pass asks in time linear in the text.
  bool painScoreInSentenceBefore(std::size_t offset) const {
    auto after = painEnds_.upper_bound(offset);
    if (after == painEnds_.begin()) return false;
    const std::size_t lastEnd = *std::prev(after);
    if (offset < scannedTo_) scannedTo_ = sentenceStart_ = 0;
    // Within a pass the last score's end never moves back, so the text before it need not be
    // read: a sentence end there cannot come between a score and a later offset.
    if (lastEnd > scannedTo_) {
      scannedTo_ = lastEnd;
      sentenceStart_ = 0;
    }
    for (; scannedTo_ < offset && scannedTo_ < text_.size(); ++scannedTo_) {
      const char c = text_[scannedTo_];
      if (c == '.' || c == ';' || c == '\n') sentenceStart_ = scannedTo_ + 1;
    }
    return lastEnd >= sentenceStart_;
  }

  // Where ranges of pain scores ("3 to 4/10") end.
  void notePainRange(std::size_t end) { painRangeEnds_.push_back(end); }
  const std::vector<std::size_t>& painRangeEnds() const { return painRangeEnds_; }

  bool hasPainQualifier(const std::string& qualifier) const {
    return painQualifiers_.count(qualifier) > 0;
  }

 private:
  // Marks the bytes of [start, end) as taken.
  void cover(std::size_t start, std::size_t end) {
    end = std::min(end, covered_.size());
    if (start < end) std::memset(covered_.data() + start, 1, end - start);
  }

  std::string_view text_;
  std::vector<Measurement> list_;
  std::vector<std::vector<std::size_t>> byKind_;      // kind -> indices in list_, ascending
  std::vector<unsigned char> covered_;                // 1 for bytes inside an accepted span
  std::map<std::size_t, std::size_t> strengthByEnd_;  // end -> index in list_
  std::set<std::string> painQualifiers_;
  std::set<std::size_t> painEnds_;          // where accepted pain scores end
  std::set<std::size_t> replacedByNow_;     // starts of measurements replaced by a value of now
  std::vector<std::size_t> painRangeEnds_;  // ends of ranges of pain scores
  mutable std::size_t scannedTo_ = 0;       // painScoreInSentenceBefore's scan, up to here
  mutable std::size_t sentenceStart_ = 0;   // just past the last sentence end before scannedTo_
};

// A measurement of `kind` in the unit its words gave.
Measurement make(MeasurementKind kind, double value, std::string unit) {
  Measurement m;
  m.kind = kind;
  m.value = value;
  m.unit = std::move(unit);
  return m;
}

// A measurement of `kind` in the unit the kind is stored with.
Measurement make(MeasurementKind kind, double value) {
  return make(kind, value, std::string(measurementFacts(kind).unit));
}

// The rest of the clause after `end`: up to ".", ";" or a line break, at most `limit` code
// points (and, at the limit, possibly cut inside a number).
std::string_view clauseAfter(std::string_view text, std::size_t end, std::size_t limit) {
  const std::string_view rest = firstCodePoints(text.substr(end), limit);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == ';' || c == '\n') return rest.substr(0, i);
    // A decimal point does not end the clause.
    if (c == '.' &&
        !(i > 0 && std::isdigit(static_cast<unsigned char>(rest[i - 1])) && i + 1 < rest.size() &&
          std::isdigit(static_cast<unsigned char>(rest[i + 1])))) {
      return rest.substr(0, i);
    }
  }
  return rest;
}

// The first of the groups that names a side.
std::optional<std::string> firstSide(const Match& m, std::initializer_list<std::size_t> groups) {
  for (std::size_t g : groups) {
    if (!m.has(g)) continue;
    if (auto side = canonicalSide(m.group(g))) return side;
  }
  return std::nullopt;
}

// The keyword of a match begins with a lone letter ("P 72", "T 98.6"): the letter followed by
// something other than a letter.
bool beginsWithBareLetter(std::string_view matched, char letter) {
  if (matched.empty() || (matched[0] | 0x20) != letter) return false;
  if (matched.size() == 1) return true;
  const char next = static_cast<char>(matched[1] | 0x20);
  return !(next >= 'a' && next <= 'z');
}

// Words that take back what was just said: "flexion 90, sorry, 95", "110, no sorry, 115",
// "90, actually 95", "a 6, I mean 5", "60, let me rephrase that, 65", "88, my mistake, 78",
// "8/10, well more like 7", "16, or rather 18", "100, no, 105". A spoken "oh" before them is
// written as a 0 ("88, 0 sorry, 78").
constexpr std::string_view kCorrectionWords =
    R"((?:(?:no|oh|0|oops|well)[,\s]+)?(?:sorry|correction|scratch that|no wait|actually[,\s]+(?:make that\s+|it'?s\s+)?(?=(?:an?\s+)?\d)|make (?:that|it)|i meant|i mean|i should (?:say|have said)|let me rephrase(?: that)?|my (?:mistake|bad|error)|i misspoke|more like|(?:or\s+)?rather(?!\s+than)|no(?=[,\s]+(?:it'?s\s+)?(?:an?\s+|minus\s+|-)?\d)|let\s+me\s+(?:redo|re-?measure|re-?check|measure\s+again)|(?:redo|re-?measure|re-?check|correct)\s+that|re-?measured|strike that)\b)";

// A number said after a correction that compares or counts rather than replaces: "actually 10
// more than last time".
constexpr std::string_view kNotAComparison =
    R"((?!\s*(?:more|less|better|worse|further|than|times|x|reps?|sets?|minutes?|seconds?|days?|weeks?)\b))";

// ---------------------------------------------------------------------------------------------
// Goals

// Goals, targets and expected outcomes are not today's values: their statements are closed to
// every pass.
void goals(Accepted& acc, const SearchPlan& plan) {
  std::vector<TextSpan> cues;
  // A cue begins at its cue word, or up to two words before its verb ("is to walk").
  plan.forEachMatchNear(goalCuePattern(), goalCuePatternAt(), 0,
                        {{kGoalWord, 0}, {kGoalVerbWord, 2}},
                        [&](const Match& m, std::size_t base) {
                          cues.push_back({base + m.start(), base + m.end()});
                        });
  if (!cues.empty()) {
    // A goal's progress said in brackets is today's value: "Pain ≤ 3/10 with ambulation — MET
    // (currently 2/10)". The bracket stays open to the passes.
    static const Pattern kNowInBrackets(
        R"(\(\s*(?:currently|presently|at\s+present|today|now)\b[^()\n;]{1,40}\))",
        Pattern::kCaseless);
    std::vector<TextSpan> brackets;  // in text order
    plan.forEachMatch(kNowInBrackets, kDigit, [&](const Match& m, std::size_t base) {
      brackets.push_back({base + m.start(), base + m.end()});
    });
    for (const TextSpan& goal : goalStatementsFromCues(acc.text(), cues)) {
      std::size_t from = goal.start;
      auto b =
          std::lower_bound(brackets.begin(), brackets.end(), goal.start,
                           [](const TextSpan& span, std::size_t at) { return span.start < at; });
      for (; b != brackets.end() && b->end <= goal.end; ++b) {
        acc.block(from, b->start);
        from = b->end;
      }
      acc.block(from, goal.end);
    }
  }
  // A limit set for a while ("ER limited to 20° x 3 wks", "limited to 90° until week 6") or
  // forbidden beyond a number ("no active hip flexion > 90°", "no abduction past 30°") orders
  // what the patient may do; a range limited today ("hip flexion limited to 90 degrees") is a
  // finding. The limit itself is closed, not its sentence.
  static const std::string kLimit =
      R"((?:\blimited\s+to\s+-?\d{1,3}(?:\.\d)?\s*(?:°|º|deg(?:rees)?\b|)\s*,?\s*(?:x\s*\d{1,2}\s*(?:d|days?|wks?|weeks?|mos?|months?)\b|(?:for|during)\s+(?:the\s+)?(?:first\s+|next\s+)?(?:\d{1,2}|one|two|three|four|five|six|eight|ten|twelve)\s*(?:-\s*\d{1,2}\s*)?(?:d|days?|wks?|weeks?|mos?|months?)\b|(?:until|till|through|thru)\b)|)"
      R"(\bno\s+(?:[a-z][\w-]*\s+){0,4}(?:>=?|≥|past|beyond|over|above|exceeding|greater\s+than|more\s+than)\s*-?\d{1,3}\s*(?:°|º|deg(?:rees)?\b)))";
  static const Pattern kLimitSearch(kLimit, Pattern::kCaseless);
  static const Pattern kLimitAt("\\G" + kLimit, Pattern::kCaseless);
  plan.forEachMatchNear(
      kLimitSearch, kLimitAt, kLimitWord, kLimitWord, 0,
      [&](const Match& m, std::size_t base) { acc.block(base + m.start(), base + m.end()); });
}

// A number after a pain word that says how long, since when or at what hour is no score: "LBP
// 3 yrs", "pain 2-3 days a week", "Pain at 3 am", "Onset of pain 6/10/2025". The number is
// closed to every pass; a bracket after the pain word ("Pain (worst, last 7 days): 6/10") tells
// which score follows.
void painDurationsAndDates(Accepted& acc, const SearchPlan& plan) {
  static const std::string kSource =
      R"(\b(?:pain\w*|lbp|nprs|nrs|vas)\b[^.;\n\d(]{0,24}?(?<![\d./])()"
      // A date.
      R"(\d{1,2}/\d{1,2}/(?:\d{4}|\d{2})(?![\d/])|)"
      // A span of time or an hour.
      R"(\d{1,2}(?:\.\d)?(?:\s*(?:-|to)\s*\d{1,2})?\s*(?:yrs?|years?|y/?o|yo|wks?|weeks?|mos?|months?|days?|hrs?|hours?|mins?|minutes?|am|pm|a\.m\.|p\.m\.|o'?clock)\b))";
  static const Pattern kSearch(kSource, Pattern::kCaseless);
  static const Pattern kAt("\\G(?:" + kSource + ")", Pattern::kCaseless);
  plan.forEachMatchNear(kSearch, kAt, 0, kPainWord, 0, [&](const Match& m, std::size_t base) {
    acc.block(base + m.groupStart(1), base + m.end());
  });
}

// So is a number after a vital sign's name that says how long: "RR: 1 week", "Resp 2 weeks ago
// 20".
void vitalDurations(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kDuration(
      R"(\b(?:rr|resp\w*|hr|pulse|p|r)\b\s*[:=]?\s*(\d{1,3}(?:\s*(?:-|to)\s*\d{1,2})?\s*(?:yrs?|years?|wks?|weeks?|mos?|months?|days?|hrs?|hours?)\b))",
      Pattern::kCaseless);
  // (A temperature that low is no reading anyway.)
  for (const std::uint64_t vital : {kHeartRateWord, kRespirationWord}) {
    plan.forEachMatch(kDuration, vital, [&](const Match& m, std::size_t base) {
      acc.block(base + m.groupStart(1), base + m.end());
    });
  }
}

// Rotation to each side written as "RR" and "LR" side by side ("C/S: RR 60, LR 70", "RR 45 LR
// 60") is a range of motion, never a respiratory rate; the region is the last one named before
// it on its line. A line of vital signs keeps its respiratory rate.
void rotationLetterPairs(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kPair(
      R"(\b([RL])R\s*:?\s*(\d{1,3})\s*(?:°|º|deg(?:rees)?\b)?\s*[,/]?\s*(?!\1)([RL])R\s*:?\s*(\d{1,3})\s*(?:°|º|deg(?:rees)?\b)?)");
  static const Pattern kRegion(
      R"(\b(?:cervical|c/s|c-spine|neck|cx|thoracic|t/s|t-spine|tx|lumbar|l/s|l-spine|lx|trunk)\b)",
      Pattern::kCaseless);
  static const Pattern kVitalsLine(
      R"(\b(?:bp|hr|pulse|temp|spo2|sats?|o2|vitals?|v/s|vs|bpm|mmhg)\b)", Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatch(kPair, kRespirationWord, [&](const Match& m, std::size_t base) {
    const std::size_t start = base + m.start();
    const std::size_t line = text.rfind('\n', start == 0 ? 0 : start - 1);
    const std::size_t lineStart = line == std::string_view::npos || start == 0 ? 0 : line + 1;
    const std::size_t line2 = text.find('\n', start);
    const std::string_view wholeLine =
        text.substr(lineStart, (line2 == std::string_view::npos ? text.size() : line2) - lineStart);
    if (kVitalsLine.test(wholeLine)) return;
    std::string region = "unspecified";
    for (const Match& r : kRegion.findAll(text.substr(lineStart, start - lineStart))) {
      region = canonicalRegion(r.str()).value_or(region);
    }
    const std::size_t valueEnds[2] = {base + m.groupEnd(2), base + m.end()};
    const std::size_t valueStarts[2] = {start, base + m.groupStart(3)};
    for (int i = 0; i < 2; ++i) {
      Measurement rom = make(MeasurementKind::Rom, toNumber(m.group(2 + 2 * i)));
      rom.region = region;
      rom.motion = "rotation";
      rom.side = std::string(m.group(1 + 2 * i));
      acc.accept(std::move(rom), valueStarts[i], valueEnds[i]);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Vital signs and indices

// Words that make a number after a vital sign's name something other than today's reading: a
// goal or limit, a usual or earlier value, a medicine.
constexpr std::string_view kNotAReadingWords =
    "goals?|targets?|keep|kept|maintain\\w*|aim|under|below|above|over|less|more|greater|than|"
    "max\\w*|min|minimum|limit\\w*|range|last|previous\\w*|prior|initial\\w*|ie|yesterday|ago|"
    "before|usual\\w*|normal\\w*|typical\\w*|baseline|history|hx|home|meds?|medications?|pills?|"
    "drops?|dropped|rose|increased|decreased|changed|from|vs|versus|compared|should|must|needs?|"
    "averag\\w*|avg|runs|running|logs?|readings|hr|heart|pulse|rr|resp\\w*|temp\\w*|sats?|spo2|"
    "weight|wt|flexion|extension|pain|appl(?:y|ied|ying)|set|setting|inflated?|cuff";

// A pressure said after how it was taken: "Her blood pressure, taken seated, was 148/86", "BP
// (L arm, seated) 142/90", "blood pressure on the right arm was 130/84", "Orthostatics today,
// lying 142/80". Up to six words may stand between the name and the pressure, none of them a
// word of a goal, an earlier or usual value or a medicine, and no other number.
void bloodPressureAfterItsCircumstance(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kSaid(
      R"(\b(?:bp|b\/p|(?:blood\s+)?pressure|orthostatics?|orthostatic\s+(?:vitals|vital\s+signs|bps?|blood\s+pressures?))\b(?:\s*\([^()\d\n;]{1,30}\)|(?:[\s,]+(?!(?:)" +
          std::string(kNotAReadingWords) +
          R"()\b)[a-z][a-z'-]*){0,6}?)[\s:=,]*(?:(?:is|was|were|of|at|reads?|measured(?:\s+at)?|came\s+(?:in|out)\s+at)\s+)?(?<![\d.\/])(\d{2,3})\s*\/\s*(\d{2,3})(?![\d\/]|\.\d)(\s*mm\s*hg\b)?(?!\s*(?:target|goal|max\w*|limit|or\s+(?:less|lower|below|under)))\b)",
      Pattern::kCaseless);
  plan.forEachMatch(kSaid, kBloodPressureWord | kDigit, [&](const Match& m, std::size_t base) {
    const double systolic = toNumber(m.group(1));
    const double diastolic = toNumber(m.group(2));
    if (systolic < 60 || systolic > 260 || diastolic < 30 || diastolic > 160) return;
    if (systolic <= diastolic) return;
    Measurement bp = make(MeasurementKind::Bp, systolic);
    bp.value2 = diastolic;
    acc.accept(std::move(bp), base + m.start(), base + m.end());
  });
}

void bloodPressure(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kBp(
      R"(\b(?:bp|b\/p|blood pressure)\b(?:'s|’s)?[\s:=]*(?:(?:sitting|seated|standing|supine|lying|resting)\b[\s:,]*)?(?:(?:re-?check(?:ed)?|repeat(?:ed)?|retaken)(?:\s+after\s+\d{1,2}\s*(?:min|mins|minutes)(?:\s+(?:of\s+)?(?:rest|sitting))?)?\s*[:,]?\s*)?(?:(?:today|now|currently|this\s+morning|on\s+arrival)\b[\s:,]*)?(?:(?:i\s+think|i\s+believe|probably|maybe)\s+)?(?:is|was|of|at|reads?|measured)?\s*(\d{2,3})\s*\/\s*(\d{2,3})(\s*mm\s*hg)?)",
      Pattern::kCaseless);
  plan.forEachMatch(kBp, kBloodPressureWord | kDigit, [&](const Match& m, std::size_t base) {
    Measurement bp = make(MeasurementKind::Bp, toNumber(m.group(1)));
    bp.value2 = toNumber(m.group(2));
    acc.accept(std::move(bp), base + m.start(), base + m.end());
  });
  bloodPressureAfterItsCircumstance(acc, plan);
}

struct VitalSign {
  MeasurementKind kind;
  double low;
  double high;
  char bareLetter;         // a match that begins with this lone letter needs its unit; 0 for none
  std::uint32_t required;  // the words a match cannot do without
  bool label = false;  // a short label ("PR 68") that, like a lone letter, needs its unit or line
};

// Lines of vital signs: a line that names them ("Vitals:", "VS", "V/S") or holds a blood
// pressure. Inside one, a lone letter labels a vital sign ("P 66, T 97.9, R 14"); anywhere else
// "P 72" is a page and "T 4" a vertebra.
class VitalsLines {
 public:
  explicit VitalsLines(const Accepted& acc) : acc_(acc) {}

  bool at(std::size_t offset) {
    // A line is looked at once: later offsets on it find it here.
    if (auto after = lines_.upper_bound(offset); after != lines_.begin()) {
      const Line& known = std::prev(after)->second;
      if (offset < known.stop) return known.vitals;
    }
    const std::string_view text = acc_.text();
    const std::size_t nl = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    const std::size_t stop = std::min(text.find('\n', offset), text.size());
    static const Pattern kNamed(R"(\b(?:vitals?|vital signs|vs|v\/s)\b)", Pattern::kCaseless);
    bool vitals = kNamed.test(text.substr(start, stop - start));
    if (!vitals) {
      if (!bpStarts_) {
        bpStarts_.emplace();
        for (const Measurement* bp : acc_.ofKind(MeasurementKind::Bp))
          bpStarts_->push_back(bp->start);
        std::sort(bpStarts_->begin(), bpStarts_->end());
      }
      auto bp = std::lower_bound(bpStarts_->begin(), bpStarts_->end(), start);
      vitals = bp != bpStarts_->end() && *bp < stop;
    }
    lines_[start] = {stop, vitals};
    return vitals;
  }

  // "P" has labelled a pulse in this text: a later line that opens with it ("Post-session: P
  // 88") gives the pulse again.
  void notePulseLetter() { pulseLetter_ = true; }
  bool pulseLetterUsed() const { return pulseLetter_; }

 private:
  struct Line {
    std::size_t stop;  // the line break ending it, or the end of the text
    bool vitals;
  };
  const Accepted& acc_;
  std::map<std::size_t, Line> lines_;                 // line start -> the line
  std::optional<std::vector<std::size_t>> bpStarts_;  // blood pressures, read on first need
  bool pulseLetter_ = false;
};

// The match at `start` follows the label that opens its line: "Post-session: P 88".
bool opensLabelledLine(std::string_view text, std::size_t start) {
  static const Pattern kOpening(R"((?:^|\n)[ \t]*[a-z][a-z -]{0,20}:[ \t]*$)", Pattern::kCaseless);
  return kOpening.test(codePointsBefore(text, start, 32));
}

// A number that a grade, an angle, a percentage or a length follows is no vital sign.
bool followedByOtherUnit(std::string_view text, std::size_t end) {
  static const Pattern kOther(
      R"(^(?:\s*[+-]?\s*\/|\s*(?:°|º|%|deg|cm|mm|x\b)|[ \t]*(?:min|mins|minutes|sec|secs|seconds|reps?|sets?|times|visits?|lbs?|kg|ft|feet|in|inches|m|yd|yards|pages?)\b|\.\d))",
      Pattern::kCaseless);
  return kOther.test(firstCodePoints(text.substr(end), 8));
}

// The unit a weight is said in, and where its words end.
struct WeightUnit {
  std::string unit;
  std::size_t end;
};

// Pounds, or kilograms when the words say so ("64 kilos", "70 kgs", "82 kilograms"); none when
// the number is cut short ("64.55", "68,5") or its words name another unit ("11 stone", "3
// weeks"), so a weight is never taken in a unit it was not given in.
std::optional<WeightUnit> weightSaid(std::string_view text, std::size_t valueEnd) {
  if (valueEnd < text.size() &&
      (std::isdigit(static_cast<unsigned char>(text[valueEnd])) ||
       ((text[valueEnd] == '.' || text[valueEnd] == ',') && valueEnd + 1 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[valueEnd + 1]))))) {
    return std::nullopt;
  }
  const auto said = unitWordAfter(text, valueEnd);
  if (!said)
    return WeightUnit{std::string(measurementFacts(MeasurementKind::Weight).unit), valueEnd};
  if (said->quantity == Quantity::Mass && (said->unit == "lb" || said->unit == "kg")) {
    return WeightUnit{std::string(said->unit), said->end};
  }
  return std::nullopt;
}

void vitalSign(Accepted& acc, const SearchPlan& plan, VitalsLines& vitals, const Pattern& pattern,
               const VitalSign& sign) {
  const std::string_view text = acc.text();
  plan.forEachMatch(pattern, sign.required | kDigit, [&](const Match& m, std::size_t base) {
    const double value = toNumber(m.group(1));
    std::string unit(measurementFacts(sign.kind).unit);
    double low = sign.low;
    double high = sign.high;
    const std::string said = m.has(2) ? asciiLower(trimSpace(m.group(2))) : std::string();
    // A temperature said in Celsius is kept in Celsius, with the same range of plausible body
    // temperatures.
    if (sign.kind == MeasurementKind::Temp && said.find('c') != std::string::npos) {
      unit = "°C";
      low = 32;
      high = 42.2;
    }
    // Said without its scale, a body temperature with tenths below any Fahrenheit one is in
    // Celsius ("temp 36.8"); a whole number ("Temp 37") is too easily a word cut short.
    if (sign.kind == MeasurementKind::Temp && said.find_first_of("cf") == std::string::npos &&
        m.group(1).find('.') != std::string_view::npos && value >= 34 && value <= 42.2) {
      unit = "°C";
      low = 34;
      high = 42.2;
    }
    std::size_t end = base + m.end();
    if (sign.kind == MeasurementKind::Weight) {
      const auto weight = weightSaid(text, base + m.groupEnd(1));
      if (!weight) return;
      unit = weight->unit;
      end = std::max(end, weight->end);
    }
    if (value < low || value > high) return;
    // "HR 124/80": a rate is never the first number of a fraction, nor ("HR 60 to 70", "RR
    // 12-16") of a range.
    static const Pattern kFraction(R"(^\s*(?:\/|-|–|to\b)\s*\d)", Pattern::kCaseless);
    if ((sign.kind == MeasurementKind::Hr || sign.kind == MeasurementKind::Rr) &&
        kFraction.test(firstCodePoints(text.substr(base + m.groupEnd(1)), 8))) {
      return;
    }
    if (sign.bareLetter && !m.has(2) &&
        (sign.label || beginsWithBareLetter(m.group(0), sign.bareLetter))) {
      if (!vitals.at(base + m.start()) && !(sign.bareLetter == 'p' && vitals.pulseLetterUsed() &&
                                            opensLabelledLine(text, base + m.start()))) {
        return;
      }
      if (followedByOtherUnit(text, base + m.end())) return;
    }
    if (!acc.accept(make(sign.kind, value, unit), base + m.start(), end)) return;
    if (sign.bareLetter == 'p' && !m.has(2)) vitals.notePulseLetter();
  });
}

// Vital signs said by their units or their line alone: "70 bpm", "128/80 mmHg", and the
// pressure that opens a line of vital signs ("Vitals: 128/80, 70 bpm, 96% on RA").
void vitalSignsByTheirUnits(Accepted& acc, const SearchPlan& plan) {
  // The unit stands as a word of its own ("70 bpm"): glued to its number it is not looked for.
  static const Pattern kBpm(
      R"((?<![\d.\/–-])(\d{2,3})\s+(?:bpm|beats\s+per\s+minute)\b(?!\s*(?:target|goal|max\w*|limit)\b))",
      Pattern::kCaseless);
  // A rate to reach or stay under is an order: "keep HR under 120 bpm", "target 110 bpm".
  static const Pattern kOrdered(
      R"(\b(?:target\w*|goal|keep|under|below|max(?:imum)?|limit|up\s+to|exceed\w*|aim)\b[^.;\n\d]{0,16}$|[<≤]\s*$)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  static const Pattern kPressure(
      R"((?:\b(?:vitals?|vital\s+signs|vs|v\/s)\b[^\n\d.;]{0,20}?|(?=\d{2,3}\s*\/\s*\d{2,3}\s+mm\s*hg\b))(?<![\d.\/])(\d{2,3})\s*\/\s*(\d{2,3})(?![\d\/]|\.\d)(\s*mm\s*hg\b)?)",
      Pattern::kCaseless);
  plan.forEachMatch(kBpm, kHeartRateWord | kDigit, [&](const Match& m, std::size_t base) {
    if (kOrdered.test(codePointsBefore(text, base + m.start(), 24))) return;
    const double value = toNumber(m.group(1));
    if (value < 30 || value > 220) return;
    acc.accept(make(MeasurementKind::Hr, value), base + m.start(), base + m.end());
  });
  plan.forEachMatch(kPressure, kBloodPressureWord | kDigit, [&](const Match& m, std::size_t base) {
    const double systolic = toNumber(m.group(1));
    const double diastolic = toNumber(m.group(2));
    if (systolic < 60 || systolic > 260 || diastolic < 30 || diastolic > 160) return;
    if (systolic <= diastolic) return;
    Measurement bp = make(MeasurementKind::Bp, systolic);
    bp.value2 = diastolic;
    acc.accept(std::move(bp), base + m.groupStart(1), base + m.end());
  });
}

// "Resp. Rate: 16": the abbreviation's dot ends a stretch of the search, so the rate is found
// from its second word and its span reaches back over the abbreviation.
void respiratoryRateAfterAbbreviation(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kRate(
      R"((?<=\bresp\.)[\t ]*rate\b[\t :=]*(?:is|was|of|at)?[\t ]*(\d{1,2})(?!\d|\.\d|\s*(?:[%°]|\/\s*\d))(\s*(?:\/min|breaths(?: per minute)?|per minute))?)",
      Pattern::kCaseless);
  constexpr std::size_t kAbbreviation = 5;  // "resp."
  plan.forEachMatch(kRate, kRatesWord | kDigit, [&](const Match& m, std::size_t base) {
    const std::size_t start = base + m.start();
    if (start < kAbbreviation) return;
    acc.accept(make(MeasurementKind::Rr, toNumber(m.group(1))), start - kAbbreviation,
               base + m.end());
  });
}

// A heart rate that changed with the patient's position: "heart rate going from 68 to 84" in
// orthostatic measures, "HR 72 supine rising to 96 standing". Both are today's readings only
// when the sentence says the positions or the orthostatic test; a change over weeks ("resting
// HR went from 88 to 72 since starting the program") is not read here.
void heartRateWithPosition(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kChange(
      R"(\b(?:hr|heart\s+rate|pulse(?:\s+rate)?)\b[\t ]*(?:(?:lying|supine|sitting|seated|standing)[\t ]+)?(?:(?:was|is)[\t ]+)?(?:(?:going|went|goes|rose|rising|climbed|climbing|increased|increasing|jumped|jumping|dropped|dropping|fell|falling|decreased|decreasing|changed|changing)[\t ]+)?(?:from[\t ]+)?(?:an?[\t ]+)?(\d{2,3})(?:[\t ]*bpm)?[\t ]+(?:(?:lying|supine|sitting|seated)[\t ]+)?(?:(?:going|went|goes|rose|rising|climbed|climbing|increased|increasing|jumped|jumping|dropped|dropping|fell|falling|decreased|decreasing)[\t ]+)?(?:(?:up|down)[\t ]+)?to[\t ]+(?:an?[\t ]+)?(\d{2,3})(?!\d|\.\d|\s*[%\/°])(\s*bpm)?)",
      Pattern::kCaseless);
  static const Pattern kPositions(
      R"(\b(?:orthostatic\w*|lying|supine|sitting|seated|standing|sit[\s-]+to[\s-]+stand|positional)\b)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatch(kChange, kHeartRateWord | kDigit, [&](const Match& m, std::size_t base) {
    const double first = toNumber(m.group(1));
    const double second = toNumber(m.group(2));
    if (first < 30 || first > 220 || second < 30 || second > 220) return;
    // Said as a change or with a position at the first value; "HR 60 to 70" is a range.
    static const Pattern kChangeSaid(
        R"(\b(?:from|going|went|goes|rose|rising|climbed|climbing|increased|increasing|jumped|jumping|dropped|dropping|fell|falling|decreased|decreasing|changed|changing)\b|\d\s*(?:bpm\s*)?(?:lying|supine|sitting|seated)\b)",
        Pattern::kCaseless);
    if (!kChangeSaid.test(m.group(0))) return;
    // The sentence around the change names the positions.
    const std::size_t start = base + m.start();
    const std::size_t end = base + m.end();
    std::string_view before = codePointsBefore(text, start, 120);
    if (const std::size_t stop = before.find_last_of(".;\n"); stop != std::string_view::npos) {
      before.remove_prefix(stop + 1);
    }
    if (!kPositions.test(before) && !kPositions.test(m.group(0)) &&
        !kPositions.test(clauseAfter(text, end, 40))) {
      return;
    }
    if (acc.overlaps(start, end)) return;
    acc.accept(make(MeasurementKind::Hr, first), start, base + m.groupEnd(1));
    acc.accept(make(MeasurementKind::Hr, second), base + m.groupStart(2), end);
  });
}

void vitalSigns(Accepted& acc, const SearchPlan& plan) {
  // A vital sign's value stands on its label's line: in a table of vitals the value under the
  // last label ("BP  Pulse  Wt" over "126/80  70  214 lb") belongs to the first label.
  constexpr double kNoBound = 1e300;
  static const Pattern kHr(
      R"(\b(?:hr|heart rate|pulse(?:\s+rate)?|p)\b(?:'s|’s)?(?:\s*\((?![^()\n]*\b(?:prev\w*|prior|initial\w*|ie|last|goal|target|baseline|usual\w*|normal)\b)[^()\n\d]{1,24}\))?[\t :=]*(?:(?:at rest|resting|sitting|standing|supine|after\s+(?:the\s+)?[a-z]+(?:\s+[a-z]+)?|post[- ]?[a-z]+)\s*[:,]?\s*)?(?:(?:today|now|currently|this\s+morning|on\s+arrival)\b[\t ]*[:,]?[\t ]*)?(?:(?:i\s+think|i\s+believe|probably|maybe)[\t ]+)?(?:is|was|of|at)?[\t ]*(?:(?:went|came|rose|climbed|increased|dropped|fell|decreased|got)[\t ]+(?:(?:up|down|back)[\t ]+)*to[\t ]+(?:an?[\t ]+)?)?(\d{2,3})(\s*(?:bpm|beats(?: per minute)?))?)",
      Pattern::kCaseless);
  static const Pattern kRr(
      R"(\b(?:rr|resp(?:iratory)?(?: rate)?|respirations?(?:\s+rate)?)\b(?:'s|’s)?(?:\s*\((?![^()\n]*\b(?:prev\w*|prior|initial\w*|ie|last|goal|target|baseline|usual\w*|normal)\b)[^()\n\d]{1,24}\))?[\t :=]*(?:(?:at rest|resting|after|before|post|today|now|currently)\b[\t ]*[:,]?[\t ]*)?(?:is|was|were|of|at)?[\t ]*(?:(?:about|around|approximately)[\t ]+)?(\d{1,2})(\s*(?:\/min|breaths(?: per minute)?|per minute))?)",
      Pattern::kCaseless);
  // "R 14" in a line of vital signs; the unit group never matches, so the letter always needs
  // the line.
  static const Pattern kRrLetter(R"(\br\b[\t :=]*(\d{1,2})\b((?!))?)", Pattern::kCaseless);
  // "SpO2 nadir 91%", "sats dropped to 91%", "sat'ing 95", "sats stayed at 96 on room air".
  static const Pattern kSpo2(
      R"(\b(?:spo2|sp02|o2 sat(?:uration)?s?|(?:oxygen\s+)?saturation|oxygen(?=[\t :=]+(?:(?:is|was|at|of)\s+)?\d{2,3}\s*%)|sats?|sat'?ing|satting|pulse ox(?:imetry)?)\b(?:'s|’s)?(?:\s*\((?![^()\n]*\b(?:prev\w*|prior|initial\w*|ie|last|goal|target|baseline|usual\w*|normal)\b)[^()\n\d]{1,24}\))?[\t :=]*(?:(?:is|was|were|are|of|at|remained|stayed|stable|steady|maintained|measured|reads?|reading|nadir|low|lowest|min|minimum|(?:dropped|dipped|fell|went|came|decreased|desaturated|desatted|recovered|returned|rose|increased|improved)(?:\s+(?:back|down|up))*(?:\s+to)?)(?:\s+(?:at|of|to|about|around))?[\t ]+){0,2}(\d{2,3})(?!\d|\.\d)(\s*%)?(?!\s*(?:°|º|deg|degrees|min\w*|sec\w*|x\b|reps?\b|times\b|\/)))",
      Pattern::kCaseless);
  // Saturation said before its keyword: "96% O2 saturation on room air", "97% on RA".
  static const Pattern kSpo2First(
      R"((?<![\d.])(\d{2,3})(\s*%\s*(?:on\s+)?(?:(?:o2|oxygen)\s+sat(?:uration)?s?|spo2|sp02|sats?|saturation|room air|ra)\b))",
      Pattern::kCaseless);
  static const Pattern kTemp(
      R"(\b(?:temp(?:erature)?|t)\b(?:'s|’s)?(?:\s*\((?![^()\n]*\b(?:prev\w*|prior|initial\w*|ie|last|goal|target|baseline|usual\w*|normal)\b)[^()\n\d]{1,24}\))?[\t :=]*(?:is|was|of|at)?[\t ]*(\d{2,3}(?:\.\d)?)(\s*(?:[°º]\s*c\b|[°º]\s*f|degrees\s*(?:c\b|celsius|centigrade)|celsius|centigrade|[°º] ?|degrees(?: f(?:ahrenheit)?)?|c\b|f\b))?)",
      Pattern::kCaseless);
  static const Pattern kWeight(
      R"(\b(?:weight|wt|weighs|weighed)\b(?:\s*\((?![^()\n]*\b(?:prev\w*|prior|initial\w*|ie|last|goal|target|baseline|usual\w*|normal)\b)[^()\n\d]{1,24}\))?[\t :=]*(?:(?:today|now|currently)\b[\t ]*[:,]?[\t ]*)?(?:is|was|of|at)?[\t ]*(\d{2,3}(?:\.\d)?)(\s*(?:lbs?|pounds|kg))?)",
      Pattern::kCaseless);
  VitalsLines vitals(acc);
  heartRateWithPosition(acc, plan);
  vitalSign(acc, plan, vitals, kHr, {MeasurementKind::Hr, 30, 220, 'p', kHeartRateWord});
  // "PR 68": pulse rate in a line of vital signs (elsewhere "PR" is also "per rectum").
  static const Pattern kPulseRateLabel(
      R"(\bpr\b[\t :=]*(\d{2,3})(\s*(?:bpm|beats(?: per minute)?))?)", Pattern::kCaseless);
  vitalSign(acc, plan, vitals, kPulseRateLabel,
            {MeasurementKind::Hr, 30, 220, 'p', kHeartRateWord, true});
  vitalSign(acc, plan, vitals, kRr,
            {MeasurementKind::Rr, -kNoBound, kNoBound, 0, kRespirationWord});
  vitalSign(acc, plan, vitals, kRrLetter, {MeasurementKind::Rr, 4, 60, 'r', kLetterR});
  respiratoryRateAfterAbbreviation(acc, plan);
  vitalSign(acc, plan, vitals, kSpo2, {MeasurementKind::Spo2, 70, 100, 0, kSaturationWord});
  vitalSign(acc, plan, vitals, kSpo2First, {MeasurementKind::Spo2, 70, 100, 0, kPercentSign});
  // How the saturation was taken, said between its name and its percentage: "Pulse ox after 3
  // min step test 95%", "SpO2 on 2 L NC 94%", "sats during the walk 92%". Words of a goal, an
  // earlier or usual value and other measures' names stand in no such stretch; the percent sign
  // is required.
  static const Pattern kSpo2AfterCircumstance(
      R"(\b(?:spo2|sp02|o2\s+sat(?:uration)?s?|oxygen\s+saturation|sats?|pulse\s+ox(?:imetry)?)\b(?:(?:[\s,]+(?:\d{1,2}\s*(?:min(?:ute)?s?|sec(?:ond)?s?|l|lpm)\b(?:\s*\/\s*min\b)?|(?!(?:)" +
          std::string(kNotAReadingWords) +
          R"(|of|nadir|low\w*|high\w*|peak|rpe|borg|effort|bp|blood)\b)[a-z][a-z'-]*)){1,6}?)[\s:=,]*(?:(?:is|was|of|at)\s+)?(?<![\d.])(\d{2,3})(\s*%)(?!\s*of\b))",
      Pattern::kCaseless);
  vitalSign(acc, plan, vitals, kSpo2AfterCircumstance,
            {MeasurementKind::Spo2, 70, 100, 0, kSaturationWord | kPercentSign});
  vitalSign(acc, plan, vitals, kTemp, {MeasurementKind::Temp, 90, 108, 't', kTemperatureWord});
  // How the temperature was taken, said between its name and its value: "took her temperature
  // this morning, 37.2", "temp by the nurse at 8 was 99.1" is not read (a number between). The
  // value has tenths or its scale.
  static const Pattern kTempAfterCircumstance(
      R"(\btemp(?:erature)?\b(?:[\s,]+(?!(?:)" + std::string(kNotAReadingWords) +
          R"(|pool|water|room|air|ambient|bath|tub|skin|surface|pack|of)\b)[a-z][a-z'-]*){1,5}?[\s,:=]*(?:(?:is|was|of|at|reads?)\s+)?(?<![\d.])(\d{2,3}\.\d(?!\d)|\d{2,3}(?=\s*(?:[°º]|degrees|celsius|fahrenheit)))(\s*(?:[°º]\s*c\b|[°º]\s*f|degrees\s*(?:c\b|celsius|centigrade)|celsius|centigrade|[°º] ?|degrees(?: f(?:ahrenheit)?)?|c\b|f\b))?)",
      Pattern::kCaseless);
  vitalSign(acc, plan, vitals, kTempAfterCircumstance,
            {MeasurementKind::Temp, 90, 108, 0, kTemperatureWord});
  // A number with its scale is a temperature wherever it stands: "rechecked 37.2 °C".
  static const Pattern kScale(R"((?<![\d.])(\d{2,3}(?:\.\d)?)(\s*[°º]\s*[cf])\b)",
                              Pattern::kCaseless);
  vitalSign(acc, plan, vitals, kScale, {MeasurementKind::Temp, 90, 108, 0, kDegreeSign});
  vitalSign(acc, plan, vitals, kWeight,
            {MeasurementKind::Weight, -kNoBound, kNoBound, 0, kWeightWord});
  vitalSignsByTheirUnits(acc, plan);
}

// An index score written over its maximum: the percentage it comes to and where its words end.
struct ScoreOverMaximum {
  std::optional<double> percent;  // none when the words do not give it
  std::size_t end;
};

// "24/50 (48%)", "12 out of 50 = 24%", "30/100": a raw score over the maximum of its form. Out of
// 100 the score is its own percentage; out of anything else only the percentage written with it
// is, and only when it agrees with the score ("24/50 (84%)" gives none). A score with no maximum
// but with a percentage twice its size ("ODI 20 (40%)") is the raw score of the 50-point form,
// and the percentage is its value. None when neither follows the number ending at `valueEnd`.
std::optional<ScoreOverMaximum> scoreOverMaximum(std::string_view text, std::size_t valueEnd,
                                                 double score) {
  static const Pattern kMaximum(
      R"(^\s*(?:\/|out\s+of\b)\s*(\d{1,3})(?![\d.])(?:\s*(?:points|pts)\b)?(?:(?:\s*[(=,:-]\s*|\s+(?:or\s+|(?:which|that)\s+(?:is|comes\s+to|equals)\s+)?)(\d{1,3}(?:\.\d{1,2})?)\s*(?:%|percent\b)\)?)?)",
      Pattern::kCaseless);
  const auto m = kMaximum.search(firstCodePoints(text.substr(valueEnd), 40));
  if (!m) {
    // A raw score of the 50-point form with its percentage: "ODI 20 (40%)", "18 pts = 36%".
    static const Pattern kPercentOfRaw(
        R"(^(?:\s*(?:points|pts)\b)?\s*(?:\(\s*|=\s*|,\s*|\s+or\s+)(\d{1,3}(?:\.\d{1,2})?)\s*(?:%|percent\b)\)?)",
        Pattern::kCaseless);
    const auto p = kPercentOfRaw.search(firstCodePoints(text.substr(valueEnd), 32));
    if (!p) return std::nullopt;
    if (std::abs(toNumber(p->group(1)) - score * 2) > 1) {
      return ScoreOverMaximum{std::nullopt, valueEnd + p->end()};
    }
    return ScoreOverMaximum{toNumber(p->group(1)), valueEnd + p->end()};
  }
  const double maximum = toNumber(m->group(1));
  ScoreOverMaximum over{std::nullopt, valueEnd + m->end()};
  if (maximum == 100) {
    over.percent = score;
    over.end = valueEnd + m->groupEnd(1);
  } else if (m->has(2) && maximum > 0 &&
             std::abs(toNumber(m->group(2)) - score * 100 / maximum) <= 1) {
    over.percent = toNumber(m->group(2));
  }
  return over;
}

void disabilityIndex(Accepted& acc, const SearchPlan& plan, const Pattern& pattern,
                     MeasurementKind kind, std::uint32_t required) {
  const std::string_view text = acc.text();
  // "ODI at 6 weeks", "recheck NDI in 4 visits": a time or a count, not a score.
  static const Pattern kCountAfter(
      R"(^\s*(?:weeks?|wks?|days?|months?|mos?|years?|yrs?|hours?|hrs?|min\w*|visits?|sessions?|times|x\b|items?|questions?|sections?))",
      Pattern::kCaseless);
  plan.forEachMatch(pattern, required | kDigit, [&](const Match& m, std::size_t base) {
    if (kCountAfter.test(firstCodePoints(text.substr(base + m.groupEnd(1)), 16))) return;
    double value = toNumber(m.group(1));
    std::size_t end = base + m.end();
    if (const auto over = scoreOverMaximum(text, base + m.groupEnd(1), value)) {
      if (!over->percent || *over->percent > 100) return;
      value = *over->percent;
      end = over->end;
    }
    acc.accept(make(kind, value), base + m.start(), end);
  });
}

// A score said before the index it was scored on: "She scored 22% on the Oswestry", "28 percent
// on her NDI". A change ("improved 20% on the Oswestry") is not a score.
void indexScoredBeforeItsName(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kBefore(
      R"((?<![\d.])(\d{1,3})\s*(?:%|percent\b)\s+on\s+(?:the\s+|her\s+|his\s+|their\s+)?(?:modified\s+)?(?:(oswestry|m?odi)|ndi|neck\s+disability\s+index)\b)",
      Pattern::kCaseless);
  static const Pattern kChangeBefore(
      R"(\b(?:improv\w*|decreas\w*|reduc\w*|increas\w*|chang\w*|drop\w*|by|down|up|less|more|goals?|targets?|under|below)\s*$)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  auto each = [&](const Match& m, std::size_t base) {
    const double value = toNumber(m.group(1));
    if (value > 100 || kChangeBefore.test(codePointsBefore(text, base + m.start(), 24))) return;
    acc.accept(make(m.has(2) ? MeasurementKind::Odi : MeasurementKind::Ndi, value),
               base + m.start(), base + m.end());
  };
  plan.forEachMatch(kBefore, kOswestryWord | kDigit, each);
  plan.forEachMatch(kBefore, kNeckIndexWord | kDigit, each);
}

void disabilityIndices(Accepted& acc, const SearchPlan& plan) {
  // The unit group takes white space only together with a unit, so that a bare score does not
  // end in the space before the next word.
  static const Pattern kOdi(
      R"(\b(?:m?odi|oswestry(?: disability index)?(?: score)?)\b[\s:=]*(?:score)?\s*(?:is|was|of|at|today)?\s*(?:is\s*)?(?:at\s+)?(\d{1,3})((?:\s*(?:%|percent|points))?))",
      Pattern::kCaseless);
  static const Pattern kNdi(
      R"(\b(?:ndi|neck disability index)\b[\s:=]*(?:score)?\s*(?:is|was|of|at|today)?\s*(?:is\s*)?(?:at\s+)?(\d{1,3})((?:\s*(?:%|percent|points))?))",
      Pattern::kCaseless);
  disabilityIndex(acc, plan, kOdi, MeasurementKind::Odi, kOswestryWord);
  disabilityIndex(acc, plan, kNdi, MeasurementKind::Ndi, kNeckIndexWord);
  // Words between the index and its percentage: "Oswestry came back at 34%", "ODI (completed via
  // portal): 28%", "NDI this visit 22%". Words of a change, an earlier visit or a goal leave the
  // number to the passes that read those ("ODI improved from 40% to 28%").
  static const std::string kBetween =
      R"((?:\s*\([^()\d\n.;]{1,40}\))?(?:[\s:,=-]+(?!(?:from|since|prev\w*|initial\w*|ie|prior|last|ago|goals?|target\w*|under|below|above|over|less|more|than|to|by|improv\w*|decreas\w*|reduc\w*|increas\w*|drop\w*|down|up|chang\w*|differen\w*|vs|versus|compared|not|no)\b)[a-z][a-z'-]*){0,5}?[\s:,=-]*(\d{1,3})(\s*(?:%|percent\b)))";
  // A score said as a result needs no unit: "Oswestry came back at 34", "NDI scored 22".
  static const std::string kScored =
      R"(\s*(?:score\s+)?(?:came\s+(?:back|out|in)|scored|scores|totaled|totalled|calculated)\s+(?:(?:at|as|to|of)\s+)?(?:an?\s+)?(\d{1,3})(?![\d.]|\s*(?:\/|°|x\b|of\b|(?:visits?|sessions?|days?|weeks?|questions?|items?|sections?|min\w*)\b)))";
  static const Pattern kOdiScored(R"(\b(?:m?odi|oswestry(?: disability index)?)\b)" + kScored,
                                  Pattern::kCaseless);
  static const Pattern kNdiScored(R"(\b(?:ndi|neck disability index)\b)" + kScored,
                                  Pattern::kCaseless);
  static const Pattern kOdiWords(R"(\b(?:m?odi|oswestry(?: disability index)?)\b)" + kBetween,
                                 Pattern::kCaseless);
  static const Pattern kNdiWords(R"(\b(?:ndi|neck disability index)\b)" + kBetween,
                                 Pattern::kCaseless);
  for (const auto& [pattern, indexKind, required] :
       {std::tuple{&kOdiWords, MeasurementKind::Odi, kOswestryWord},
        std::tuple{&kNdiWords, MeasurementKind::Ndi, kNeckIndexWord},
        std::tuple{&kOdiScored, MeasurementKind::Odi, kOswestryWord},
        std::tuple{&kNdiScored, MeasurementKind::Ndi, kNeckIndexWord}}) {
    // A lambda may not capture a structured binding in every compiler we build with.
    const MeasurementKind kind = indexKind;
    plan.forEachMatch(*pattern, required | kDigit, [&](const Match& m, std::size_t base) {
      const double value = toNumber(m.group(1));
      if (value > 100) return;
      acc.accept(make(kind, value), base + m.start(), base + m.end());
    });
  }
  indexScoredBeforeItsName(acc, plan);
}

// A disability index given again later in its sentence, with its unit: "ODI 46% at IE, now
// 24%", "NDI 30% → 22%".
void indicesTakenAgain(Accepted& acc) {
  static const Pattern kAgain(
      R"(^(?:\s+(?:at|on|from)\s+(?:the\s+)?[a-z]+)?\s*(?:(?:,|→|->|=>)\s*(?:and\s+)?|\band\s+(?=(?:now|today|currently)\b))(?:(?:now|today|currently)\s+)?(?:(?:it'?s|it\s+is|is|at|down\s+to)\s+)?(\d{1,3})\s*(?:%|percent\b))",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  for (const MeasurementKind kind : {MeasurementKind::Odi, MeasurementKind::Ndi}) {
    for (const Measurement* index : acc.ofKind(kind)) {
      const auto m = kAgain.search(clauseAfter(text, index->end, 40));
      if (!m) continue;
      const double value = toNumber(m->group(1));
      if (value > 100) continue;
      acc.accept(make(kind, value), index->end + m->groupStart(1), index->end + m->end());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Strength

void setGrade(Measurement& m, std::string_view digit, std::string_view sign) {
  const int grade = digit[0] - '0';
  int tenths = grade * 10;
  if (sign == "+") tenths += 3;
  if (sign == "-") tenths -= 3;
  m.value = tenths / 10.0;
  m.grade = std::string(digit) + std::string(sign);
}

// Where a name that a joining word ends `text` after may end at the latest: the joiner is ",",
// "/", "&" or "and", and only white space and a "the" follow it ("biceps and ", "biceps/",
// "biceps, the "). Bytes of characters outside ASCII count as white space, so that the offset is
// never before the name's end. None when the text does not end so.
std::optional<std::size_t> nameEndBeforeJoiner(std::string_view text) {
  auto trimEnd = [&text] {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) >= 0x80 ||
                             std::isspace(static_cast<unsigned char>(text.back())))) {
      text.remove_suffix(1);
    }
  };
  auto endsWithWord = [&text](std::string_view word) {
    return text.size() >= word.size() && asciiLower(text.substr(text.size() - word.size())) == word;
  };
  trimEnd();
  if (endsWithWord("the")) {
    text.remove_suffix(3);
    trimEnd();
  }
  if (endsWithWord("and")) {
    text.remove_suffix(3);
  } else if (!text.empty() && std::string_view(",/&").find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  trimEnd();
  return text.size();
}

// True when the first digit at or after `from` opens a grade over five ("4/5", "4+ / 5"): the
// first digit of every grade's words is its grade. White space may be any character outside
// ASCII, so that it holds wherever a grade is written.
bool firstDigitOpensGrade(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
  if (at == text.size()) return false;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  auto skipSpace = [&] {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) >= 0x80 ||
                                std::isspace(static_cast<unsigned char>(text[at])))) {
      ++at;
    }
  };
  skipSpace();
  if (at == text.size() || text[at] != '/') return false;
  ++at;
  skipSpace();
  return at < text.size() && text[at] == '5';
}

void strengthWithMuscle(Accepted& acc, const SearchPlan& plan) {
  static const std::string kSource =
      "(?:\\b(" + std::string(kSideWords) + ")\\s+)?\\b(" + group(kMuscleWords) +
      ")\\b(?:\\s+(?:strength|mmt|power))?(?:\\s+(?:are|is)\\s+(?:weak|weaker|strong|stronger)(?="
      "\\s+on "
      "the\\b))?"
      "(?:\\s*(?:on the\\s+)?(" +
      std::string(kSideWords) +
      "|B(?![\\w/"
      "(])))?[\\s:=,-]*(?:(?:is|are|was|were|at|graded|of|i'?d\\s+(?:call|say)(?:\\s+it)?|"
      "(?:improved|increased|progressed)\\s+from\\s+\\d[+-]?\\s*\\/"
      "\\s*5\\s+to)\\s*){0,2}(\\d)([+-])?\\s*\\/\\s*"
      "5\\b"
      "(?:\\s+(?:on the\\s+)?(left|right)\\b(?!\\s*(?:is|at)?\\s*\\d)"
      // A side letter after the grade ends the grade's words ("EHL 4/5 L", "EHL 4/5 (L)"), or
      // the next grade has its own side after it ("4/5 L 5/5 R"); before any other word it may
      // be that word's side ("4/5 R knee flexion 120"). "Bilaterally" after it is not read.
      "|\\s+(L|R|lt|rt|\\([LR]\\))(?![\\w(/])(?=\\s*(?:[,;.)\\n]|$)|\\s*,?"
      "\\s*\\d[+-]?\\s*\\/\\s*5\\s*(?:on the\\s+)?(?:left|right|[LR]|lt|rt)(?![\\w(/])))?";
  static const Pattern kStrength(kSource, Pattern::kCaseless);
  static const Pattern kStrengthAt("\\G(?:" + kSource + ")", Pattern::kCaseless);
  // Muscles named together share the grade after the last: "biceps and triceps 5/5",
  // "Biceps/triceps 5/5 bilat".
  static const Pattern kJoinedBefore(
      "\\b(" + group(kMuscleWords) + ")\\s*(?:,|\\/|&|\\band\\b)\\s*(?:the\\s+)?$",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  // A grade's words begin at its muscle, or at the side said right before it.
  plan.forEachMatchNear(
      kStrength, kStrengthAt, kMuscleWord | kFiveWord, {{kMuscleWord, 1}},
      [&](std::size_t start) { return firstDigitOpensGrade(text, start); },
      [&](const Match& m, std::size_t base) {
        Measurement s = make(MeasurementKind::Strength, 0);
        s.muscle = canonicalMuscle(m.group(2));
        s.side = firstSide(m, {1, 3, 6, 7});
        setGrade(s, m.group(4), m.group(5));
        const Measurement shared = s;
        if (!acc.accept(std::move(s), base + m.start(), base + m.end()) || m.has(1)) return;
        std::size_t start = base + m.start();
        for (int named = 0; named < 3; ++named) {
          const std::string_view before = codePointsBefore(text, start, 40);
          // The name ends right before the joiner; no name is longer than 32 bytes.
          const std::optional<std::size_t> nameEnd = nameEndBeforeJoiner(before);
          if (!nameEnd) return;
          std::size_t from = *nameEnd > 32 ? *nameEnd - 32 : 0;
          while (from > 0 && (static_cast<unsigned char>(before[from]) & 0xC0) == 0x80) --from;
          const auto j = kJoinedBefore.search(before, from);
          if (!j) return;
          const std::size_t muscleStart = start - before.size() + j->groupStart(1);
          const std::size_t muscleEnd = start - before.size() + j->groupEnd(1);
          Measurement other = shared;
          other.muscle = canonicalMuscle(j->group(1));
          if (!acc.accept(std::move(other), muscleStart, muscleEnd)) return;
          start = muscleStart;
        }
      });
}

// Two grades for a pair of sides: "Hip abd MMT L/R: 4+/4", "quads (R/L) 4-/4+". A second grade
// of a bare 5 ("L/R: 4/5") may be one grade out of five, and is not read.
void strengthPairs(Accepted& acc, const SearchPlan& plan) {
  static const std::string kSource = "\\b(" + group(kMuscleWords) +
                                     ")\\s+(?:(?:mmt|strength)\\s+)?\\(?\\b(L|R|left|right)\\s*\\/"
                                     "\\s*(L|R|left|right)\\b\\)?\\s*[:=]?\\s*"
                                     "([0-5])([+-])?\\s*\\/\\s*([0-5])([+-])?(?![\\d\\/.])";
  static const Pattern kPair(kSource, Pattern::kCaseless);
  plan.forEachMatch(kPair, kMuscleWord | kDigit, [&](const Match& m, std::size_t base) {
    const auto first = canonicalSide(m.group(2));
    const auto second = canonicalSide(m.group(3));
    if (!first || !second || first == second) return;
    if (m.group(6) == "5" && !m.has(7)) return;
    const std::size_t start = base + m.start();
    const std::size_t end = base + m.end();
    if (acc.overlaps(start, end)) return;
    Measurement a = make(MeasurementKind::Strength, 0);
    a.muscle = canonicalMuscle(m.group(1));
    a.side = first;
    setGrade(a, m.group(4), m.group(5));
    Measurement b = a;
    b.side = second;
    setGrade(b, m.group(6), m.group(7));
    if (!acc.accept(std::move(a), start, base + m.groupEnd(m.has(5) ? 5 : 4))) return;
    acc.accept(std::move(b), base + m.groupStart(6), end);
  });
}

void bareSideGrades(Accepted& acc, const SearchPlan& plan) {
  static const std::string kSource =
      "\\b(" + std::string(kSideWords) + ")\\s*(?:is|at)?\\s*(\\d)([+-])?\\s*\\/\\s*5\\b";
  static const Pattern kBareGrade(kSource, Pattern::kCaseless);
  // Every grade read here follows one read before.
  if (!acc.hasStrength()) return;
  const std::string_view text = acc.text();
  plan.forEachMatch(kBareGrade, kSideWord | kFiveWord, [&](const Match& local, std::size_t base) {
    const std::size_t start = base + local.start();
    const std::size_t end = base + local.end();
    const Match& m = local;
    if (acc.overlaps(start, end)) return;
    const Measurement* before = acc.strengthEndingBefore(start);
    if (!before) return;
    // More than 40 characters between them: the 41 characters after the earlier grade all
    // come before this match (counted without walking the whole gap).
    const std::string_view gap = codePointsAfter(text, before->end, 41);
    if (codePointLength(gap) > 40 && before->end + gap.size() <= start) return;
    // The grade borrows the muscle of a grade in its own sentence, and only when no other name
    // stands right before its side ("Posterior tib R 4/5" is not the plantarflexors' grade).
    const std::string_view between = text.substr(before->end, start - before->end);
    if (between.find_first_of(".;\n") != std::string_view::npos) return;
    static const Pattern kNamedBefore(
        R"((?<![\w'])(?!(?:and|but|with|vs|versus|on|the|is|was|while|then)\b)[a-z][a-z'-]*\s*$)",
        Pattern::kCaseless);
    if (kNamedBefore.test(between)) return;
    Measurement s = make(MeasurementKind::Strength, 0);
    s.muscle = before->muscle;
    s.side = canonicalSide(m.group(1));
    setGrade(s, m.group(2), m.group(3));
    acc.accept(std::move(s), start, end);
  });
}

// The other side's grade said after its own grade: "Grip 4+/5 R, 5/5 L", "hip abductors 4+/5 on
// the right and 4/5 on the left".
void strengthOtherSide(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kOther(
      "^(?:\\s*\\(?[a-z]+\\)?){0,3}?\\s*(?:,|\\band\\b)\\s*(\\d)([+-])?\\s*\\/"
      "\\s*5\\b\\s*(?:on the\\s+)?(" +
          std::string(kSideWords) + ")(?![\\w(])",
      Pattern::kCaseless);
  // A spoken grade without "over five": "left 4 plus", "right 4 minus".
  static const Pattern kSpoken("^\\s*(?:,|\\band\\b)?\\s*(?:the\\s+)?(" + std::string(kSideWords) +
                                   ")\\s*(?:is|at)?\\s*([0-5])\\s*(plus|minus)\\b(?!\\s*(?:over|"
                                   "out of|\\/|sets?\\b|reps?\\b|times\\b|x\\b))",
                               Pattern::kCaseless);
  // A whole grade said bare after the other side's grade, ending its clause or list item:
  // "hamstrings right 4-/5 left 5".
  static const Pattern kSpokenWhole("^\\s*(?:,|\\band\\b)?\\s*(?:the\\s+)?(" +
                                        std::string(kSideWords) +
                                        ")\\s*(?:is|at)?\\s*([0-5])(?=\\s*(?:$|[,;)]|\\band\\b))",
                                    Pattern::kCaseless);
  const std::string_view text = acc.text();
  for (const Measurement* s : acc.ofKind(MeasurementKind::Strength)) {
    const std::string_view rest = clauseAfter(text, s->end, 40);
    // Both forms hold a digit; only the written grade holds "/".
    if (rest.find_first_of("012345") == std::string_view::npos) continue;
    const bool slash = rest.find('/') != std::string_view::npos;
    // After a grade with its side, the other side's grade may follow with no comma: "4/5 L 5/5 R".
    static const Pattern kOtherNext("^\\s+(\\d)([+-])?\\s*\\/\\s*5\\b\\s*(?:on the\\s+)?(" +
                                        std::string(kSideWords) + ")(?![\\w(])",
                                    Pattern::kCaseless);
    std::optional<Match> next;
    if (slash) next = kOther.search(rest);
    if (slash && !next && s->side) next = kOtherNext.search(rest);
    if (const auto& m = next) {
      auto side = canonicalSide(m->group(3));
      if (!side || side == s->side) continue;
      Measurement other = make(MeasurementKind::Strength, 0);
      other.muscle = s->muscle;
      other.side = side;
      setGrade(other, m->group(1), m->group(2));
      acc.accept(std::move(other), s->end + m->groupStart(1), s->end + m->end());
    } else if (const auto spoken = kSpoken.search(rest)) {
      auto side = canonicalSide(spoken->group(1));
      if (!side || side == s->side) continue;
      Measurement other = make(MeasurementKind::Strength, 0);
      other.muscle = s->muscle;
      other.side = side;
      setGrade(other, spoken->group(2), asciiLower(spoken->group(3)) == "plus" ? "+" : "-");
      acc.accept(std::move(other), s->end + spoken->groupStart(1), s->end + spoken->end());
    } else if (const auto whole = kSpokenWhole.search(rest)) {
      auto side = canonicalSide(whole->group(1));
      if (!side || side == s->side) continue;
      Measurement other = make(MeasurementKind::Strength, 0);
      other.muscle = s->muscle;
      other.side = side;
      setGrade(other, whole->group(2), "");
      acc.accept(std::move(other), s->end + whole->groupStart(1), s->end + whole->end());
    }
  }
  // "hamstrings right 4 minus": a muscle, a side and a spoken grade.
  static const std::string kMuscleSpokenSource =
      "\\b(" + group(kMuscleWords) + ")\\b\\s+(?:(?:on the\\s+)?(" + std::string(kSideWords) +
      ")\\s*)?(?:is|at)?\\s*([0-5])\\s+(plus|minus)\\b(?!\\s*(?:over|out "
      "of|\\/|sets?\\b|reps?\\b|times\\b|x\\b))";
  static const Pattern kMuscleSpoken(kMuscleSpokenSource, Pattern::kCaseless);
  static const Pattern kMuscleSpokenAt("\\G(?:" + kMuscleSpokenSource + ")", Pattern::kCaseless);
  std::vector<std::size_t> spokenGrades;  // indices in the accepted list
  // The side may be left unsaid: "Lower traps 4 minus", "Hip abductors 3 plus bilaterally".
  // A match begins at its muscle's first word.
  plan.forEachMatchNear(kMuscleSpoken, kMuscleSpokenAt, kMuscleWord | kDigit | kPlusMinusWord,
                        kMuscleWord, 0, [&](const Match& m, std::size_t base) {
                          Measurement g = make(MeasurementKind::Strength, 0);
                          g.muscle = canonicalMuscle(m.group(1));
                          if (m.has(2)) g.side = canonicalSide(m.group(2));
                          setGrade(g, m.group(3), asciiLower(m.group(4)) == "plus" ? "+" : "-");
                          if (!acc.accept(std::move(g), base + m.start(), base + m.end())) return;
                          spokenGrades.push_back(acc.size() - 1);
                        });
  for (const std::size_t index : spokenGrades) {
    const Measurement* first = &acc.at(index);
    const std::size_t end = first->end;
    const auto spoken = kSpoken.search(clauseAfter(text, end, 40));
    if (!spoken) continue;
    auto side = canonicalSide(spoken->group(1));
    if (!side || side == first->side) continue;
    Measurement other = make(MeasurementKind::Strength, 0);
    other.muscle = first->muscle;
    other.side = side;
    setGrade(other, spoken->group(2), asciiLower(spoken->group(3)) == "plus" ? "+" : "-");
    acc.accept(std::move(other), end + spoken->groupStart(1), end + spoken->end());
  }
}

// ---------------------------------------------------------------------------------------------
// Pain

// A number in a prescription or an order: "Tramadol 50 mg q6h p.r.n. pain, 3 refills",
// "Tylenol as needed for pain 2 times a day". The pain word follows "prn", "as needed" or "for",
// or the number is counted in doses, pills, refills, nights or time.
bool isOrderedFor(std::string_view text, std::size_t start, std::size_t end) {
  static const Pattern kNeededFor(
      R"((?:\bprn|\bp\.r\.n\.?|\bas needed(?:\s+for)?|\bneeded\s+for|\bfor)\s*$)",
      Pattern::kCaseless);
  // A range of counts ("2-3 nights/wk") is counted too.
  static const Pattern kCounted(
      R"(^\s*(?:[/%°]|(?:-\s*\d{1,2}\s*)?(?:nights?|per|episodes?|refills?|tabs?|tablets?|caps?|capsules?|pills?|doses?|mg|mcg|ml|times|x|days?|hours?|hrs?|weeks?|wks?|months?|minutes?|mins?|sec|seconds?|reps?|sets?|lbs?|pounds|kg|feet|ft|miles?|blocks?|steps?|degrees?|deg|laps?)\b))",
      Pattern::kCaseless);
  std::string_view before = codePointsBefore(text, start, 24);
  if (const std::size_t nl = before.rfind('\n'); nl != std::string_view::npos) {
    before.remove_prefix(nl + 1);
  }
  if (kNeededFor.test(before)) return true;
  return kCounted.test(firstCodePoints(text.substr(end), 24));
}

// The qualifier a word names: "avg" is the average, "least" the best.
std::string qualifierNamed(std::string_view word) {
  std::string q = asciiLower(word);
  if (q == "avg" || q == "usual") return "average";
  if (q == "least" || q == "lowest") return "best";
  if (q == "highest" || q == "max" || q == "maximum") return "worst";
  if (q == "rest" || q == "resting") return "at rest";
  if (q == "activity" || q == "activities" || q == "active") return "with activity";
  return q;
}

std::string painQualifier(const Match& m) {
  if (m.has(1) && !m.group(1).empty()) return qualifierNamed(m.group(1));
  if (m.has(2) && !m.group(2).empty()) return qualifierNamed(m.group(2));
  return "current";
}

// The number ending at `end` opens a range of scores: "pain 2-3/10", "pain 2 to 4/10". A range
// is no single score.
// So does the scale itself: "pain scale 0-10", "pain (0 to 10): 5".
bool startsScoreRange(std::string_view text, std::size_t end) {
  static const Pattern kRangeAfter(
      R"(^\s*(?:-|–|to)\s*(?:\d{1,2}\s*(?:\/\s*10|out of 10)\b|10\b(?!\s*\/)))",
      Pattern::kCaseless);
  return kRangeAfter.test(firstCodePoints(text.substr(end), 20));
}

// A qualifier said right after a score out of ten: "5/10 on average", "9/10 at worst", "7/10
// worst", "4/10 avg this wk". Gives the qualifier and the end of the words
// that say it.
std::optional<std::pair<std::string, std::size_t>> qualifierAfterScore(std::string_view text,
                                                                       std::size_t end) {
  static const Pattern kAfter(
      R"(^[ \t]+(?:on\s+(average|avg)|at\s+(?:its\s+|the\s+)?(worst|best)|(worst|best|least|average|avg|max|maximum|highest|lowest)(?!\s*pain))\b(?![/-]|\s*(?:(?:is|was|at|of|=|:)\s*)?(?:an?\s+)?\d))",
      Pattern::kCaseless);
  // In brackets, with the time it covers: "4/10 (avg past wk)", "7/10 (worst, last 24 h)".
  static const Pattern kBracketed(
      R"(^[ \t]*\(\s*(?:at\s+|with\s+|w\/\s*)?(average|avg|worst|best|least|max|maximum|highest|lowest|usual|rest|resting|activity|activities|active)\b[^()\n\d]{0,20}(?:\d{1,2}\s*(?:h|hrs?|hours?|d|days?|wks?|weeks?|mos?|months?)\b[^()\n\d]{0,8})?\))",
      Pattern::kCaseless);
  const std::string_view after = firstCodePoints(text.substr(end), 40);
  if (const auto b = kBracketed.search(after)) {
    return std::make_pair(qualifierNamed(b->group(1)), end + b->end());
  }
  const auto m = kAfter.search(firstCodePoints(after, 24));
  if (!m) return std::nullopt;
  const std::size_t g = m->has(1) ? 1 : m->has(2) ? 2 : 3;
  return std::make_pair(qualifierNamed(m->group(g)), end + m->end());
}

// An activity said right after a score that it comes with: "5/10 with walking", "8/10 going
// down stairs", "5 on the stairs", "6/10 typing".
bool activityAfterScore(std::string_view text, std::size_t end) {
  static const Pattern kActivityAfter(
      R"(^[ \t]+(?:(?:with|w\/|during|when)[ \t]*(?:(?:prolonged|long|heavy|fast)[ \t]+)?(?:walking|walks?|stairs|standing|lifting|running|bending|squatting|kneeling|climbing|reaching|activity|activities|adls?|exercise|exercises|ambulation|ambulating|movement|overhead|gripping|grip|grasping|typing|throwing|twisting|jumping|pushing|pulling|carrying|gardening|cleaning|hiking|playing|sports?|practice|training|working|work|use|using)\b|(?:going|walking|climbing|running)[ \t]+(?:up|down)[ \t]+(?:the[ \t]+)?(?:stairs|steps|hills?)\b|(?:on|with)[ \t]+(?:the[ \t]+)?(?:stairs|steps)\b|(?:walking|running|jogging|lifting|bending|squatting|kneeling|climbing|reaching|typing|gripping|throwing)\b))",
      Pattern::kCaseless);
  return kActivityAfter.test(firstCodePoints(text.substr(end), 40));
}

// A score out of ten followed by the thing it rates, which is not pain: "6/10 stiffness", "2/10
// on the fear avoidance scale", "10/10 compliance with HEP".
bool namesAnotherThingAfter(std::string_view text, std::size_t end) {
  static const Pattern kOtherThingAfter(
      R"(^\s*(?:difficulty|stiffness|tightness|weakness|swelling|effort|exertion|confidence|function\w*|fear|stability|instability|compliance|adherence|satisfaction|rpe|borg|(?:on|for)\s+(?:the\s+|her\s+|his\s+)?(?!(?:pain|nprs|nrs|numeric|vas)\b)[a-z -]{0,30}\b(?:scale|index|questionnaire|measure))\b)",
      Pattern::kCaseless);
  return kOtherThingAfter.test(firstCodePoints(text.substr(end), 48));
}

// An activity said just before a score, which the score comes with: "with walking it's about
// 5/10", "occasional ache after soccer practice 2/10", "on the stairs maybe a 6".
bool activityBeforeScore(std::string_view text, std::size_t start) {
  static const Pattern kActivityBefore(
      R"((?<!\d\s)(?<!\d)\b(?:with|w\/|during|on|after)\s+(?:(?:the|a|his|her|their)\s+)?(?:[a-z]+\s+)?(?:activity|activities|exercise|exertion|movement|use|stairs|steps|lifting|walking|walks|running|jogging|practice|games?|matches|training|workouts?|sports?|reaching|overhead|kneeling|squatting|bending|gardening|typing|gripping|throwing)\b[^\d.,;\n]{0,16}$)",
      Pattern::kCaseless);
  // What makes it worse, with its score: "worse deep breath (8/10)", "worse with stairs 7/10".
  static const Pattern kWorseBefore(
      R"(\bworse\s+(?:with\s+|w\/\s*|on\s+|when\s+|during\s+)?(?:[a-z]+\s+){0,2}[a-z]+\s*[:(]?\s*$)",
      Pattern::kCaseless);
  const std::string_view before = codePointsBefore(text, start, 60);
  return kActivityBefore.test(before) || kWorseBefore.test(before);
}

// A pain with its activity said between the pain word and the score: "pain with throwing is
// about 3/10", "pain w/ resisted wrist ext 4/10". The score is out of ten, and the activity's
// own score whatever else was scored with activity.
void painWithActivity(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kPainWith(
      R"(\bpain\s+(?:with|w\/|during|when|on)\s*((?:(?!(?:is|was|at|of|rated|about|around|maybe|an?|and|but|or|then)\b)[a-z][a-z'-]*\s+){1,3}?)(?:(?:(?:is|was|at|of|rated)\s+)?(?:(?:about|around|approximately|maybe|roughly)\s+)?(?:an?\s+)?(\d{1,2})\s*(?:\/\s*10|out of\s*10)\b|(?:is|was)\s+(?:(?:about|around|approximately|maybe|roughly|probably|like)\s+)?an?\s+(\d{1,2})(?=\s*(?:[,;)]|$|\b(?:and|but|now|today)\b))))",
      Pattern::kCaseless);
  static const Pattern kRestWords(R"(^(?:rest|resting|sitting|lying|sleeping)\b)",
                                  Pattern::kCaseless);
  // The circumstance and the scale named before a bare score, as a table's row or a form's field
  // names them: "Pain at rest (NPRS) 1", "Pain with grip/lift (NPRS): 4".
  static const Pattern kPainWithScale(
      R"(\bpain\s+(at\s+rest|resting|(?:with|w\/|during|when|on)\s+[a-z][a-z'\/-]*(?:\s+[a-z][a-z'\/-]*){0,2}?)\s*\(\s*(?:nprs|nrs|vas|0\s*(?:-|–|to)\s*10)\s*\)\s*[:=]?\s*(\d{1,2})(?:\s*\/\s*10\b)?(?![\d.\/%°º]|\s*(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|times|x|reps?|sets?|mm|cm)\b))",
      Pattern::kCaseless);
  static const Pattern kRestSaid(
      R"(^(?:at\s+rest|resting|(?:with|during|when|on)\s+(?:rest|resting|sitting|lying|sleeping)\b))",
      Pattern::kCaseless);
  plan.forEachMatch(kPainWithScale, kPainWord | kDigit, [&](const Match& m, std::size_t base) {
    const double score = toNumber(m.group(2));
    if (score > 10) return;
    Measurement pain = make(MeasurementKind::Pain, score);
    pain.qualifier = kRestSaid.test(m.group(1)) ? "at rest" : "with activity";
    acc.accept(std::move(pain), base + m.start(), base + m.end());
  });
  // Out of ten, or a bare score said as what the pain "is" ending its clause ("pain with overhead
  // reaching is a 5, at rest a 1").
  plan.forEachMatch(kPainWith, kPainWord | kDigit, [&](const Match& m, std::size_t base) {
    const double score = toNumber(m.has(2) ? m.group(2) : m.group(3));
    if (score > 10) return;
    Measurement pain = make(MeasurementKind::Pain, score);
    pain.qualifier = kRestWords.test(m.group(1)) ? "at rest" : "with activity";
    acc.accept(std::move(pain), base + m.start(), base + m.end());
  });
  // The score said before the pain word: "Reports 0/10 pain with ADLs", "3/10 knee pain at rest".
  static const Pattern kScoreThenPain(
      R"((?<![\d/.])(\d{1,2})\s*\/\s*10\s+(?:(?:low|lower|neck|back|knee|shoulder|hip|leg|arm|heel|foot|wrist|elbow|ankle)\s+){0,2}pain\b)",
      Pattern::kCaseless);
  static const Pattern kRestAfter(R"(^\s+(?:at\s+rest|resting|sitting|lying)\b)",
                                  Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatch(kScoreThenPain, kPainWord | kTenWord, [&](const Match& m, std::size_t base) {
    const double score = toNumber(m.group(1));
    if (score > 10) return;
    // After a motion the fraction is that motion's ("Shoulder flexion 8/10 pain").
    static const Pattern kMotionBefore("\\b(?:" + std::string(kMotionWords) + ")\\s*:?\\s*$",
                                       Pattern::kCaseless);
    if (kMotionBefore.test(codePointsBefore(text, base + m.start(), 24))) return;
    const std::size_t end = base + m.end();
    Measurement pain = make(MeasurementKind::Pain, score);
    pain.qualifier = kRestAfter.test(firstCodePoints(text.substr(end), 24)) ? "at rest"
                     : activityAfterScore(text, end)                        ? "with activity"
                                                                            : "current";
    acc.accept(std::move(pain), base + m.start(), end);
  });
}

// A score said of "it" once the pain is being talked about: "she says it's a 3 at rest and 5 on
// the stairs", "and it's a 4 now after we warmed him up", "After the adjustment she says it's a
// 3/10". Without "/10" the pain word stands earlier in the sentence; with it, a pain score was
// read earlier in the text or the pain word stands in the sentence. A person's own score ("he's a
// 6/10 himself") and a number that counts or measures are not read.
bool ratesAnotherSymptom(std::string_view text, std::size_t ratingStart);

void painSaidOfIt(Accepted& acc, const SearchPlan& plan) {
  static const std::string kIts =
      R"(\b(?:(?:it|that)(?:'s|’s|\s+is|\s+was|\s+gets|\s+got)|its(?=\s+(?:an?\s+\d|(?:now|today|still|down|up|back|only|at|about|around|maybe|probably|like)\s)))\s+(?:(?:now|today|still|down\s+to|up\s+to|back\s+to|only|at|about|around|maybe|probably|like)\s+)*)";
  static const std::string kOutOfTenSource =
      kIts + R"((?:an?\s+)?(\d{1,2})\s*(?:\/\s*10|out\s+of\s+10)\b)";
  static const Pattern kOutOfTen(kOutOfTenSource, Pattern::kCaseless);
  static const Pattern kOutOfTenAt("\\G(?:" + kOutOfTenSource + ")", Pattern::kCaseless);
  static const std::string kBareSource =
      kIts + R"(an?\s+(\d{1,2}))" +
      R"(\b(?!\s*(?:\/|%|°|º|\.\d|-|–|(?:or|to)\s+\d|out\s+of|(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|years?|yrs?|year|times|reps?|sets?|lbs?|pounds|kg|mg|feet|ft|foot|inch\w*|cm|degrees?|deg|miles?|blocks?|steps?|percent|point|on\s+the\s+(?:borg|rpe|scale\s+of))\b)))";
  static const Pattern kBare(kBareSource, Pattern::kCaseless);
  static const Pattern kBareAt("\\G(?:" + kBareSource + ")", Pattern::kCaseless);
  // A word of pain earlier in the sentence, as the search plan knows pain words.
  static const Pattern kPainWordBefore(R"(\b(?:pain|nprs|nrs|vas|lbp))", Pattern::kCaseless);
  static const Pattern kRestAfter(
      R"(^\s+(?:(?:when|while)\s+(?:(?:he|she|they|pt|patient)(?:'s|\s+is|\s+are|'re)?\s+)?)?(?:at\s+rest|resting|sitting|lying)\b)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  auto sentenceBefore = [&](std::size_t start) {
    std::size_t from = start;
    while (from > 0) {
      const char c = text[from - 1];
      if (c == ';' || c == '\n') break;
      if (c == '.' && !(from >= 2 && std::isdigit(static_cast<unsigned char>(text[from - 2])) &&
                        std::isdigit(static_cast<unsigned char>(text[from])))) {
        break;
      }
      --from;
    }
    return text.substr(from, start - from);
  };
  // Where the first pain score read so far ends: a score was read before an offset past it.
  std::size_t firstPainEnd = std::string_view::npos;
  for (const Measurement* p : acc.ofKind(MeasurementKind::Pain)) {
    firstPainEnd = std::min(firstPainEnd, p->end);
  }
  auto each = [&](const Match& m, std::size_t base, bool outOfTen) {
    const std::size_t start = base + m.start();
    std::size_t end = base + m.end();
    if (acc.overlaps(start, end)) return;
    const double score = toNumber(m.group(1));
    if (score > 10) return;
    const bool painSaid = kPainWordBefore.test(sentenceBefore(start));
    const bool scoredBefore = firstPainEnd <= start;
    if (!painSaid && !(outOfTen && scoredBefore)) return;
    if (ratesAnotherSymptom(text, start)) return;
    Measurement pain = make(MeasurementKind::Pain, score);
    pain.qualifier = "current";
    if (auto after = qualifierAfterScore(text, end)) {
      pain.qualifier = after->first;
      end = after->second;
    } else if (kRestAfter.test(firstCodePoints(text.substr(end), 40))) {
      pain.qualifier = "at rest";
    } else if (activityAfterScore(text, end) || activityBeforeScore(text, start)) {
      pain.qualifier = "with activity";
    }
    if (acc.accept(std::move(pain), base + m.groupStart(1), end)) {
      firstPainEnd = std::min(firstPainEnd, end);
    }
  };
  // "she rates it a 4", "he puts it at 3", "I'd call it a 5/10".
  static const Pattern kRatedIt(
      R"(\b(?:rates?|rated|rating|puts?|putting|gives?|giving|calls?|calling)\s+it\s+(?:(?:at|as|about|around|maybe|probably|like|now|today)\s+)*(?:an?\s+)?(\d{1,2})(\s*(?:\/\s*10|out\s+of\s+10)\b)?)" +
          std::string(
              R"(\b(?!\s*(?:%|°|º|\.\d|-|–|(?:or|to)\s+\d|(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|years?|yrs?|times|reps?|sets?|lbs?|pounds|kg|mg|feet|ft|cm|degrees?|deg|percent|point|on\s+the\s+(?:borg|rpe|scale\s+of))\b)))"),
      Pattern::kCaseless);
  plan.forEachMatch(kRatedIt, kRatesWord | kDigit,
                    [&](const Match& m, std::size_t base) { each(m, base, m.has(2)); });
  // Both begin at "it" or "that".
  plan.forEachMatchNear(kOutOfTen, kOutOfTenAt, kTenWord | kDigit, kItWord, 0,
                        [&](const Match& m, std::size_t base) { each(m, base, true); });
  plan.forEachMatchNear(kBare, kBareAt, kPainWord | kDigit, kItWord, 0,
                        [&](const Match& m, std::size_t base) { each(m, base, false); });
}

// A rating that names another symptom as the thing rated is no pain score: "Dizziness she rates
// 3/10", "nausea, rates it a 4/10". The symptom stands among the words of the rating's clause
// before it, with no pain word after it.
bool ratesAnotherSymptom(std::string_view text, std::size_t ratingStart) {
  static const Pattern kOtherSymptom(
      R"(\b(?:dizz(?:y|iness)|vertigo|light-?headed(?:ness)?|nause(?:a|ous)|fatigue|tired(?:ness)?|anxiety|anxious|numb(?:ness)?|tingl(?:ing|es?)|stiff(?:ness)?|tight(?:ness)?|weak(?:ness)?|itch(?:ing|iness)?|imbalance|unsteadiness|fear|confidence|sleep|mood|stress|effort|exertion|dyspnea|breathless(?:ness)?|shortness\s+of\s+breath|function(?:al|ing)?|compliance|adherence|satisfaction|quality|stability|difficulty|psfs|lefs|rpe|borg|swelling|spasms?|strength|power|mobility|flexibility|endurance|balance|control)\b(?![^.;:\n]*\b(?:pain|ache|aching|sore(?:ness)?|hurts?|nprs|nrs|vas)\b)[^.;:\n]*$)",
      Pattern::kCaseless);
  return kOtherSymptom.test(codePointsBefore(text, ratingStart, 40));
}

// The qualifier a word of a label names, or none: "now" and "today" are the current score.
std::optional<std::string> labelQualifier(std::string_view word) {
  std::string q = asciiLower(trimSpace(word));
  if (q == "now" || q == "today" || q == "current" || q == "currently") return "current";
  if (q == "rest" || q == "at rest" || q == "resting") return "at rest";
  if (q == "activity" || q == "with activity" || q == "active") return "with activity";
  q = qualifierNamed(q);
  if (q == "worst" || q == "best" || q == "average") return q;
  return std::nullopt;
}

// A label naming several scores, then the scores in its order: "Pain (worst/now): 8/10 / 3/10",
// "NPRS current/best/worst 4/10, 2/10, 7/10". Each score takes its own qualifier; when the
// counts differ no score is read, for none can be told from the others.
void painLabelledSeries(Accepted& acc, const SearchPlan& plan) {
  static const std::string kQualifier =
      R"((?:now|today|current(?:ly)?|worst|best|least|lowest|highest|max|average|avg|usual|at\s+rest|rest|resting|with\s+activity|activity))";
  static const Pattern kSeries(
      R"(\b(?:pain|nprs|nrs|vas)(?:\s+(?:level|score|scale|rating|intensity))?\s*(\(\s*)" +
          kQualifier + R"((?:\s*[\/,]\s*)" + kQualifier + R"()+\s*\)|)" + kQualifier +
          R"((?:\s*\/\s*)" + kQualifier +
          R"()+)\s*[:=-]?\s*((?:(?<![\d.])\d{1,2}(?![\d.])(?:\s*\/\s*10\b)?)(?:\s*(?:\/|,|;|\band\b)\s*\d{1,2}(?![\d.])(?:\s*\/\s*10\b)?)+)(?!\s*(?:[%°º]|\.\d|(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|times|x|reps?|sets?)\b)))",
      Pattern::kCaseless);
  static const Pattern kWord(kQualifier, Pattern::kCaseless);
  static const Pattern kScore(R"((\d{1,2})(?![\d.])(?:\s*\/\s*10\b)?)", Pattern::kCaseless);
  plan.forEachMatch(kSeries, kPainWord | kDigit, [&](const Match& m, std::size_t base) {
    std::vector<std::string> qualifiers;
    const std::string_view labels = m.group(1);
    for (std::size_t at = 0; at < labels.size();) {
      const auto w = kWord.search(labels, at);
      if (!w) break;
      const auto q = labelQualifier(w->group(0));
      if (!q) return;
      qualifiers.push_back(*q);
      at = w->end();
    }
    std::vector<std::pair<std::size_t, std::size_t>> scores;  // offsets in the match
    const std::string_view said = m.group(2);
    const std::size_t saidAt = m.groupStart(2) - m.start();
    for (std::size_t at = 0; at < said.size();) {
      const auto n = kScore.search(said, at);
      if (!n) break;
      scores.emplace_back(saidAt + n->start(), saidAt + n->end());
      at = n->end();
    }
    const std::size_t start = base + m.start();
    const std::size_t end = base + m.end();
    if (acc.overlaps(start, end)) return;
    if (qualifiers.size() != scores.size()) {
      acc.block(start, end);
      return;
    }
    const std::string_view matched = m.group(0);
    for (std::size_t i = 0; i < scores.size(); ++i) {
      const double score =
          toNumber(matched.substr(scores[i].first, scores[i].second - scores[i].first));
      if (score > 10) continue;
      Measurement pain = make(MeasurementKind::Pain, score);
      pain.qualifier = qualifiers[i];
      // The first score's words begin at the label.
      acc.accept(std::move(pain), i == 0 ? start : base + m.start() + scores[i].first,
                 base + m.start() + scores[i].second);
    }
  });
}

// The legend of a pain scale names its ends, not a score: "(0 = no pain, 10 = worst
// imaginable)", "on a scale of 0 to 10 where 10 is the worst pain". It is closed to every pass.
void painScaleLegends(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kLegend(
      R"(\b0\s*(?:=|-|–|:|is|being|means)\s*(?:no\s+pain|none|no)\b[^()\n;.\d]{0,24}?\b10\s*(?:=|-|–|:|is|being|means)\s*(?:the\s+)?(?:worst|most|max\w*|unbearable|severe|excruciating|extreme)\b[a-z ]{0,30}|\b(?:where|with|and)\s+10\s+(?:is|=|being|means)\s+(?:the\s+)?(?:worst|most|max\w*|unbearable|severe|excruciating|extreme)\b[a-z ]{0,30}|\b10\s*(?:=|-|–|:|is|being|means)\s*(?:the\s+)?(?:worst|most|max\w*)\s+(?:pain\s+)?(?:imaginable|possible|ever)\b)",
      Pattern::kCaseless);
  plan.forEachMatch(kLegend, kTenWord, [&](const Match& m, std::size_t base) {
    acc.block(base + m.start(), base + m.end());
  });
}

void painScores(Accepted& acc, const SearchPlan& plan) {
  painScaleLegends(acc, plan);
  painLabelledSeries(acc, plan);
  static const Pattern kScoreWord(R"(\b(?:pain|nprs|nrs|vas|lbp)\b)", Pattern::kCaseless);
  static const std::string kPainScoreSource =
      R"(\b(?:(current|worst|best|average|avg|at rest|with activity|rest|resting|activity)\s+)?(?:pain|nprs|nrs|vas|lbp)(?:'s|’s)?(?:\s+(?:level|score|scale|rating|intensity))?(?:\s+(?:in|at)\s+(?:the|her|his|their|my)\s+(?:(?:left|right|low|lower|upper|mid)\s+)?(?:)" +
      std::string(kRegionWords) +
      R"(|back|heel|foot|hand|arm|leg|ribs?|groin|buttock)\b)?(?:\s+at\s+rest(?=\s+(?:is|was)\b)|\s+(?:after|post)[\s-]+(?:the\s+)?(?:treatment|tx|session|adjustment|manipulation|manual(?:\s+therapy)?|mobili[sz]ations?|needling|taping|stretching)(?=\s+(?:is|was|today|now)\b))?\s*(?:\((current|worst|best|average)(?:,[^()\n\d.;]{0,30}(?:\d{1,2}\s*(?:hrs?|hours?|h|days?|d|wks?|weeks?|mos?|months?)\b[^()\n\d.;]{0,10})?)?\)|\(\s*(?:nprs|nrs|vas|numeric[a-z ]{0,24}|0\s*(?:-|–|to)\s*10)\s*\)|\((?![^()\n]*\b(?:ago|prior|previous\w*|initial\w*|ie|eval\w*|admission|goals?|targets?|expected)\b)(?!\s*(?:current|worst|best|average)\b)[^()\n;]{1,30}\)(?=\s*[:=]))?[\s:=,-]*(?:(?:right\s+now|at\s+present|this\s+(?:morning|afternoon|evening))\s+)?(?:(?:is|was|of|at|rated(?: at)?|today|current(?:ly)?|now|still|(?:(?:she|he|they|pt|patient)\s+)?(?:says|said|reports|reported|states|stated)(?:\s+(?:it'?s|it\s+is|it\s+was))?|i'?d\s+say|i\s+would\s+say)(?:\s*,\s*|\s*)){0,3}(?:(?:(?:has\s+|had\s+)?(?:gone|come|went|came)\s+)?(?:down|back)\s+to\s+)?(?:at\s+)?(?:"|“)?(?:(?:about|around|approximately|maybe|roughly)\s+)?(?:an?\s+)?(\d{1,2})(\s*\/\s*10|\s*out of\s*10)?\b)";
  static const Pattern kPainScore(kPainScoreSource, Pattern::kCaseless);
  static const Pattern kPainScoreAt("\\G(?:" + kPainScoreSource + ")", Pattern::kCaseless);
  static const Pattern kRates(
      R"(\b(?:rates?|rated|rating|puts?|putting|gives?|giving|calls?|calling)\s+(?:his|her|their|the|it|its)?\s*(?:pain)?\s*(?:at|as)?\s*(?:a\s+)?()()(\d{1,2})(\s*\/\s*10|\s*out of\s*10))",
      Pattern::kCaseless);
  static const std::string kQualifierOutOfTenSource =
      R"(\b(worst|best|least|average|avg)\b(?:[ \t]+(?!(?:pain|now|today|currently|presently|right|but|and|though|however|is|was|described|explained|characterized|way|part|thing|option|rpe|effort|exertion|borg|dyspnea|fatigue|confidence|sleep|stiffness|satisfaction|function|anxiety|mood|stress|energy|numbness|tingling)\b)[a-z][a-z']*){0,5}?(?:\s+(?:was|is|of|at))?[ \t:]*()(\d{1,2})(\s*\/\s*10)(?![ \t]+(?:worst|best|least|average|avg|on\s+average|at\s+(?:its\s+)?(?:worst|best))\b))";
  static const Pattern kQualifierOutOfTen(kQualifierOutOfTenSource, Pattern::kCaseless);
  static const Pattern kQualifierOutOfTenAt("\\G(?:" + kQualifierOutOfTenSource + ")",
                                            Pattern::kCaseless);
  // A qualifier after a score belongs to that score: "5/10 for average pain, 9/10 for worst
  // pain and 2/10 for least pain". On the score's own line: "Current pain" opening the next
  // line is that line's.
  static const Pattern kScoreForQualifiedPain(
      R"((?<![\d/])(\d{1,2})(\s*\/\s*10|\s*out of\s*10)[ \t]+(?:(?:for|of|as|is|being|at)\s+)?(?:(?:his|her|their|the|my)\s+)?(worst|best|least|lowest|highest|average|avg|usual|current)\s+pain\b)",
      Pattern::kCaseless);
  plan.forEachMatch(kScoreForQualifiedPain, kPainWord | kTenWord,
                    [&](const Match& m, std::size_t base) {
                      const double score = toNumber(m.group(1));
                      if (score > 10) return;
                      Measurement pain = make(MeasurementKind::Pain, score);
                      pain.qualifier = qualifierNamed(m.group(3));
                      acc.accept(std::move(pain), base + m.start(), base + m.end());
                    });
  // "rates her neck pain a 3 today": a rating of pain needs no "/10".
  static const Pattern kRatesPain(
      R"(\brates?\s+(?:his|her|their|the|its?)\s+(?:[a-z]+\s+){0,2}?pain\s+(?:at\s+|as\s+)?(?:an?\s+)?()()(\d{1,2})(\s*\/\s*10|\s*out of\s*10)?\b)",
      Pattern::kCaseless);
  // "Average pain over the week she puts at 2": a qualified pain, then the rating given to it.
  static const std::string kQualifiedPainRatedSource =
      R"(\b(worst|best|average|avg|usual)\s+pain\b[^.;\d]{0,40}?\b(?:puts?|rates?|rated|calls?|gives?)\s+(?:it\s+|that\s+)?(?:at\s+|as\s+)?(?:(?:about|around|maybe|roughly)\s+)?(?:an?\s+)?()(\d{1,2})(\s*\/\s*10|\s*out of\s*10)?\b)";
  static const Pattern kQualifiedPainRated(kQualifiedPainRatedSource, Pattern::kCaseless);
  static const Pattern kQualifiedPainRatedAt("\\G(?:" + kQualifiedPainRatedSource + ")",
                                             Pattern::kCaseless);
  const std::pair<const Pattern*, std::uint32_t> patterns[] = {
      {&kPainScore, kPainWord | kDigit},
      {&kRates, kRatesWord | kDigit},
      {&kRatesPain, kRatesWord | kPainWord | kDigit},
      {&kQualifiedPainRated, kQualifierWord | kPainWord | kDigit},
      {&kQualifierOutOfTen, kQualifierWord | kTenWord}};
  const std::string_view text = acc.text();
  for (const auto& [pattern, required] : patterns) {
    const bool isRates = pattern == &kRates;
    auto each = [&](const Match& m, std::size_t base) {
      const double score = toNumber(m.group(3));
      if (score > 10) return;
      if (isRates && ratesAnotherSymptom(text, base + m.start())) return;
      if (!m.has(4)) {
        if (startsScoreRange(text, base + m.groupEnd(3))) return;
        // "pain six, seven out of ten": two neighbouring scores said as one range.
        static const Pattern kNeighbour(R"(^\s*(?:,|or)\s*(\d{1,2})\s*(?:\/\s*10|out of 10)\b)",
                                        Pattern::kCaseless);
        if (const auto next =
                kNeighbour.search(firstCodePoints(text.substr(base + m.groupEnd(3)), 20))) {
          if (toNumber(next->group(1)) == score + 1) {
            acc.block(base + m.start(), base + m.groupEnd(3) + next->end());
            return;
          }
        }
        if (!kScoreWord.test(m.group(0))) return;
        // Without "/10" the number must stand on the pain word's line and belong to no order.
        if (m.group(0).find('\n') != std::string_view::npos) return;
        if (isOrderedFor(text, base + m.start(), base + m.end())) return;
      }
      Measurement pain = make(MeasurementKind::Pain, score);
      pain.qualifier = painQualifier(m);
      std::size_t end = base + m.end();
      if (m.has(4) && pain.qualifier == "current") {
        // A score followed by an activity it comes with: "pain 5/10 with walking".
        if (auto after = qualifierAfterScore(text, end)) {
          pain.qualifier = after->first;
          end = after->second;
        } else if (activityAfterScore(text, end)) {
          pain.qualifier = "with activity";
        }
      }
      // "on average her pain is about a 3/10": the qualifier said just before the pain word.
      if (pain.qualifier == "current") {
        static const Pattern kQualifierJustBefore(
            R"(\b(?:on\s+(average|avg)|at\s+(?:its\s+)?(worst|best))\b[,\s]+(?:(?:his|her|their|the|my)\s+)?$)",
            Pattern::kCaseless);
        if (const auto q =
                kQualifierJustBefore.search(codePointsBefore(text, base + m.start(), 32))) {
          pain.qualifier = qualifierNamed(q->has(1) ? q->group(1) : q->group(2));
        }
      }
      acc.accept(std::move(pain), base + m.start(), end);
    };
    if (pattern == &kPainScore) {
      // A score's words begin at its pain word, or at a qualifier of up to two words before it.
      plan.forEachMatchNear(kPainScore, kPainScoreAt, required, {{kPainWord, 2, true}}, each);
    } else if (pattern == &kQualifiedPainRated) {
      // These begin at the qualifier right before the pain word.
      plan.forEachMatchNear(kQualifiedPainRated, kQualifiedPainRatedAt, required,
                            {{kPainWord, 1, true}}, each);
    } else if (pattern == &kQualifierOutOfTen) {
      plan.forEachMatchNear(kQualifierOutOfTen, kQualifierOutOfTenAt, required, kQualifierWord, 0,
                            each);
    } else {
      plan.forEachMatch(*pattern, required, each);
    }
  }
}

// The position of the first of the words in the (lower-cased) text, or npos.
std::size_t firstOf(std::string_view lowerText, std::initializer_list<std::string_view> words) {
  std::size_t first = std::string_view::npos;
  for (std::string_view word : words) first = std::min(first, lowerText.find(word));
  return first;
}

// A pain score was accepted before `offset` in the same sentence.
bool painScoreEarlierInSentence(const Accepted& acc, std::size_t offset) {
  return acc.painScoreInSentenceBefore(offset);
}

void painByQualifier(Accepted& acc, const SearchPlan& plan) {
  static const std::string kQualifierNumberSource =
      R"(\b(worst|best|average|at best|at worst)\b(?:\s+(?:at|in|on|during|after|this|last|the|past|night|nights|morning|mornings|evening|evenings|week|day|end|of|sometimes|usually|typically|generally|probably)){0,4}?(?:\s+it)?(?:\s+(?:was|is|of|at|been|gets|goes|got|went|reaches|reached)){0,2}(?:\s+(?:up\s+)?to)?(?:,?\s+(?:about|around|approximately|maybe|roughly|like|probably))?(?:\s+an?\b)?\s*(\d{1,2})\b(?!\s*(?:\/\s*5|°|%|(?:degrees?|deg|minutes?|mins?|weeks?|wks?|days?|times|x|hours?|hrs?|years?|yrs?|months?|mos?|nights?|feet|ft|lbs?|kg|reps?|sets?|blocks?|miles?|steps?|doses?|tabs?|tablets?|pills?|caps?|capsules?|mg|mcg|ml|refills?|visits?|sessions?)\b)))";
  static const Pattern kQualifierNumber(kQualifierNumberSource, Pattern::kCaseless);
  static const Pattern kQualifierNumberAt("\\G(?:" + kQualifierNumberSource + ")",
                                          Pattern::kCaseless);
  const std::string_view text = acc.text();
  // A match begins at its qualifier, or at the word before it ("at best").
  plan.forEachMatchNear(kQualifierNumber, kQualifierNumberAt, kQualifierWord | kDigit,
                        kQualifierWord, 1, [&](const Match& m, std::size_t base) {
                          const std::size_t start = base + m.start();
                          if (acc.overlaps(start, base + m.end())) return;
                          const std::string window = asciiLower(codePointsBefore(text, start, 80));
                          const std::size_t cue = firstOf(window, {"pain", "/10", "nprs", "vas"});
                          // The cue is said before the qualifier in the same sentence, or a pain
                          // score was read earlier in it.
                          const bool cueInSentence =
                              cue != std::string::npos &&
                              window.find_first_of(".;\n", cue) == std::string::npos;
                          if (!cueInSentence && !painScoreEarlierInSentence(acc, start)) return;
                          const double score = toNumber(m.group(2));
                          if (score > 10) return;
                          std::string qualifier = asciiLower(m.group(1));
                          if (startsWith(qualifier, "at ")) qualifier.erase(0, 3);
                          Measurement pain = make(MeasurementKind::Pain, score);
                          pain.qualifier = qualifier;
                          acc.accept(std::move(pain), start, base + m.end());
                        });
  // A qualified score given as a rating, with no pain word: "Average over the week she'd put at
  // 4", "worst, he rates it a 7/10". A rating of another symptom is not read.
  static const Pattern kQualifierRated(
      R"(\b(worst|best|average|avg|usual)\b(?:[ \t,]+(?!(?:pain|and|but|or)\b)[a-z][a-z']*){0,6}?[ \t,]+(?:puts?|rates?|rated|calls?|gives?)\s+(?:it\s+|that\s+)?(?:at\s+|as\s+)?(?:(?:about|around|maybe|roughly)\s+)?(?:an?\s+)?(\d{1,2})(\s*\/\s*10|\s*out of\s*10)?\b(?!\s*(?:\/|%|°|º|\.\d|-|(?:or|to)\s+\d|(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|years?|times|x|reps?|sets?|lbs?|pounds|kg|mg|feet|ft|miles?|blocks?|steps?|degrees?|deg|percent|point)\b)))",
      Pattern::kCaseless);
  plan.forEachMatch(kQualifierRated, kQualifierWord | kRatesWord | kDigit,
                    [&](const Match& m, std::size_t base) {
                      const std::size_t start = base + m.start();
                      const std::size_t end = base + m.end();
                      if (acc.overlaps(start, end)) return;
                      const double score = toNumber(m.group(2));
                      if (score > 10 || ratesAnotherSymptom(text, base + m.groupStart(2))) return;
                      Measurement pain = make(MeasurementKind::Pain, score);
                      pain.qualifier = qualifierNamed(m.group(1));
                      acc.accept(std::move(pain), start, end);
                    });
}

// A qualifier said earlier in the sentence than its score, with no other number between them:
// "Worst with first steps in the AM (8/10)", "neck pain worst at end of day, 5/10", "at night
// it's the worst, about a 7". `before` is the text before the score.
std::optional<std::string> qualifierEarlierInSentence(std::string_view before) {
  static const Pattern kQualifier(
      R"(\b(worst|best|least|average|avg)\b(?!\s+(?:described|explained|characterized|way|part|thing|option|response|results?|case|of\s+all)\b)(?!.*(?:\d|\b(?:worst|best|least|average|avg|now|today|currently|presently)\b)))",
      Pattern::kCaseless);
  const std::size_t stop = before.find_last_of(".;\n");
  if (stop != std::string_view::npos) before.remove_prefix(stop + 1);
  const auto m = kQualifier.search(before);
  if (!m) return std::nullopt;
  return qualifierNamed(m->group(1));
}

// A pain that changed from one score to another, as two scores: "pain went from a 6 down to a
// 4", "pain has come down from 7/10 to 3/10 since IE" (where the first is dated to then and
// dropped with the other values of an earlier visit).
void painChangedTo(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kChanged(
      R"(\b(?:pain|nprs|nrs|vas|lbp)\s+(?:(?:has|had)\s+)?(?:went|gone|dropped|decreased|improved|came|come|fell|reduced|eased|settled|changed|increased|rose|got|gotten)\s+(?:(?:down|up|back)\s+)?from\s+(?:an?\s+)?(\d{1,2})(?:\s*\/\s*10|\s*out\s+of\s+10)?\s+(?:(?:down|up|back)\s+)?to\s+(?:(?:about|around|maybe|roughly|like|an?)\s+)*(\d{1,2})(\s*\/\s*10\b|\s*out\s+of\s+10\b)?(?!\s*(?:[%°º\/-]|\.\d|(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|times|reps?|sets?|degrees?|deg|percent)\b)))",
      Pattern::kCaseless);
  plan.forEachMatch(kChanged, kPainWord | kDigit, [&](const Match& m, std::size_t base) {
    const double before = toNumber(m.group(1));
    const double now = toNumber(m.group(2));
    if (before > 10 || now > 10) return;
    const std::size_t start = base + m.start();
    const std::size_t end = base + m.end();
    if (acc.overlaps(start, end)) return;
    Measurement from = make(MeasurementKind::Pain, before);
    from.qualifier = "current";
    acc.accept(std::move(from), start, base + m.groupEnd(1));
    Measurement to = make(MeasurementKind::Pain, now);
    to.qualifier = "current";
    acc.accept(std::move(to), base + m.groupStart(2), end);
  });
}

// The highest a pain reaches is its worst, never its score of now: "it gets up to 8/10", "pain
// can reach 9/10 at night", "peaks at 7", "pain up to 6/10 with stairs" (with activity when the
// activity is said after it). A rise over time ("increased to 6/10") is today's score and is not
// read here. A score without "/10" needs a pain score before it in its sentence and the end of
// its clause or a word of circumstance after it.
void painPeaks(Accepted& acc, const SearchPlan& plan) {
  static const std::string kPeakSource =
      R"((?:\b(?:gets?|getting|goes|going|can\s+(?:get|go)|will\s+(?:get|go)|may\s+(?:get|go)|flares?(?:\s+up)?|flaring(?:\s+up)?|spikes?|spiking|climbs?|climbing|shoots?|shooting)\s+(?:up\s+)?to|\b(?:can\s+)?reach(?:es|ing)?|\bpeak(?:s|ing)?(?:\s+at)?|\bmax(?:es)?\s+out\s+at|\bas\s+(?:high|bad)\s+as|(?:\bpain\b|,)\s*up\s+to)\s+(?:(?:about|around|approximately|maybe|roughly|like|an?)\s+)*(?<![\w.])(\d{1,2})(?![\d.])(\s*\/\s*10\b|\s*out\s+of\s*10\b)?)";
  static const Pattern kPeak(kPeakSource, Pattern::kCaseless);
  static const Pattern kPeakAt("\\G(?:" + kPeakSource + ")", Pattern::kCaseless);
  static const Pattern kPainCue(R"(\b(?:pain\w*|hurts?|aches?|achy|sore\w*|lbp|nprs|nrs|vas)\b)",
                                Pattern::kCaseless);
  static const Pattern kLeastBefore(R"(\b(?:best|least|lowest)\b)", Pattern::kCaseless);
  static const Pattern kClauseGoesOn(
      R"(^(?:\s*$|\s*[,;.)]|\s+(?:with|w\/|when|while|at|by|in|on|during|after|going|walking|doing|if|before|and|but)\b))",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  // A match begins at a word of reaching, at the word before it ("can get", "pain up") or at
  // the comma before "up".
  plan.forEachMatchNear(
      kPeak, kPeakAt, kDigit | kPeakWord, {{kPeakWord, 1, false, true}},
      [&](const Match& m, std::size_t base) {
        const std::size_t start = base + m.start();
        const std::size_t scoreEnd = base + m.groupEnd(1);
        std::size_t end = base + m.end();
        if (acc.overlaps(start, end)) return;
        const double score = toNumber(m.group(1));
        if (score > 10) return;
        std::string_view before = codePointsBefore(text, start, 80);
        if (const std::size_t stop = before.find_last_of(".;\n"); stop != std::string_view::npos) {
          before.remove_prefix(stop + 1);
        }
        // "at best it gets to 2/10" is read with its own qualifier.
        if (kLeastBefore.test(lastCodePoints(before, 24))) return;
        const bool scoreBefore = painScoreEarlierInSentence(acc, start);
        if (!scoreBefore && !kPainCue.test(before) && !kPainCue.test(m.group(0))) return;
        // "her knee pain goes up to 6 with stairs": the pain word right before its verb.
        static const Pattern kPainJustBefore(
            R"(\b(?:pain|lbp|ache|soreness)\s+(?:(?:usually|sometimes|often|still|now|can|will)\s+)?$)",
            Pattern::kCaseless);
        const bool painJustBefore = kPainJustBefore.test(lastCodePoints(before, 32));
        if (!m.has(2)) {
          if ((!scoreBefore && !painJustBefore) || unitWordAfter(text, scoreEnd)) return;
          static const Pattern kOtherMeasure(R"(^\s*(?:°|º|˚|%|\/))", Pattern::kCaseless);
          if (kOtherMeasure.test(firstCodePoints(text.substr(scoreEnd), 8))) return;
          // "can get up to 7 or 8": estimates of the worst, and still no score of now.
          if (!kClauseGoesOn.test(firstCodePoints(text.substr(scoreEnd), 16))) {
            acc.block(base + m.groupStart(1), scoreEnd);
            return;
          }
        }
        std::string qualifier = activityAfterScore(text, end) ? "with activity" : "worst";
        if (acc.hasPainQualifier(qualifier)) {
          // Another score holds that qualifier; this one is still no score of now.
          acc.block(base + m.groupStart(1), end);
          return;
        }
        Measurement pain = make(MeasurementKind::Pain, score);
        pain.qualifier = std::move(qualifier);
        acc.accept(std::move(pain), base + m.groupStart(1), end);
      });
}

void painOutOfTenNearPainWord(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kOutOfTen(R"((?<![\d/])(\d{1,2})\s*\/\s*10\b)", Pattern::kCaseless);
  const std::string_view text = acc.text();
  static const Pattern kRangeBefore(R"((?<![\d/.])\d{1,2}\s*(?:-|–|to)\s*$)", Pattern::kCaseless);
  plan.forEachMatch(kOutOfTen, kTenWord, [&](const Match& m, std::size_t base) {
    const std::size_t start = base + m.start();
    if (acc.overlaps(start, base + m.end())) return;
    // The end of a range ("2-6/10") is no score of its own.
    if (kRangeBefore.test(codePointsBefore(text, start, 12))) {
      acc.notePainRange(base + m.end());
      return;
    }
    const std::string_view windowView = codePointsBefore(text, start, 60);
    const std::string window = asciiLower(windowView);
    // A score out of ten said near a word of pain, after a pain score in its sentence, or right
    // after the part that hurts ("Neck 4/10 avg this wk").
    // The part may be said with its verb: "the elbow was a 2/10 during", "the mid back is about
    // a 5/10".
    static const Pattern kRegionRightBefore(
        "\\b(?:" + std::string(kRegionWords) +
            "|back|heel|foot|hand|thumb|arm|leg|buttock|groin|ribs?|jaw|head|incision"
            ")(?:'s|’s)?\\s*:?\\s*(?:(?:is|was|felt|feels)\\s+)?(?:(?:(?:about|around|maybe)\\s+)?("
            "?:an?\\s+))?$",
        Pattern::kCaseless);
    // Or a part that hurts named earlier in the sentence, and the score said as what something
    // "is" or "feels": "the heel is a lot better, the first few steps are maybe a 3/10 now".
    // A rating of another symptom, of function or of effort is not read.
    static const Pattern kPartInSentence(
        "\\b(?:" + std::string(kRegionWords) +
            "|back|heel|foot|feet|hand|thumb|arm|leg|buttock|groin|ribs?|jaw|head|incision"
            ")\\b[^.;\\n]*\\b(?:is|are|was|were|feels?|felt|it's|that's)\\s+(?:(?:about|around|"
            "maybe|probably|roughly|like|only|still|now|at)\\s+)*an?\\s+$",
        Pattern::kCaseless);
    // Or the part said right after the score: "about a 4/10 in the knee today".
    static const Pattern kPartAfter(
        "^\\s*(?:in|at)\\s+(?:the|her|his|their|my)\\s+(?:(?:left|right|low|lower|upper|mid)\\s+)?("
        "?:" +
            std::string(kRegionWords) + "|back|heel|foot|hand|arm|leg|ribs?|groin|buttock)\\b",
        Pattern::kCaseless);
    // Read for the part alone, the score must not name another thing after it: "the back is a
    // 6/10 stiffness", "her knee is a 2/10 on the fear avoidance scale".
    if (firstOf(window, {"pain", "hurt", "ache", "aching", "achy", "sore", "lbp", "nprs",
                         "discomfort"}) == std::string::npos &&
        !painScoreEarlierInSentence(acc, start) &&
        !((kRegionRightBefore.test(windowView) ||
           kPartInSentence.test(codePointsBefore(text, start, 120)) ||
           kPartAfter.test(firstCodePoints(text.substr(base + m.end()), 40))) &&
          !ratesAnotherSymptom(text, start) && !namesAnotherThingAfter(text, base + m.end()))) {
      return;
    }
    std::size_t end = base + m.end();
    std::string qualifier = "current";
    if (auto after = qualifierAfterScore(text, end)) {
      qualifier = after->first;
      end = after->second;
    } else if (auto before = qualifierEarlierInSentence(windowView)) {
      qualifier = *before;
    } else if (activityAfterScore(text, end) || activityBeforeScore(text, start)) {
      qualifier = "with activity";
    }
    // A score the pain changed to is a score of its own: "eases to 3/10 after about 10 min of
    // walking, builds again to 6/10 by the end of his route".
    static const Pattern kChangedTo(
        R"(\b(?:down|back|builds?|built|eases|eased|easing|drops|dropped|decreases|decreased|improves|improved|settles|settled|comes|came)(?:\s+(?:again|back|down))*\s+to\s+(?:(?:about|around)\s+)?(?:an?\s+)?$)",
        Pattern::kCaseless);
    // So is a score said in place of one taken back: "5/10, no wait, she said 4, 4/10" (the
    // score taken back is dropped with the others taken back).
    static const Pattern kAfterTakeBack(std::string(kCorrectionWords) + "[^.;\\n]{0,30}$",
                                        Pattern::kCaseless);
    if (acc.hasPainQualifier(qualifier) && !kChangedTo.test(windowView) &&
        !kAfterTakeBack.test(windowView)) {
      return;
    }
    // "Norco 5/10 mg" is a dose.
    static const Pattern kDoseUnit(R"(^\s*(?:mg|mcg|ml)\b)", Pattern::kCaseless);
    if (kDoseUnit.test(firstCodePoints(text.substr(base + m.end()), 8))) return;
    Measurement pain = make(MeasurementKind::Pain, toNumber(m.group(1)));
    pain.qualifier = qualifier;
    acc.accept(std::move(pain), start, end);
  });
}

// Scores said after a pain score without the word pain again: "pain is 2/10 sitting and about
// 6 with walking", "pain 7/10 → 3/10 after treatment", "4/10 at rest, 7/10 with stairs". A
// further score follows a comma, "and", "but", "then", "to" or an arrow, and is itself followed
// by the end of the clause, "/10" or a word of circumstance (never a unit, a count or a grade).
// The words that may stand between a further pain score and the word that leads to it ("and it
// goes up to 6").
constexpr std::string_view kWordsLeadingToScore =
    "it|it's|its|is|was|goes|gets|got|went|comes|came|rises|rose|drops|dropped|increases|"
    "increased|decreases|decreased|improves|improved|up|down|to|about|around|approximately|"
    "approx|maybe|like|roughly|only|just|at|a|an|now|today|then|and|rest|resting|with|during|"
    "activity|activities|exercise|exertion|movement|use|stairs|lifting|walking";

// True when the text before the first digit of `rest` may lead to a further score as
// painContinuations reads one: words, then a comma, "and", "but", "then", "to" or an arrow, then
// words of kWordsLeadingToScore, with no word byte or "." right before the digit. A test of its
// last words that holds for every text that pattern matches; one with a character outside ASCII
// before the digit is always tried.
bool mayLeadToFurtherScore(std::string_view rest) {
  auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const std::size_t digit = rest.find_first_of("0123456789");
  if (digit == std::string_view::npos || digit == 0) return false;
  std::string_view before = rest.substr(0, digit);
  if (isWordByte(before.back()) || before.back() == '.') return false;
  for (const char c : before) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    if (!std::isalpha(static_cast<unsigned char>(c)) &&
        !std::isspace(static_cast<unsigned char>(c)) &&
        std::string_view(",()'->=").find(c) == std::string_view::npos) {
      return false;
    }
  }
  // The word `word` ends the text, with no word byte before it.
  auto endsWithWord = [&](std::string_view word) {
    if (before.size() < word.size()) return false;
    const std::size_t at = before.size() - word.size();
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (std::tolower(static_cast<unsigned char>(before[at + k])) != word[k]) return false;
    }
    return at == 0 || !isWordByte(before[at - 1]);
  };
  // Back over the linking words, looking for the word that leads to the score.
  for (;;) {
    while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) {
      before.remove_suffix(1);
    }
    if (before.empty()) return false;
    if (before.back() == ',' || before.ends_with("->") || before.ends_with("=>")) return true;
    for (std::string_view leading : {"and", "but", "then", "to"}) {
      if (endsWithWord(leading)) return true;
    }
    bool linked = false;
    for (std::size_t at = 0; at < kWordsLeadingToScore.size() && !linked;) {
      std::size_t bar = kWordsLeadingToScore.find('|', at);
      if (bar == std::string_view::npos) bar = kWordsLeadingToScore.size();
      const std::string_view word = kWordsLeadingToScore.substr(at, bar - at);
      if (endsWithWord(word)) {
        before.remove_suffix(word.size());
        linked = true;
      }
      at = bar + 1;
    }
    if (!linked) return false;
  }
}

void painContinuations(Accepted& acc) {
  static const Pattern kNext(
      R"(^(?:[\s,(]*\b[a-z']+\b\)?){0,6}?\s*(?:,|\band\b|\bbut\b|\bthen\b|→|->|=>|\bto\b)(?:\s*\b(?:)" +
          std::string(kWordsLeadingToScore) +
          R"()\b)*\s*(?<![\w.])(\d{1,2})(\s*\/\s*10\b|\s*out of\s*10\b)?)",
      Pattern::kCaseless);
  static const Pattern kCircumstance(
      R"(^(?:\s*$|\s*[,)]|\s+w\/|\s+(?:with|when|while|at|after|afterwards?|by|in|on|during|sitting|standing|walking|lying|resting|today|now|currently|this|first|and|but|or|then|most|overall|if|before|from)\b))",
      Pattern::kCaseless);
  static const Pattern kDoseUnit(R"(^\s*(?:mg|mcg|ml)\b)", Pattern::kCaseless);
  static const Pattern kRest(
      R"(^\s+(?:(?:when|while)\s+(?:(?:he|she|they|pt|patient)(?:'s|\s+is|\s+are|'re)?\s+)?)?(?:at rest|resting|sitting|lying)\b)",
      Pattern::kCaseless);
  static const Pattern kActivity(R"(^\s+(?:with\s+|w\/\s*|when\s+|while\s+|during\s+)\w)",
                                 Pattern::kCaseless);
  // "..., at rest 0": the circumstance said before the further score.
  static const Pattern kRestJustBefore(
      R"(\b(?:at\s+rest|resting)\s*(?:(?:is|was|of|about|around|maybe|probably|roughly|like|an?)\s+)*$)",
      Pattern::kCaseless);
  // "..., with activity roughly a 6": the activity said before the further score.
  static const Pattern kActivityJustBefore(
      R"(\b(?:with|during)\s+(?:activity|activities|exercise|exertion|movement|use|stairs|lifting|walking)\b[^\d]*$)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  std::vector<std::size_t> ends;
  for (const Measurement* m : acc.ofKind(MeasurementKind::Pain)) ends.push_back(m->end);
  // A range of scores is no score, but what follows it may be: "Pain is 3 to 4/10 walking, at
  // rest maybe a 1".
  for (const std::size_t rangeEnd : acc.painRangeEnds()) ends.push_back(rangeEnd);
  while (!ends.empty()) {
    const std::size_t from = ends.back();
    ends.pop_back();
    const std::string_view rest = clauseAfter(text, from, 80);
    // Every further score holds a digit, and the words before it end as they may.
    if (!mayLeadToFurtherScore(rest)) continue;
    const auto m = kNext.search(rest);
    if (!m) continue;
    const double score = toNumber(m->group(1));
    if (score > 10) continue;
    const std::string_view after = rest.substr(m->end());
    if (m->has(2) ? kDoseUnit.test(after) : !kCircumstance.test(after)) continue;
    // A score said as it was after one said as now is of an earlier time: "2/10 today, was 4".
    static const Pattern kNowThenWas(
        R"(\b(?:today|now|currently|presently|this\s+(?:visit|session))\b.*\b(?:was|were|used\s+to\s+be|had\s+been)\b)",
        Pattern::kCaseless);
    if (kNowThenWas.test(std::string(codePointsBefore(text, from, 24)) +
                         std::string(rest.substr(0, m->groupStart(1))))) {
      acc.block(from + m->groupStart(1), from + m->end());
      continue;
    }
    Measurement pain = make(MeasurementKind::Pain, score);
    const std::size_t start = from + m->groupStart(1);
    std::size_t end = from + m->end();
    if (auto q = qualifierAfterScore(text, end)) {
      pain.qualifier = q->first;
      end = q->second;
    } else if (auto said = qualifierEarlierInSentence(rest.substr(0, m->groupStart(1)))) {
      pain.qualifier = *said;
    } else if (kRest.test(after) || kRestJustBefore.test(rest.substr(0, m->groupStart(1)))) {
      pain.qualifier = "at rest";
    } else if (kActivity.test(after) || activityAfterScore(text, end) ||
               kActivityJustBefore.test(rest.substr(0, m->groupStart(1)))) {
      pain.qualifier = "with activity";
    } else {
      pain.qualifier = "current";
    }
    if (acc.accept(std::move(pain), start, end)) ends.push_back(end);
  }
  // A score out of ten opening the next part of the sentence after ";": "NPRS 2/10 at start of
  // testing; 5/10 at end of day 1", "Pain: 5/10 bilat knees, aching; 2/10 after ther ex".
  static const Pattern kAfterSemicolon(R"(^\s*(\d{1,2})\s*\/\s*10\b(?!\s*(?:mg|mcg|ml)\b))",
                                       Pattern::kCaseless);
  std::vector<std::size_t> seeds;
  for (const Measurement* m : acc.ofKind(MeasurementKind::Pain)) seeds.push_back(m->end);
  for (const std::size_t from : seeds) {
    const std::string_view rest = clauseAfter(text, from, 80);
    const std::size_t stop = from + rest.size();
    if (stop >= text.size() || text[stop] != ';') continue;
    const auto m = kAfterSemicolon.search(firstCodePoints(text.substr(stop + 1), 16));
    if (!m) continue;
    const double score = toNumber(m->group(1));
    if (score > 10 || namesAnotherThingAfter(text, stop + 1 + m->end())) continue;
    const std::size_t start = stop + 1 + m->groupStart(1);
    std::size_t end = stop + 1 + m->end();
    Measurement pain = make(MeasurementKind::Pain, score);
    pain.qualifier = "current";
    if (auto q = qualifierAfterScore(text, end)) {
      pain.qualifier = q->first;
      end = q->second;
    } else if (kRest.test(firstCodePoints(text.substr(end), 40))) {
      pain.qualifier = "at rest";
    } else if (activityAfterScore(text, end)) {
      pain.qualifier = "with activity";
    }
    acc.accept(std::move(pain), start, end);
  }
}

// ---------------------------------------------------------------------------------------------
// Vital signs taken again

// A saturation or temperature taken again, said after the first without its name: "sats
// dropped to 91% and came back to 95", "Temperature was 99.1 at the surgeon's office last week,
// today it's 98.4". A saturation needs its percent sign or a word of change before it; a
// temperature a word of now ("today", "now", "on recheck") and the first one's scale.
void saturationAndTemperatureTakenAgain(Accepted& acc) {
  static const Pattern kAgainSpo2(
      R"(^[^\d.;]{0,30}?(?:,|\band\b|\bthen\b|\bbut\b)\s*((?:(?:it\s+)?(?:came|went|got|recovered|returned|rose|increased|improved|dropped|fell|dipped|decreased|back|up|down|to|at|about|around|was|is|now)\s+){0,4})(\d{2,3})(?!\d|\.\d)(\s*%)?(?!\s*(?:°|º|deg|degrees|min\w*|sec\w*|x\b|reps?\b|times\b|\/)))",
      Pattern::kCaseless);
  static const Pattern kChange(
      R"(\b(?:came|went|got|recovered|returned|rose|increased|improved|dropped|fell|dipped|decreased)\b)",
      Pattern::kCaseless);
  static const Pattern kAgainTemp(
      R"(^[^\d;]{0,60}?(?:,|\band\b|\bbut\b|\bthen\b)\s*(?:(?:it'?s|it\s+is|it\s+was|is|was)\s+)?(?:(?:i|we|she|he|they)\s+)?(?:today|now|currently|this\s+(?:morning|afternoon|visit)|in\s+(?:the\s+)?clinic|on\s+arrival|on\s+recheck|recheck(?:ed)?|re-?took\s+it|retaken|repeat(?:ed)?|later|got|measured|recorded)\b(?:\s+(?:it\s+)?(?:at\s+\d{1,2}(?::\d{2})?(?:\s*(?:am|pm|o'?clock))?(?![\d.:])|later|again|after\s+(?:an?\s+)?(?:hour|while|rest|fluids))\b)?[\s,:]*(?:and\s+)?(?:(?:it'?s|it\s+is|it\s+was|is|was|at|of|down\s+to|up\s+to|back\s+to)\s+)*(\d{2,3}(?:\.\d)?)(?!\d|\.\d)(\s*(?:[°º]\s*[cf]\b|degrees\s+[cf]\w*|degrees\b|[°º]|f\b|c\b))?(?!\s*(?:%|\/|x\b|min\w*|sec\w*|bpm\b)))",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  for (const Measurement* spo2 : acc.ofKind(MeasurementKind::Spo2)) {
    const std::string_view rest = clauseAfter(text, spo2->end, 60);
    const auto m = kAgainSpo2.search(rest);
    if (!m) continue;
    const double value = toNumber(m->group(2));
    if (value < 70 || value > 100) continue;
    if (!m->has(3) && !kChange.test(m->group(1))) continue;
    acc.accept(make(MeasurementKind::Spo2, value), spo2->end + m->groupStart(2),
               spo2->end + m->end());
  }
  for (const Measurement* temp : acc.ofKind(MeasurementKind::Temp)) {
    const std::string_view rest = clauseAfter(text, temp->end, 80);
    const auto m = kAgainTemp.search(rest);
    if (!m) continue;
    const double value = toNumber(m->group(1));
    const std::string said = m->has(2) ? asciiLower(trimSpace(m->group(2))) : std::string();
    const bool celsius = said.find('c') != std::string::npos ||
                         (said.find('f') == std::string::npos && temp->unit == "°C");
    if (celsius ? value < 32 || value > 42.2 : value < 90 || value > 108) continue;
    acc.accept(make(MeasurementKind::Temp, value, celsius ? "°C" : temp->unit),
               temp->end + m->groupStart(1), temp->end + m->end());
  }
}

// A blood pressure or heart rate taken again, said right after the first without its name:
// "BP sitting 118/72, standing 114/70", "HR 78 pre, 104 post", "heart rate at rest 68, after the
// walk 94". A heart rate needs a word of circumstance before or after it, or its unit.
void vitalsTakenAgain(Accepted& acc) {
  static const Pattern kAgainBp(
      R"(^(?:[^\d.;]{0,24}?\b(?:heart\s+rate|pulse|hr)\b[^\d.;]{0,8}\d{2,3}(?:\s*bpm)?\)?)?(?:\s+[a-z]+){0,2}\s*(?:,\s*(?:and|then)\b|,|\band\b|\bthen\b|→|->|=>)\s*(?:[a-z']+\s+){0,3}(?:\d{1,2}\s*(?:min|mins|minutes)\s+)?(?<![\w.])(\d{2,3})\s*\/\s*(\d{2,3})\b(\s*mm\s*hg)?)",
      Pattern::kCaseless);
  static const Pattern kAgainHr(
      R"(^(?:\s+[a-z]+){0,2}\s*(?:,|\band\b|\bthen\b)\s*((?:[a-z]+\s+){0,3})(?<![\w.])(\d{2,3})\b(\s*bpm\b)?(?!\s*(?:target|goal|max\w*|limit)\b))",
      Pattern::kCaseless);
  static const Pattern kCircumstance(
      R"(\b(?:pre|post|after|before|sitting|seated|standing|supine|lying|resting|rest|with|during|following|recovery|peak|max)\b)",
      Pattern::kCaseless);
  static const Pattern kCircumstanceAfter(
      R"(^\s+(?:pre|post|after|before|sitting|seated|standing|supine|lying|resting|at rest|with|during|following)\b)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  // A pressure taken again may be taken a third time: "lying 142/80, sitting 136/78, standing
  // 122/74".
  std::vector<std::size_t> ends;
  for (const Measurement* bp : acc.ofKind(MeasurementKind::Bp)) ends.push_back(bp->end);
  while (!ends.empty()) {
    const std::size_t from = ends.back();
    ends.pop_back();
    const std::string_view rest = clauseAfter(text, from, 72);
    const auto m = kAgainBp.search(rest);
    if (!m) continue;
    Measurement again = make(MeasurementKind::Bp, toNumber(m->group(1)));
    again.value2 = toNumber(m->group(2));
    if (again.value <= *again.value2) continue;
    if (acc.accept(std::move(again), from + m->groupStart(1), from + m->end())) {
      ends.push_back(from + m->end());
    }
  }
  for (const Measurement* hr : acc.ofKind(MeasurementKind::Hr)) {
    const std::string_view rest = clauseAfter(text, hr->end, 48);
    const auto m = kAgainHr.search(rest);
    if (!m) continue;
    const double value = toNumber(m->group(2));
    if (value < 30 || value > 220 || followedByOtherUnit(rest, m->end())) continue;
    const bool said = m->has(3) || kCircumstance.test(rest.substr(0, m->groupStart(2))) ||
                      kCircumstanceAfter.test(rest.substr(m->end()));
    if (!said) continue;
    acc.accept(make(MeasurementKind::Hr, value), hr->end + m->groupStart(2), hr->end + m->end());
  }
  saturationAndTemperatureTakenAgain(acc);
}

// ---------------------------------------------------------------------------------------------
// Girth and walking distance

// The unit a girth's unit word names ("cm", "centimeters", "in", "inches", the inch mark).
std::string girthUnit(std::string_view word) {
  return (word[0] | 0x20) == 'c' ? "cm" : "in";
}

// Words after a number that make it a place or a difference rather than a girth: "10 cm above
// the patella", "1 cm larger".
bool isPlaceOrDifference(std::string_view text, std::size_t end) {
  static const Pattern kNotGirth(
      R"(^\s+(?:above|below|proximal|distal|from|superior|inferior|larger|smaller|bigger|more|less|greater|difference|increase|decrease)\b|^\s*(?:[+-]?\s*\/\s*\d|%|°|º|x\b))",
      Pattern::kCaseless);
  return kNotGirth.test(firstCodePoints(text.substr(end), 16));
}

// A girth is a limb's circumference: centimetres or inches within a limb's size.
bool isPlausibleGirth(double value, std::string_view unit) {
  return unit == "cm" ? value >= 3 && value <= 120 : value >= 1 && value <= 48;
}

void acceptGirth(Accepted& acc, Measurement g, std::size_t start, std::size_t end);

// A girth, with where the tape was laid and the side said before or after its value: "R knee
// girth at joint line 42.5 cm", "circumference at ulnar styloid: R 16.2 cm", "Thigh girth 10
// centimeters above the patella, 46.5 right", "Edema (figure-of-8): R 56.5 cm", "Edema
// (circumferential): R wrist 17.2 cm", "Circumference at 10 cm above the patella is 46.5 on the
// right", "Girth at the joint line 42 and a half centimeters on the right". The number that
// places the tape ("10 cm above the patella") is part of the place, never a girth; a value without
// its unit is read only with its side, after a place measured in a unit that it then takes.
void girth(Accepted& acc, const SearchPlan& plan) {
  static const std::string kUnit = R"((cm\b|centimet(?:er|re)s\b|inches\b|in\b|\x22))";
  static const std::string kSource =
      // The measure: a limb and a side around "girth", "circumference" or "figure-of-8".
      "(?:\\b(" + std::string(kSideWords) +
      ")\\s+)?\\b(knee|ankle|calf|thigh|forearm|arm|wrist)?\\s*(?:girth|circumference|"
      "circumferential|"
      "figure[- ]?(?:of[- ])?(?:8|eight)(?:\\s+(?:girth|circumference|measurement))?)\\)?"
      "(?:\\s*(?:on\\s+the\\s+)?(" +
      std::string(kSideWords) +
      "))?"
      // Where it was taken: a distance from a landmark, or at a landmark of up to four words.
      "(?:(?:\\s+(?:measured|taken))?(?:\\s+at)?\\s+(\\d{1,2}(?:\\.\\d)?)\\s*" +
      kUnit +
      "\\s+(?:above|below|proximal(?:\\s+to)?|distal(?:\\s+to)?|superior\\s+to|inferior\\s+to|"
      "from)\\s+(?:the\\s+)?(?:[a-z][a-z'-]*\\b\\s*){1,4}?"
      "|\\s*\\((?:at\\s+)?(?:the\\s+)?[a-z][a-z '-]{0,30}\\)"
      "|(?:\\s+(?:measured|taken))?\\s+(?:at|@|across|around|through)\\s+(?:the\\s+)?(?:level\\s+"
      "of\\s+"
      "(?:the\\s+)?)?(?:[a-z][a-z'-]*\\b\\s*){1,4}?)?"
      // The value: its side before it, or its unit and side after it.
      "\\s*[:=,]?\\s*(?:(?:is|was|measures|measured|measuring|of|at)\\s+)?(?:(?<![a-z])(" +
      std::string(kSideWords) +
      ")\\s*(?:(knee|ankle|calf|thigh|forearm|arm|wrist)\\s+)?(?:side\\s+)?(?:(?:is|was|at|of)\\s+|"
      ":\\s*)?)?(\\d{"
      "1,3}(?:\\.\\d{1,2})?)(?![\\d.])(\\s+and\\s+a\\s+half\\b)?"
      "(?:\\s*" +
      kUnit + ")?(?:\\s+(?:on\\s+the\\s+)?(left|right|lt|rt|L|R)\\b(?!\\s*(?:is|at)?\\s*\\d))?";
  static const Pattern kGirth(kSource, Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatch(kGirth, kGirthWord | kDigit, [&](const Match& m, std::size_t base) {
    const std::size_t valueEnd = base + (m.has(10)  ? m.groupEnd(10)
                                         : m.has(9) ? m.groupEnd(9)
                                                    : m.groupEnd(8));
    if (isPlaceOrDifference(text, valueEnd)) return;
    const bool sideAtValue = m.has(6) || m.has(11);
    std::string unit;
    if (m.has(10)) {
      unit = girthUnit(m.group(10));
    } else if (sideAtValue && m.has(5)) {
      unit = girthUnit(m.group(5));  // the unit the place was measured in
    } else {
      return;
    }
    // "42 and a half centimeters", as a dictation writes it.
    const double value = toNumber(m.group(8)) + (m.has(9) ? 0.5 : 0);
    if (!isPlausibleGirth(value, unit)) return;
    Measurement g = make(MeasurementKind::Girth, value, unit);
    if (m.has(2) && !m.group(2).empty()) g.region = asciiLower(m.group(2));
    if (m.has(7)) g.region = asciiLower(m.group(7));
    g.side = firstSide(m, {6, 11, 1, 3});
    acceptGirth(acc, std::move(g), base + m.start(), base + m.end());
  });
}

// Accepts a girth and the other side's girth said right after it: ", L 39 cm", ", left 35.5",
// "15 on the left", ", 49 left".
void acceptGirth(Accepted& acc, Measurement g, std::size_t start, std::size_t end) {
  static const std::string kOtherSource =
      "^\\s*(?:,|\\/"
      "|\\band\\b|\\bversus\\b|\\bvs\\b\\.?|\\bagainst\\b|\\bcompared\\s+(?:to|with)\\b)?\\s*(?:"
      "the\\s+)?(?:\\b(" +
      std::string(kSideWords) +
      ")(?:\\s+(?:knee|ankle|calf|thigh|forearm|arm|wrist))?(?:\\s+side)?(?:\\s+(?:is|was|at|of))?"
      "\\s*(\\d{1,3}(?:\\.\\d{1,2})?)(?![\\d.]|\\s*[+-]?\\s*"
      "\\/)|"
      "(\\d{1,3}(?:\\.\\d{1,2})?)"
      "(?:\\s*(?:cm\\b|centimet(?:er|re)s\\b|inches\\b|in\\b|\\x22))?\\s+(?:on\\s+the\\s+)?(left|"
      "right|lt|rt|L|R)\\b)"
      "(?:\\s*(cm\\b|centimet(?:er|re)s\\b|inches\\b|in\\b|\\x22))?";
  static const Pattern kOther(kOtherSource, Pattern::kCaseless);
  const std::string_view text = acc.text();
  const std::optional<std::string> region = g.region;
  const std::optional<std::string> side = g.side;
  const std::string unit = g.unit;
  if (!acc.accept(std::move(g), start, end)) return;
  const auto o = kOther.search(clauseAfter(text, end, 40));
  if (!o) return;
  auto otherSide = canonicalSide(o->has(1) ? o->group(1) : o->group(4));
  if (!otherSide || otherSide == side) return;
  if (isPlaceOrDifference(text, end + o->end())) return;
  Measurement other =
      make(MeasurementKind::Girth, toNumber(o->has(2) ? o->group(2) : o->group(3)), unit);
  if (o->has(5)) other.unit = girthUnit(o->group(5));
  if (!isPlausibleGirth(other.value, other.unit)) return;
  other.region = region;
  other.side = otherSide;
  acc.accept(std::move(other), end + o->start(), end + o->end());
}

// Between the walking word and the value stands a distance in a unit the measure does not
// keep: "walks 2 km then 300 ft" walked 2 km, and the 300 ft is no walking distance of its own.
bool passesAnotherDistance(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    std::size_t end = i;
    while (end < to && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (const auto unit = unitWordAfter(text, end); unit && unit->quantity == Quantity::Length) {
      return true;
    }
    i = end;
  }
  return false;
}

// A distance that is no distance walked: a speed ("0.8 meters per second", said "point 8
// meters per second"), or the length that names a test or a course ("the 10 meter walk", "a 50
// ft hallway").
bool isSpeedOrCourse(std::string_view text, std::size_t valueStart, std::size_t end) {
  static const Pattern kPointBefore(R"(\bpoint\s*$)", Pattern::kCaseless);
  static const Pattern kSpeedOrCourse(
      R"(^\s*(?:\/\s*(?:s|sec|min|h|hr)\b|per\s+(?:second|sec|minute|min|hour|hr)\b|an?\s+(?:second|minute|hour)\b|-?\s*(?:walk|walkway|course|hallway|track|loop)\b))",
      Pattern::kCaseless);
  return kPointBefore.test(codePointsBefore(text, valueStart, 8)) ||
         kSpeedOrCourse.test(firstCodePoints(text.substr(end), 24));
}

// The qualifier of a distance from the words before its number (from its walk word on, with
// `lead`, the words right before that): the 6-minute walk when they name it anywhere, even after
// a heading word ("Ambulation: 6MWT 1,610 ft", "Gait: 6-minute walk test 1,200 ft", "6MWT:
// walked 1,310 ft").
std::string walkQualifier(std::string_view lead, std::string_view beforeNumber) {
  static const Pattern kSixMinutes(R"(\b(?:6\s*mwt?|(?:6|six)[\s-]*min(?:ute)?s?[\s-]*walk)\b)",
                                   Pattern::kCaseless);
  static const Pattern kSixMinutesBefore(R"(\b(?:6|six)[\s-]*min(?:ute)?s?[\s-]*$)",
                                         Pattern::kCaseless);
  return kSixMinutes.test(beforeNumber) || kSixMinutesBefore.test(lead) ? "6-minute walk"
                                                                        : "walking distance";
}

void walkingDistance(Accepted& acc, const SearchPlan& plan) {
  static const std::string kDistanceSource =
      R"(\b(?:(6mwt|six minute walk(?: test)?|6 minute walk(?: test)?|ambulat\w*|walk\w*|gait)\b[^.;\n]{0,60}?)(?<![\w.,])(?<!thousand\s)(?<!thousand and\s)(\d{1,3}(?:,\d{3})+|\d{1,3}\s+thousand(?:\s+(?:and\s+)?\d{1,3})?|\d{1,4})\s*(feet|ft|meters?|metres?|m|blocks|yards|yd)\b)";
  static const Pattern kDistance(kDistanceSource, Pattern::kCaseless);
  static const Pattern kDistanceAt("\\G(?:" + kDistanceSource + ")", Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatchNear(
      kDistance, kDistanceAt, kWalkWord | kDigit, kWalkWord, 0,
      [&](const Match& m, std::size_t base) {
        if (passesAnotherDistance(text, base + m.groupEnd(1), base + m.groupStart(2))) return;
        if (isSpeedOrCourse(text, base + m.groupStart(2), base + m.end())) return;
        std::string unit = asciiLower(m.group(3));
        std::string digits(m.group(2));
        std::size_t end = base + m.end();
        // "6MWT increased from 640 ft to 1150 ft": the distance of today is the one it went to.
        static const Pattern kFromBefore(R"(\bfrom\s*$)", Pattern::kCaseless);
        static const Pattern kToAfter(
            R"(^\s*(?:to|->|→)\s*(\d{1,3}(?:,\d{3})+|\d{1,4})(?!\d|\.\d)(?:\s*(feet|ft|meters?|metres?|m|blocks|yards|yd)\b)?)",
            Pattern::kCaseless);
        if (kFromBefore.test(codePointsBefore(text, base + m.groupStart(2), 8))) {
          const auto to = kToAfter.search(firstCodePoints(text.substr(end), 32));
          if (!to) return;
          digits = std::string(to->group(1));
          if (to->has(2)) unit = asciiLower(to->group(2));
          end += to->end();
        }
        if (unit == "feet") unit = "ft";
        if (unit.starts_with("met")) unit = "m";
        if (unit == "yards") unit = "yd";
        // "1,310", and "1 thousand 200" as spoken numbers are written.
        std::erase(digits, ',');
        double value = toNumber(digits);
        if (const std::size_t t = asciiLower(digits).find("thousand"); t != std::string::npos) {
          const std::size_t rest = digits.find_first_of("0123456789", t);
          value = toNumber(digits) * 1000 +
                  (rest == std::string::npos ? 0 : toNumber(digits.substr(rest)));
        }
        Measurement d = make(MeasurementKind::Distance, value, unit);
        d.qualifier = walkQualifier(codePointsBefore(text, base + m.start(), 12),
                                    text.substr(base + m.start(), m.groupStart(2) - m.start()));
        acc.accept(std::move(d), base + m.start(), end);
      });
}

// ---------------------------------------------------------------------------------------------
// Range of motion

// A grade ("4/5", "4-/4-"), a share ("70%"), a length ("26 cm") or any other unit but an angle
// ("3 lb", "30 sec") that happens to follow a motion word is not a range of motion. "in" counts
// as inches only when no word follows it ("90 in supine" is a position, "10 in, fingertip to
// floor" a length).
bool valueIsGradeOrLength(std::string_view text, std::size_t valueEnd) {
  auto skipSpace = [&](std::size_t at) {
    while (at < text.size() && isUnicodeSpace(codePointAt(text, at))) {
      at += codePointSize(text, at);
    }
    return at;
  };
  // "/" and a digit, after an optional sign.
  std::size_t at = valueEnd;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  at = skipSpace(at);
  // A share of the normal range ("70% of normal") is no angle.
  if (at < text.size() && text[at] == '%') return true;
  if (at < text.size() && text[at] == '/') {
    at = skipSpace(at + 1);
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') return true;
  }
  const auto unit = unitWordAfter(text, valueEnd);
  return unit && unit->quantity != Quantity::Angle;
}

// A range of motion written over its normal ("flexion 60/90", "C-rot: 70/80 deg"): the normal
// and where its text ends. A score or a grade ("/10", "/5") is no normal.
struct RomNormal {
  double value;
  std::size_t end;
};

std::optional<RomNormal> normalAfter(std::string_view text, std::size_t valueEnd) {
  static const Pattern kNormal(
      R"(^\s*\/\s*(\d{2,3})(?![\d\/]|\.\d)(?:\s*(?:°|º|˚|deg(?:rees)?\b))?)", Pattern::kCaseless);
  constexpr double kLeast = 15;
  constexpr double kMost = 200;
  const auto m = kNormal.search(firstCodePoints(text.substr(valueEnd), 24));
  if (!m) return std::nullopt;
  const double normal = toNumber(m->group(1));
  if (normal < kLeast || normal > kMost) return std::nullopt;
  return RomNormal{normal, valueEnd + m->end()};
}

// The arc a motion was measured over, said after its first number: where the motion reached
// and where the words end.
struct RomArc {
  std::optional<double> reach;  // none for two estimates of one value
  std::size_t end;
};

std::optional<RomArc> arcAfter(std::string_view text, std::size_t valueEnd, double start);

void compactSpinalRom(Accepted& acc, const SearchPlan& plan) {
  static const std::string kSource =
      "\\b([CTL]|Cx|Lx|Tx)[-/ ]?(" + group(kMotionWords) +
      ")\\b\\s*(\\(?\\b(?:L|R|left|right|B|bilat)\\b\\)?)?\\s*[:=]?\\s*(\\d{1,3})\\s*"
      "(°|deg(?:rees)?\\b)?";
  static const Pattern kCompact(kSource, Pattern::kCaseless);
  const std::string_view text = acc.text();
  plan.forEachMatch(kCompact, kCompactMotionWord | kDigit, [&](const Match& m, std::size_t base) {
    auto region = canonicalRegion(m.group(1));
    auto motion = canonicalMotion(m.group(2));
    if (!region || !motion) return;
    // A lone L may mean left: "L flex 20" is not lumbar, "L-flex 20" and "L/ext 15" are.
    if (m.group(1).size() == 1 && (m.group(1)[0] | 0x20) == 'l') {
      const std::size_t after = base + m.groupEnd(1);
      if (after >= text.size() || (text[after] != '-' && text[after] != '/')) return;
    }
    const auto normal = m.has(5) ? std::nullopt : normalAfter(text, base + m.groupEnd(4));
    if (!normal && valueIsGradeOrLength(text, base + m.groupEnd(4))) return;
    const auto arc =
        normal ? std::nullopt : arcAfter(text, base + m.groupEnd(4), toNumber(m.group(4)));
    if (arc && !arc->reach) return;
    Measurement rom = make(MeasurementKind::Rom, arc ? *arc->reach : toNumber(m.group(4)));
    rom.region = region;
    rom.motion = motion;
    rom.side = firstSide(m, {3});
    if (normal) rom.value2 = normal->value;
    acc.accept(std::move(rom), base + m.start(),
               arc      ? arc->end
               : normal ? normal->end
                        : base + m.end());
  });
}

bool isShortMotion(std::string_view motion) {
  static const std::set<std::string, std::less<>> kShort{"flex", "ext", "rot", "abd", "add", "sb",
                                                         "lb",   "lf",  "ir",  "er",  "df",  "pf"};
  return kShort.count(asciiLower(motion)) > 0;
}

// A region word said in a clause, with the side said right before or right after it ("R knee",
// "Shoulder ROM (R)").
struct RegionMention {
  std::size_t start;
  std::string region;
  std::optional<std::string> side;
};

// The matches of a pattern in `searched` (which starts at `offset` in the text), the same as
// the pattern's findAll gives when no match can begin anywhere but at `starts` (offsets in the
// text, ascending). `anchored` is the pattern opening with \G, so each attempt is made at its
// start only.
std::vector<Match> matchesAt(const Pattern& anchored, std::string_view searched, std::size_t offset,
                             const std::vector<std::size_t>& starts) {
  std::vector<Match> found;
  std::size_t from = 0;  // where the next match may begin, in `searched`
  for (std::size_t start : starts) {
    if (start < offset + from) continue;
    std::optional<Match> m = anchored.searchChecked(searched, start - offset);
    if (!m) continue;
    from = std::max(m->end(), start - offset + 1);
    found.push_back(std::move(*m));
  }
  return found;
}

std::string mentionSource() {
  return "(?:\\b(" + std::string(kSideWords) + ")\\s+)?\\b(" + group(kRegionWords) +
         ")\\b(?:\\s+(?:a|p)?rom\\b)?(?:\\s*(\\((?:L|R|left|right|B|bilat)\\)))?";
}

std::vector<RegionMention> toRegionMentions(const std::vector<Match>& matches, std::size_t from) {
  std::vector<RegionMention> found;
  for (const Match& m : matches) {
    auto region = canonicalRegion(m.group(2));
    if (!region) continue;
    found.push_back({from + m.groupStart(2), *region, firstSide(m, {1, 3})});
  }
  return found;
}

const Pattern& mentionPattern() {
  static const Pattern kMention(mentionSource(), Pattern::kCaseless);
  return kMention;
}

// Every region mention of a line.
std::vector<RegionMention> regionMentions(std::string_view line) {
  return toRegionMentions(mentionPattern().findAll(line), 0);
}

// The region mentions of the clause at `clauseStart`; `from` is a word start (or 0) no later
// than the first mention.
std::vector<RegionMention> regionMentions(const SearchPlan& plan, std::string_view clause,
                                          std::size_t clauseStart, std::size_t from) {
  if (plan.exhaustive())
    return toRegionMentions(mentionPattern().findAll(clause.substr(from)), from);
  static const Pattern kMentionAt("\\G(?:" + mentionSource() + ")", Pattern::kCaseless);
  const std::size_t offset = clauseStart + from;
  const std::vector<std::size_t> starts =
      plan.mentionStarts(offset, clauseStart + clause.size(), false);
  return toRegionMentions(matchesAt(kMentionAt, clause.substr(from), offset, starts), from);
}

// The side a heading names after its test word, right before its colon: "Shoulder AROM R:",
// "Knee PROM left:". Its lines below are that side's.
std::optional<std::string> sideEndingHeading(std::string_view heading) {
  static const Pattern kSideLast(
      "^(?:[-*•]\\s*)?(?:" + std::string(kSideWords) + "\\s+)?(?:" + group(kRegionWords) +
          ")\\b(?:\\s+(?:a|p|aa)?rom\\b)?\\s+(l|r|left|right|lt|rt)\\s*:$",
      Pattern::kCaseless);
  const auto m = kSideLast.search(heading);
  return m ? canonicalSide(m->group(1)) : std::nullopt;
}

// A line that only names a region for the lines below it: "Cervical ROM (degrees):".
std::optional<RegionMention> headingRegion(std::string_view line) {
  const std::string_view trimmedLine = trimSpace(line);
  if (trimmedLine.empty() || trimmedLine.back() != ':') return std::nullopt;
  if (trimmedLine.find_first_of("0123456789") != std::string_view::npos) return std::nullopt;
  auto mentions = regionMentions(trimmedLine);
  if (mentions.empty()) return std::nullopt;
  if (!mentions.back().side) mentions.back().side = sideEndingHeading(trimmedLine);
  return mentions.back();
}

// The region mentions of a clause, without those that only say how the limb was placed for the
// test: "DF lacks 5° (knee ext), PF 40°" and "DF 15° with the knee bent, PF 45" measure the
// ankle, and the knee named in passing does not become the region of the values after it.
std::vector<RegionMention> withoutTestPositions(std::string_view clause,
                                                std::vector<RegionMention> mentions) {
  static const Pattern kBefore(
      R"((?:\(\s*(?:(?:with|in|at)\s+)?|\bwith\s+)(?:(?:the|his|her|their)\s+)?(?:(?:l|r|lt|rt|left|right)\s+)?$)",
      Pattern::kCaseless);
  static const Pattern kAfter(
      R"(^[a-z]*\s+(?:ext(?:ended|ension)?|straight|flex(?:ed|ion)?|bent|at\s+(?:\d{1,3}|(?:the\s+|his\s+|her\s+)?side|neutral)|in\s+(?:\d{1,3}|full|neutral))\b)",
      Pattern::kCaseless);
  std::erase_if(mentions, [&](const RegionMention& r) {
    // Every such mention follows "(" or "with".
    const std::string_view before = codePointsBefore(clause, r.start, 32);
    if (before.find('(') == std::string_view::npos &&
        asciiLower(before).find("with") == std::string_view::npos) {
      return false;
    }
    return kBefore.test(before) && kAfter.test(firstCodePoints(clause.substr(r.start), 40));
  });
  return mentions;
}

// The value is followed by a motion word that has no value of its own: the value belongs to that
// motion ("-5 degrees extension, 130 flexion"), not to the motion before it.
bool valueOfNextMotion(std::string_view text, std::size_t valueEnd) {
  static const Pattern kNextMotion(
      "^\\s*(?:°|deg(?:rees)?\\b)?\\s*(?:of\\s+)?(?:full\\s+)?\\b(?:" + std::string(kMotionWords) +
          ")\\b(?!(?:[\\s:=,]|-(?!\\d))*(?:is|was|of|at|to)?\\s*-?\\d)",
      Pattern::kCaseless);
  return kNextMotion.test(firstCodePoints(text.substr(valueEnd), 48));
}

// A number that counts the exercises done: "PF 20 heel raises", "flexion 10 heel slides", "15
// SL squats".
bool countsExercises(std::string_view text, std::size_t valueEnd) {
  static const Pattern kExercises(
      R"(^\s*(?:(?:sl|single[- ]leg|double[- ]leg|heel|toe|calf|mini|wall|partial|assisted|quad|glute|hamstring)\s+){0,2}(?:sets|raises?|squats?|lunges?|bridges?|clamshells?|clams|step[- ]?ups?|step[- ]?downs?|steps|laps?|slides?|pumps?|presses?|rows?|curls?|kicks?|marches|taps?|hops?|jumps?|stairs|flights?)\b)",
      Pattern::kCaseless);
  return kExercises.test(firstCodePoints(text.substr(valueEnd), 40));
}

// A number that counts something other than degrees: "flexion is limited, 2 visits left", "hip
// flexion probably 2 more weeks", "flexion active 120, she reports 3 falls".
bool countsOtherThings(std::string_view text, std::size_t valueEnd) {
  static const Pattern kCounted(
      R"(^\s*(?:more|fewer|less|visits?|sessions?|treatments?|appointments?|times|falls?|episodes?|weeks?|wks?|days?|months?|years?|yrs?|hours?|hrs?|nights?|pillows?|patients?|people|kids|children)\b)",
      Pattern::kCaseless);
  return kCounted.test(firstCodePoints(text.substr(valueEnd), 24));
}

// Exercise dosage after a number: "flexion 3x10", "extension 10 reps".
bool valueIsDosage(std::string_view text, std::size_t valueEnd) {
  if (countsExercises(text, valueEnd) || countsOtherThings(text, valueEnd)) return true;
  static const Pattern kDosage(R"(^\s*(?:x\s*\d|(?:x|sets?|reps?|repetitions|times)\b))",
                               Pattern::kCaseless);
  // Every dosage word starts with x, s, r or t.
  std::size_t next = valueEnd;
  while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
  if (next < text.size() &&
      std::string_view("xXsSrRtT").find(text[next]) == std::string_view::npos &&
      static_cast<unsigned char>(text[next]) < 0x80) {
    return false;
  }
  return kDosage.test(firstCodePoints(text.substr(valueEnd), 16));
}

// "Flexion 0-135°", "abduction 0 to 100 degrees", "flexion 10-120": an arc from where the motion
// starts (`start`, the number ending at `valueEnd`) to where it reaches. The motion reached the
// arc's end. An arc starts at 0, or short of it by at most 20 with a reach at least 40 beyond;
// two other numbers ("rotation 60-70") are estimates of one value, and two numbers of another
// unit ("flexion 2-3 reps") no range of motion at all: both give an arc with no reach. None when
// no second number follows.
std::optional<RomArc> arcAfter(std::string_view text, std::size_t valueEnd, double start) {
  static const Pattern kArc(
      R"(^\s*(?:°|º|˚|deg(?:rees)?\b)?\s*(?:-|–|—|to\b)\s*(\d{1,3})(?![\d.\/])(\s*(?:°|º|˚|deg(?:rees)?\b))?)",
      Pattern::kCaseless);
  if (start < 0) return std::nullopt;
  const auto m = kArc.search(firstCodePoints(text.substr(valueEnd), 24));
  if (!m) return std::nullopt;
  const std::size_t reachEnd = valueEnd + m->groupEnd(1);
  RomArc arc{std::nullopt, valueEnd + m->end()};
  if (!m->has(2) && (valueIsGradeOrLength(text, reachEnd) || valueIsDosage(text, reachEnd))) {
    return arc;
  }
  const double reach = toNumber(m->group(1));
  if (reach <= 200 && (start == 0 ? reach > 0 : start <= 20 && reach >= start + 40)) {
    arc.reach = reach;
  }
  return arc;
}

// True when `text` holds an ASCII digit and every byte after the last one is white space, a byte
// of a character outside ASCII or one of the ASCII letters `letters` in either case: what a
// pattern that ends the text with a number and some of those words leaves after the number.
bool onlyLettersAfterLastDigit(std::string_view text, std::string_view letters) {
  const std::size_t digit = text.find_last_of("0123456789");
  if (digit == std::string_view::npos) return false;
  for (const char c : text.substr(digit + 1)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || std::isspace(byte)) continue;
    if (letters.find(static_cast<char>(std::tolower(byte))) == std::string_view::npos) return false;
  }
  return true;
}

// A number (with an optional degree unit) stands right before the motion word, belonging to no
// accepted value: it is that motion's value.
bool valueBeforeMotion(std::string_view text, std::size_t motionStart, const Accepted& acc) {
  static const Pattern kNumberAtEnd(
      R"((?<![\w.])(-?\d{1,3})\s*(?:°|º|˚|deg(?:rees)?)?\s*(?:of\s+)?(?:full\s+)?$)",
      Pattern::kCaseless);
  const std::string_view before = codePointsBefore(text, motionStart, 24);
  // After the number come at most "degrees", "of" and "full".
  if (!onlyLettersAfterLastDigit(before, "degrsoful")) return false;
  const auto m = kNumberAtEnd.search(before);
  if (!m) return false;
  const std::size_t numberStart = motionStart - before.size() + m->groupStart(1);
  return !acc.overlaps(numberStart, numberStart + 1);
}

// A motion written as a label with its value right after it, in a row of such labels where
// the number before it has a label of its own: "FF 160 ABD 150 ER 80" gives abduction 150, and
// the 160 is the label before's ("165 flexion, 150 abduction" still reads each number with
// the motion after it).
bool labelledRowValueFollows(std::string_view text, std::size_t motionStart,
                             std::size_t motionEnd) {
  static const Pattern kOwnValue(R"(^[ \t]*[:=]?[ \t]*-?\d)");
  if (!kOwnValue.test(firstCodePoints(text.substr(motionEnd), 8))) return false;
  static const Pattern kLabelledNumber(
      R"((?<![\w'-])(?!(?:lacks|lacking|about|around|approximately|approx|and|or|with|to|at|of|is|was|are|were|then|by|from|only|just|now|a|an|a?rom|prom|aarom|range|motion)\b)[a-z][a-z'-]*[ \t]*[:=]?[ \t]*-?\d{1,3}[ \t]*(?:°|º|˚|deg(?:rees)?)?[ \t]*$)",
      Pattern::kCaseless);
  return kLabelledNumber.test(codePointsBefore(text, motionStart, 32));
}

// The word before `valueStart` places the limb rather than measuring it: "at", "in", "@".
bool saysPosition(std::string_view text, std::size_t valueStart) {
  static const Pattern kPlacing(R"((?:\b(?:at|in)|@)\s*$)", Pattern::kCaseless);
  return kPlacing.test(codePointsBefore(text, valueStart, 8));
}

// A rotation measured in a position of the joint: "ER at 0° abd", "IR in 90 degrees of
// abduction". The position's number is no value of either motion; the stretch is closed.
void rotationPositions(Accepted& acc, const SearchPlan& plan) {
  static const std::string kPositionSource =
      R"(\b(?:er|ir|ext(?:ernal)?\s+rot(?:ation)?|int(?:ernal)?\s+rot(?:ation)?|rot(?:ation)?)\s+(?:(?:measured|tested|assessed)\s+)?((?:at|in)\s+\d{1,3}\s*(?:°|º|˚|deg(?:rees)?\b)?\s*(?:of\s+)?(?:abd(?:uction)?|flex(?:ion)?)\b))";
  static const Pattern kPosition(kPositionSource, Pattern::kCaseless);
  static const Pattern kPositionAt("\\G(?:" + kPositionSource + ")", Pattern::kCaseless);
  plan.forEachMatchNear(kPosition, kPositionAt, kMotionWord | kDigit, kRotationWord, 0,
                        [&](const Match& m, std::size_t base) {
                          acc.block(base + m.groupStart(1), base + m.groupEnd(1));
                        });
}

// Where a motion was measured, said between the motion and its value: "external rotation in
// the scapular plane 25", "dorsiflexion with the knee straight is 10", "ER (arm at side) 40",
// "IR at 90° flex 10°" (the position's own number is closed by rotationPositions, so such a
// value is accepted from its number on).
constexpr std::string_view kPlaneOrPosition =
    R"((?:(?:in|at)\s+(?:the\s+)?(?:scapular\s+plane|plane\s+of\s+(?:the\s+)?scapula|scaption|supine|prone|sitting|standing|side\s*lying)\b)"
    R"(|with\s+(?:the\s+)?(?:knee|elbow|arm|hip)\s+(?:straight|bent|extended|flexed|at\s+(?:the\s+|his\s+|her\s+)?side)\b)"
    R"(|\(\s*(?:knee|elbow|arm|hip)\s+(?:ext|extended|straight|flex|flexed|bent|at\s+side)\s*\))"
    R"(|\(?(?:at|in)\s+\d{1,3}\s*(?:°|º|˚|deg(?:rees)?\b)?\s*(?:of\s+)?(?:abd(?:uction)?|flex(?:ion)?)\b\)?))";

bool isSpine(std::string_view region) {
  return region == "cervical" || region == "thoracic" || region == "lumbar" || region == "trunk";
}

// The value a range of motion has reached, after an arrow: "Lumbar flexion 40° → 65°", "Ext 10°
// -> 20°". The same motion, region and side; never a grade, a length or a dosage.
void valueAfterArrow(Accepted& acc, std::size_t index) {
  // Or after "now", when the first value was of an earlier visit: "rotation to the left was 40
  // degrees at the eval and now it's 60", "flexion 95° at IE, now 120°".
  static const Pattern kArrow(
      R"(^(?:\s*(?:→|->|=>)|(?:\s+(?:at|on|from|during|in)\s+(?:the\s+)?(?:ie|initial(?:\s+eval\w*)?|eval\w*|evaluation|intake|admission|last\s+visit|start(?:\s+of\s+care)?))\s*,?\s*(?:and\s+|but\s+)?(?:now|today|currently)\s+(?:(?:it'?s|it\s+is|is|at)\s+)?)\s*(-?\d{1,3})(?![\d.])\s*(°|º|˚|deg(?:rees)?\b)?)",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  const Measurement& rom = acc.at(index);
  const auto m = kArrow.search(firstCodePoints(text.substr(rom.end), 64));
  if (!m) return;
  const double value = toNumber(m->group(1));
  const std::size_t valueEnd = rom.end + m->groupEnd(1);
  if (value > 200 || value < -30) return;
  if (valueIsGradeOrLength(text, valueEnd) || valueIsDosage(text, valueEnd)) return;
  Measurement next = make(MeasurementKind::Rom, value);
  next.region = rom.region;
  next.motion = rom.motion;
  next.side = rom.side;
  acc.accept(std::move(next), rom.end + m->groupStart(1), rom.end + m->end());
}

void clauseRom(Accepted& acc, const SearchPlan& plan) {
  // Words that say a clause speaks of range of motion, so that a value needs no degree sign:
  // "Range, active flexion is roughly a 130".
  static const Pattern kContext(
      R"(\b(?:a?rom|prom|range|active(?:ly)?\b|passive(?:ly)?\b|degrees|deg\b|°|(?:pip|dip|mcp|mp|ip|cmc)\s+(?:flex|ext)))",
      Pattern::kCaseless);
  const std::string side(kSideWords);
  const std::string region = group(kRegionWords);
  const std::string motion = group(kMotionWords);
  // The separator before the value takes a hyphen only when no digit follows it, so a minus
  // sign written right after the motion counts ("extension -5" is -5). Up to six linking words
  // or hedges may stand before the value ("is limited to", "she gets to about", "active is",
  // "I'd say about", "limited, about"); "lacks" makes it a deficit. The joint may follow the
  // motion ("forward flexion of the right shoulder reached 125"). A side said after the value as
  // "to the left", "on the right" or a bare side that ends the item ("45 left and 50 right") is
  // read.
  static const std::string kSource =
      "(?:\\b(" + side + ")\\s+(?=" + region + "\\b))?(?:\\b(" + region +
      ")\\b(?:\\s+(?:a?rom|prom|range of motion|spine))?[\\s:,-]*)?(?:\\b(" + side + ")\\s+)?\\b(" +
      motion + ")\\b(?:\\s+of\\s+(?:the|his|her)\\s+(?:(?:left|right)\\s+)?(?:" + region +
      ")\\b)?(?:\\s*,?\\s*\\(?(?:aa|a|p)?rom\\b\\)?)?(?:\\s+(?:to the\\s+|on the\\s+)?(" + side +
      "))?(?:\\s+" + std::string(kPlaneOrPosition) +
      ")?(?:[\\s:=,]|-(?!\\d))*((?:\\b(?:is|was|of|at|to|measured|measures|measuring|limited|"
      "approximately|approx|about|around|roughly|only|just|now|today|currently|gets|reaches|"
      "reached|improved|increased|he|she|they|pt|lacks|lacking|a|an|active|actively|passive|"
      "passively|maybe|probably|perhaps|nearly|almost|still|full|little|bit|guarded|stiff|tight|"
      "restricted|reduced|decreased|up|down|i'?d\\s+(?:say|call\\s+it)|i\\s+"
      "would\\s+(?:say|call\\s+it)|(?:he|she)'?s\\s+(?:actually\\s+|now\\s+|still\\s+)?at)\\b[\\s,]"
      "*|~"
      "\\s*){0,6})(-?\\d{1,3})(?:\\s*(°|º|˚|deg(?:rees)?\\b))?(?:\\s+(?:(?:to|on)\\s+the\\s+(left|"
      "right)\\b|(left|right|lt|rt|l|r)\\b(?=\\s*(?:[,;./)]|$|\\band\\b|\\bbut\\b))))?";
  static const Pattern kClauseRom(kSource, Pattern::kCaseless);
  static const Pattern kClauseRomAt("\\G(?:" + kSource + ")", Pattern::kCaseless);
  // A value said before its motion: "-5 degrees extension", "118 flexion", "lacking 3 degrees
  // extension", "lacks 5° of full extension".
  static const std::string kValueFirstSource =
      "(?<![\\w./+-])(?:\\b(lacks|lacking)\\s+(?:(?:about|around|approximately|roughly|nearly|"
      "almost)\\s+)?)?(-?\\d{1,3})\\s*(°|º|˚|deg(?:rees)?\\b)?"
      "\\s*(?:of\\s+)?(?:full\\s+)?(?:(?:pip|dip|mcp|mp|ip|cmc)\\s+)?\\b(" +
      motion + ")\\b(?!\\s*(?:exercises?|stretch\\w*|reps?|sets?|holds?|x\\b))";
  static const Pattern kValueFirst(kValueFirstSource, Pattern::kCaseless);
  static const Pattern kValueFirstAt("\\G(?:" + kValueFirstSource + ")", Pattern::kCaseless);
  static const Pattern kLacks(R"(\black)", Pattern::kCaseless);
  static const Pattern kSideSpokenOf(
      R"(\b(?:range of motion|a?rom|prom|motion)(?:\s+(?:today|now|is))?\s+(?:on|for)\s+the\s+(left|right)\b|(?<![\d°])\s\bthe\s+(left|right)(?:\s+side)?\s+(?:is|was|has|measures)\b(?=\s+(?:at\s+|about\s+|around\s+)?-?\d))",
      Pattern::kCaseless);
  static const Pattern kCorrected(
      "^\\s*,?\\s*" + std::string(kCorrectionWords) + "[,.:]?\\s*(?:i\\s+mean\\s+)?(?:(?:" +
          region + ")\\s+)?(?:(" + motion + ")\\s+(?:is\\s+|was\\s+|of\\s+)?)?(?:(?:the\\s+)?(" +
          side + ")\\s+(?:is\\s+|was\\s+)?)?(?:an?\\s+)?(-?\\d{1,3})(?![\\d/%])" +
          std::string(kNotAComparison) + "(?:\\s*(?:°|º|˚|deg(?:rees)?\\b))?",
      Pattern::kCaseless);
  // Another side's value after a range of motion: "left 60 degrees right 70", "L 18°", "(L 18°)",
  // "65 to the right".
  static const Pattern kOtherSide(
      "^\\s*(?:,|\\/|\\band\\b|\\bbut\\b)?\\s*\\(?\\s*(?:\\b(?:and|the)\\s+){0,2}(?:\\b(" + side +
          ")(?:'s)?(?:[\\s,]+(?:side|is|was|at|of|about|around|approximately|roughly|maybe|a|an)"
          "\\b)*"
          "[\\s,]*(-?\\d{1,3})\\s*(°|º|˚|deg(?:rees)?\\b)?|(-?\\d{1,3})\\s*(°|º|˚|deg(?:rees)?\\b)?"
          "\\s*(?:(?:"
          "to|on)\\s+the\\s+(?=left|right)|(?=(?:left|right|lt|rt|l|r)\\b\\s*(?:[,;./"
          ")]|$|\\band\\b|"
          "\\bbut\\b)))(left|right|lt|rt|l|r)\\b)",
      Pattern::kCaseless);

  const std::string_view text = acc.text();
  std::optional<RegionMention> heading;  // a region heading line above, carried down
  // A line that opens with a region as its label ("L hip PROM: ...") names the region of all its
  // sentences.
  static const Pattern kLineLabel(
      "^\\s*(?:(" + side + ")\\s+)?(" + region +
          ")\\b(?:\\s+(?:a|p)?rom\\b)?\\s*(?:\\((L|R|left|right)\\)|\\b(L|R|left|right)\\b)?\\s*:",
      Pattern::kCaseless);
  std::optional<RegionMention> lineLabel;
  std::size_t at = 0;
  while (at < text.size()) {
    // A clause: a run of characters other than ".", ";" and line break, with the one terminator
    // that follows it.
    std::size_t stop = at;
    while (stop < text.size() && text[stop] != '.' && text[stop] != ';' && text[stop] != '\n') {
      ++stop;
    }
    if (stop == text.size()) stop = std::string_view::npos;
    if (stop == at) {
      // An empty line ends what a heading carries.
      if (text[at] == '\n' && at > 0 && text[at - 1] == '\n') heading.reset();
      ++at;
      continue;
    }
    const std::size_t clauseEnd = stop == std::string_view::npos ? text.size() : stop + 1;
    const std::size_t clauseStart = at;
    at = clauseEnd;
    const bool lineEnds = stop == std::string_view::npos || text[stop] == '\n';
    const std::string_view clause = text.substr(clauseStart, clauseEnd - clauseStart);
    if (clauseStart == 0 || text[clauseStart - 1] == '\n') {
      lineLabel.reset();
      if (clause.find(':') != std::string_view::npos) {
        if (const auto label = kLineLabel.search(clause)) {
          if (auto labelled = canonicalRegion(label->group(2))) {
            lineLabel =
                RegionMention{label->groupStart(2), *labelled, firstSide(*label, {1, 3, 4})};
          }
        }
      }
    }
    if (lineEnds && clause.find(':') != std::string_view::npos) {
      if (auto h = headingRegion(trimSpace(clause))) {
        heading = h;
        continue;
      }
      // A new labelled line ("Strength:") ends what a heading carries.
      const std::string_view t = trimSpace(clause);
      if (!t.empty() && t.back() == ':') heading.reset();
    }
    if (!plan.mayHoldRangeOfMotion(clauseStart, clauseEnd)) continue;
    // The context tests look at the whole clause; matches lie within [searchStart, searchEnd).
    const std::size_t searchStart = plan.rangeOfMotionStart(clauseStart, clauseEnd);
    const std::size_t searchEnd = plan.rangeOfMotionEnd(clauseStart, clauseEnd);
    const std::string_view searched = text.substr(searchStart, searchEnd - searchStart);

    const std::vector<RegionMention> mentions = withoutTestPositions(
        clause, plan.mayHoldRegion(clauseStart, clauseEnd)
                    ? regionMentions(plan, clause, clauseStart,
                                     plan.regionMentionStart(clauseStart, clauseEnd) - clauseStart)
                    : std::vector<RegionMention>());
    // The region (and the side said with it) in force at `offset`: the last one named before it
    // in the clause, else its line's label, else the heading's.
    auto regionAt = [&](std::size_t offset) -> const RegionMention* {
      auto after = std::upper_bound(
          mentions.begin(), mentions.end(), offset,
          [&](std::size_t o, const RegionMention& r) { return o < clauseStart + r.start; });
      if (after != mentions.begin()) return &*std::prev(after);
      if (lineLabel) return &*lineLabel;
      return heading ? &*heading : nullptr;
    };
    // Whether the clause speaks of range of motion at all; asked only when a value has no degree
    // unit.
    const bool context = heading || lineLabel || !mentions.empty() || kContext.test(clause);

    // The side the clause is speaking of at `offset`, said on its own before the values: "range
    // of motion today on the right, ...", "and the left is 0 extension". Not for the spine.
    // Found once per clause, when first asked for.
    std::optional<std::vector<Match>> sidePhrases;
    auto sideSpokenOfAt = [&](std::size_t offset) -> std::optional<std::string> {
      // Every phrase names "left" or "right".
      if (!sidePhrases) {
        sidePhrases = plan.mayHoldSideWord(clauseStart, clauseEnd) ? kSideSpokenOf.findAll(clause)
                                                                   : std::vector<Match>();
      }
      auto after = std::upper_bound(
          sidePhrases->begin(), sidePhrases->end(), offset,
          [&](std::size_t o, const Match& p) { return o < clauseStart + p.end(); });
      while (after != sidePhrases->begin()) {
        const Match& p = *--after;
        if (acc.overlaps(clauseStart + p.start(), clauseStart + p.end())) continue;
        return canonicalSide(p.has(1) ? p.group(1) : p.group(2));
      }
      return std::nullopt;
    };
    auto acceptRom = [&](double value, std::string_view motionText,
                         std::optional<std::string> sideSaid, std::size_t start, std::size_t end,
                         std::size_t motionStart, std::optional<double> normal = std::nullopt,
                         const RegionMention* joint = nullptr) -> const Measurement* {
      const RegionMention* r = joint ? joint : regionAt(motionStart);
      Measurement rom = make(MeasurementKind::Rom, value);
      rom.value2 = normal;
      rom.region = r ? r->region : "unspecified";
      rom.motion = canonicalMotion(motionText);
      rom.side = sideSaid ? sideSaid : (r ? r->side : std::nullopt);
      if (!rom.side && !isSpine(*rom.region))
        rom.side = sideSpokenOfAt(std::min(start, motionStart));
      // The spine bends forward and back as one: a side said near its flexion or extension is
      // another finding's ("Gillet positive on the right lumbar flexion to 50").
      if (isSpine(*rom.region) && (rom.motion == "flexion" || rom.motion == "extension")) {
        rom.side.reset();
      }
      if (!acc.accept(std::move(rom), start, end)) return nullptr;
      return &acc.last();
    };
    // Values for the other side that follow an accepted range of motion.
    auto otherSides = [&](const Measurement* rom) {
      // The sides said so far in the run, with where their value starts: a side said again
      // ("rotation left 45, right 45, left 55") takes its earlier value back.
      std::vector<std::pair<std::string, std::size_t>> said;
      if (rom && rom->side) said.emplace_back(*rom->side, rom->start);
      while (rom && rom->side && rom->side != "B") {
        const auto m = kOtherSide.search(firstCodePoints(text.substr(rom->end), 40));
        if (!m) return;
        const bool sideFirst = m->has(2);
        auto sideSaid = canonicalSide(sideFirst ? m->group(1) : m->group(6));
        if (!sideSaid || sideSaid == rom->side) return;
        const std::size_t valueEnd = rom->end + (sideFirst ? m->groupEnd(2) : m->groupEnd(4));
        double value = toNumber(sideFirst ? m->group(2) : m->group(4));
        if (value > 200 || value < -30) return;
        const bool unit = sideFirst ? m->has(3) : m->has(5);
        auto normal = unit ? std::nullopt : normalAfter(text, valueEnd);
        if (!normal && (valueIsGradeOrLength(text, valueEnd) || valueIsDosage(text, valueEnd))) {
          return;
        }
        // "and the left is 0 extension, 145 flexion": the number is the next motion's.
        static const Pattern kMotionNext(
            "^\\s*(?:°|º|˚|deg(?:rees)?\\b)?\\s*(?:of\\s+)?(?:full\\s+)?(?:" + motion + ")\\b",
            Pattern::kCaseless);
        // Unless that motion has a value of its own after it: in "internal rotation right 20
        // left 35 external rotation about 40" the 35 is the left's internal rotation.
        static const Pattern kMotionWithItsValueNext(
            kMotionNext.source() +
                "(?:\\s+(?:is|was|of|at|about|around|approximately|approx|roughly))*\\s+-?\\d{1,3}"
                "(?!\\d|[/"
                "%]|\\.\\d)(?!\\s*(?:°|º|˚|deg(?:rees)?\\b)?\\s*(?:of\\s+)?(?:full\\s+)?(?:" +
                motion + ")\\b)",
            Pattern::kCaseless);
        if (sideFirst && kMotionNext.test(firstCodePoints(text.substr(valueEnd), 32)) &&
            !kMotionWithItsValueNext.test(firstCodePoints(text.substr(valueEnd), 64))) {
          return;
        }
        const std::size_t start = rom->end + m->start();
        std::size_t end = normal ? normal->end : rom->end + m->end();
        // Corrected as soon as it was said: "right 35, sorry, right is 40" is 40.
        if (const auto c = kCorrected.search(clauseAfter(text, end, 48))) {
          if (c->has(1)) return;
          if (!c->has(2) || canonicalSide(c->group(2)) == sideSaid) {
            value = toNumber(c->group(3));
            if (value > 200 || value < -30) return;
            normal.reset();
            end += c->end();
          }
        }
        Measurement next = make(MeasurementKind::Rom, value);
        next.region = rom->region;
        next.motion = rom->motion;
        next.side = sideSaid;
        if (normal) next.value2 = normal->value;
        if (!acc.accept(std::move(next), start, end)) return;
        rom = &acc.last();
        const auto again = std::find_if(said.begin(), said.end(),
                                        [&](const auto& s) { return s.first == *sideSaid; });
        if (again != said.end()) {
          acc.replaceByNow(again->second);
          again->second = rom->start;
        } else {
          said.emplace_back(*sideSaid, rom->start);
        }
      }
    };

    // The same motion measured the other way right after it: "knee flexion active is 98,
    // passive a 104", "lacks 7 degrees of extension actively, 5 passively".
    auto otherWay = [&](const Measurement* rom) {
      static const Pattern kOtherWay(
          R"(^(?:\s*(active|passive)(?:ly)?\b)?\s*(?:,|;|\band\b|\bbut\b)?\s*(?:(active|passive)(?:ly)?\s+(?:(?:is|was|at|about|around|roughly|maybe|a|an)\s+)*(-?\d{1,3})|(-?\d{1,3})\s*(?:°|º|˚|deg(?:rees)?\b)?\s+(active|passive)(?:ly)?\b))",
          Pattern::kCaseless);
      if (!rom) return;
      const auto m = kOtherWay.search(firstCodePoints(text.substr(rom->end), 48));
      if (!m) return;
      const std::string raw = asciiLower(rom->raw);
      const std::string first = m->has(1)                                 ? asciiLower(m->group(1))
                                : raw.find("activ") != std::string::npos  ? "active"
                                : raw.find("passiv") != std::string::npos ? "passive"
                                                                          : "";
      const std::string second = asciiLower(m->has(2) ? m->group(2) : m->group(5));
      if (first.empty() || first == second) return;
      const std::size_t valueEnd = rom->end + (m->has(3) ? m->groupEnd(3) : m->groupEnd(4));
      if (valueIsGradeOrLength(text, valueEnd) || valueIsDosage(text, valueEnd)) return;
      // Not the start of a longer number or of a decimal.
      if (valueEnd < text.size() &&
          (std::isdigit(static_cast<unsigned char>(text[valueEnd])) ||
           (text[valueEnd] == '.' && valueEnd + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[valueEnd + 1]))))) {
        return;
      }
      double value = toNumber(m->has(3) ? m->group(3) : m->group(4));
      if (kLacks.test(raw)) value = -std::abs(value);
      if (value > 200 || value < -30) return;
      Measurement next = make(MeasurementKind::Rom, value);
      next.region = rom->region;
      next.motion = rom->motion;
      next.side = rom->side;
      acc.accept(std::move(next), rom->end + (m->has(3) ? m->groupStart(2) : m->groupStart(4)),
                 rom->end + m->end());
    };

    // Matches can begin only at a side, region or motion word (a value said first, at a number
    // or "lacks"): the patterns are tried there alone.
    const std::vector<Match> clauseMatches =
        plan.exhaustive() ? kClauseRom.findAll(searched)
                          : matchesAt(kClauseRomAt, searched, searchStart,
                                      plan.mentionStarts(searchStart, searchEnd, true));
    const std::vector<Match> valueFirstMatches =
        plan.exhaustive() ? kValueFirst.findAll(searched)
                          : matchesAt(kValueFirstAt, searched, searchStart,
                                      plan.valueStarts(searchStart, searchEnd));
    bool regionSeen = false;
    for (const Match& m : clauseMatches) {
      std::size_t start = searchStart + m.start();
      const std::size_t end = searchStart + m.end();
      if (acc.overlaps(start, end)) {
        // A position closed between the motion and its value leaves the value to the motion.
        const std::size_t motionEnd = searchStart + (m.has(5) ? m.groupEnd(5) : m.groupEnd(4));
        const std::size_t valueStart = searchStart + m.groupStart(7);
        if (acc.overlaps(start, motionEnd) || acc.overlaps(valueStart, end)) continue;
        start = valueStart;
      }
      const bool named = m.has(2) && canonicalRegion(m.group(2));
      const std::size_t motionStart = searchStart + m.groupStart(4);
      // The joint named after its motion: "flexion of the right shoulder reached 125".
      const RegionMention* joint = nullptr;
      for (const RegionMention& j : mentions) {
        const std::size_t jointAt = clauseStart + j.start;
        if (jointAt > motionStart && jointAt < searchStart + m.groupStart(7)) {
          joint = &j;
          break;
        }
      }
      const RegionMention* r = joint ? joint : regionAt(motionStart);
      regionSeen = regionSeen || named || r;
      const std::size_t valueEnd = searchStart + m.groupEnd(7);
      // A value written over its normal is range of motion as surely as one in degrees.
      auto normal = m.has(8) ? std::nullopt : normalAfter(text, valueEnd);
      const bool degreeUnit = m.has(8) || normal;
      // A motion word with a side said beside it is range of motion ("side bending left 25").
      const bool sidedMotion = (m.has(3) || m.has(5) || m.has(9)) && !isShortMotion(m.group(4));
      if (!degreeUnit && !context && !sidedMotion) continue;
      // The motion's own value stands before it ("165 flexion, 150 abduction").
      if (valueBeforeMotion(text, motionStart, acc) &&
          !labelledRowValueFollows(text, motionStart, searchStart + m.groupEnd(4))) {
        continue;
      }
      // Joined to a motion before it that has no value of its own (no number before either), the
      // number may be either's: "knee flexion and extension 120".
      static const Pattern kJoinedToMotion("\\b(?:" + motion + ")\\s*(?:\\/|&|\\band\\b)\\s*$",
                                           Pattern::kCaseless);
      if (!m.has(1) && !m.has(2) && !m.has(3)) {
        const std::string_view before = codePointsBefore(text, motionStart, 32);
        if (before.find_first_of("0123456789") == std::string_view::npos &&
            kJoinedToMotion.test(before)) {
          continue;
        }
      }
      if (isShortMotion(m.group(4)) && !degreeUnit && !named && !regionSeen) continue;
      double value = toNumber(m.group(7));
      if (!m.group(6).empty() && kLacks.test(m.group(6))) value = -std::abs(value);
      if (value > 200 || value < -30) continue;
      const auto arc = normal ? std::nullopt : arcAfter(text, valueEnd, value);
      if (arc && !arc->reach) continue;
      if (arc) value = *arc->reach;
      if (!normal && (valueIsGradeOrLength(text, valueEnd) || valueIsDosage(text, valueEnd))) {
        continue;
      }
      if (!degreeUnit && !m.has(9) && !m.has(10) && valueOfNextMotion(text, valueEnd)) continue;
      // "..., I'd say 90 degrees of knee flexion": the degrees are of the motion named after them.
      static const Pattern kOfAnotherMotion(
          "^\\s*(?:°|º|˚|deg(?:rees)?\\b)\\s*of\\s+(?:full\\s+)?(?:(?:" + region +
              ")\\s+)?(?:" + motion + ")\\b",
          Pattern::kCaseless);
      if (m.has(8) && kOfAnotherMotion.test(firstCodePoints(text.substr(valueEnd), 40))) continue;
      std::optional<std::string> sideSaid = firstSide(m, {1, 3, 5, 9, 10});
      std::size_t valueSpanEnd = arc ? arc->end : normal ? normal->end : end;
      // Corrected as soon as it was said: "flexion 90 degrees, sorry, 95 degrees" is 95, and
      // "flexion 40, sorry, flexion is 38" is 38. A correction to another motion withdraws it.
      if (const auto c = kCorrected.search(clauseAfter(text, valueSpanEnd, 48))) {
        if (c->has(1) && canonicalMotion(c->group(1)) != canonicalMotion(m.group(4))) continue;
        value = toNumber(c->group(3));
        if (value > 200 || value < -30) continue;
        normal.reset();
        valueSpanEnd += c->end();
      }
      const Measurement* rom =
          acceptRom(value, m.group(4), sideSaid, start, valueSpanEnd, motionStart,
                    normal ? std::optional<double>(normal->value) : std::nullopt, joint);
      const std::size_t romIndex = acc.size() - 1;
      otherWay(rom);
      otherSides(rom);
      if (rom) valueAfterArrow(acc, romIndex);
    }
    for (const Match& m : valueFirstMatches) {
      const std::size_t start = searchStart + m.start();
      const std::size_t end = searchStart + m.end();
      if (acc.overlaps(start, end)) continue;
      const std::size_t motionStart = searchStart + m.groupStart(4);
      const RegionMention* r = regionAt(motionStart);
      const bool degreeUnit = m.has(3);
      if (!degreeUnit && !context) continue;
      // After a number "lb" is pounds ("w/ 2 lb DB"), never lateral bending.
      if (asciiLower(m.group(4)) == "lb") continue;
      if (labelledRowValueFollows(text, motionStart, searchStart + m.groupEnd(4))) continue;
      if (isShortMotion(m.group(4)) && !degreeUnit && !r) continue;
      // "tested in 90 degrees of flexion", "@ 90° abd" name a position.
      if (!m.has(1) && saysPosition(text, start)) continue;
      double value = toNumber(m.group(2));
      if (m.has(1)) value = -std::abs(value);
      if (value > 200 || value < -30) continue;
      otherWay(acceptRom(value, m.group(4), std::nullopt, start, end, motionStart));
    }
  }
}

// Two values said as a pair for a pair of motions or of sides: "Lumbar flex/ext: 55/20 deg",
// "Flexion and extension 45 and 50", "SB L/R: 20/15 deg", "Rotation right and left 70 and 65",
// "External rotation 40 and 45, left then right", "Side bending 30 and 30, both sides". The n-th
// value is the n-th motion's or side's; two values for "both sides" are read only when they are
// equal, as which is which is not said.
void pairedRanges(Accepted& acc, const SearchPlan& plan) {
  static const std::string kJoin = "\\s*(?:\\/|\\s+and\\s+)\\s*";
  static const std::string kDegrees = "(?:\\s*(?:°|º|˚|deg(?:rees)?\\b))";
  static const std::string kValues =
      "(-?\\d{1,3})" + kDegrees + "?" + kJoin + "(-?\\d{1,3})(?![\\d\\/]|\\.\\d)" + kDegrees + "?";
  static const std::string kRegion = group(kRegionWords);
  static const std::string kMotion = group(kMotionWords);
  static const std::string kSide(kSideWords);
  // Groups: region, first motion, second motion, first value, second value.
  static const std::string kMotionsSource =
      "\\b(?:(" + kRegion + ")\\s+)?(?:(?:a|p|aa)?rom\\s+)?\\b(" + kMotion + ")" + kJoin + "(" +
      kMotion + ")\\b\\s*[:=]?\\s*(?:(?:is|are|were|of)\\s+)?" + kValues;
  // Groups: region, motion, first side, second side, first value, second value.
  static const std::string kSidesSource =
      "\\b(?:(" + kRegion + ")\\s+)?(?:(?:a|p|aa)?rom\\s+)?\\b(" + kMotion +
      ")\\s+(?:(?:a|p|aa)?rom\\s+)?\\(?\\b(" + kSide + ")" + kJoin + "(" + kSide +
      ")\\b\\)?\\s*[:=]?\\s*(?:(?:is|are|were)\\s+)?" + kValues;
  // Groups: region, motion, first value, second value, first side, second side, both sides.
  static const std::string kSidesAfterSource =
      "\\b(?:(" + kRegion + ")\\s+)?\\b(" + kMotion + ")\\s+(?:(?:is|are|was|were)\\s+)?" +
      kValues +
      "\\s*,?\\s*(?:(left|right)\\s+(?:then|and)\\s+(left|right)|(both\\s+sides|"
      "bilaterally|each\\s+side|on\\s+both\\s+sides))\\b";
  static const Pattern kMotions(kMotionsSource, Pattern::kCaseless);
  static const Pattern kMotionsAt("\\G(?:" + kMotionsSource + ")", Pattern::kCaseless);
  static const Pattern kSides(kSidesSource, Pattern::kCaseless);
  static const Pattern kSidesAt("\\G(?:" + kSidesSource + ")", Pattern::kCaseless);
  static const Pattern kSidesAfter(kSidesAfterSource, Pattern::kCaseless);
  static const Pattern kSidesAfterAt("\\G(?:" + kSidesAfterSource + ")", Pattern::kCaseless);
  // Each begins at its motion's first word or at a region word or "ROM" among the three words
  // before it (a region of up to two words and "ROM").
  const std::initializer_list<SearchPlan::Near> kNearMotion = {
      {kMotionWord, 3, false, false, true}};
  const std::string_view text = acc.text();
  struct Pair {
    std::size_t start, end;  // the whole pair
    std::optional<std::string> region;
    std::array<std::string_view, 2> motions;
    std::array<std::optional<std::string>, 2> sides;
    std::array<std::size_t, 4> values;  // start and end of each value
    std::size_t valuesEnd;
  };
  auto accept = [&](const Pair& p) {
    if (acc.overlaps(p.start, p.end)) return;
    const std::array<double, 2> numbers{
        toNumber(text.substr(p.values[0], p.values[1] - p.values[0])),
        toNumber(text.substr(p.values[2], p.values[3] - p.values[2]))};
    for (double v : numbers) {
      if (v > 200 || v < -30) return;
    }
    // Two small numbers are grades or counts rather than angles.
    if (numbers[0] <= 5 && numbers[1] <= 5) return;
    if (valueIsGradeOrLength(text, p.values[3]) || valueIsDosage(text, p.values[3])) return;
    // Without a region of its own, the pair is of the last one named before it on its line.
    std::optional<RegionMention> said;
    if (p.region) {
      said = RegionMention{0, *p.region, std::nullopt};
    } else {
      const std::size_t nl = p.start == 0 ? std::string_view::npos : text.rfind('\n', p.start - 1);
      const std::size_t lineStart = nl == std::string_view::npos ? 0 : nl + 1;
      const std::vector<RegionMention> before =
          regionMentions(text.substr(lineStart, p.start - lineStart));
      if (!before.empty()) said = before.back();
    }
    std::array<Measurement, 2> roms;
    for (std::size_t i = 0; i < 2; ++i) {
      Measurement& rom = roms[i];
      rom = make(MeasurementKind::Rom, numbers[i]);
      rom.region = said ? said->region : "unspecified";
      rom.motion = canonicalMotion(p.motions[i]);
      if (!rom.motion) return;
      rom.side = p.sides[i] ? p.sides[i] : (said ? said->side : std::nullopt);
      if (isSpine(*rom.region) && (rom.motion == "flexion" || rom.motion == "extension")) {
        rom.side.reset();
      }
    }
    // The first value's words run from the pair's start, the second's are its own number.
    if (!acc.accept(std::move(roms[0]), p.start, p.values[1])) return;
    acc.accept(std::move(roms[1]), p.values[2], p.end);
  };
  auto regionOf = [](const Match& m) -> std::optional<std::string> {
    if (!m.has(1)) return std::nullopt;
    return canonicalRegion(m.group(1));
  };
  plan.forEachMatchNear(kMotions, kMotionsAt, kMotionWord | kDigit, kNearMotion,
                        [&](const Match& m, std::size_t base) {
                          if (canonicalMotion(m.group(2)) == canonicalMotion(m.group(3))) return;
                          accept({base + m.start(),
                                  base + m.end(),
                                  regionOf(m),
                                  {m.group(2), m.group(3)},
                                  {std::nullopt, std::nullopt},
                                  {base + m.groupStart(4), base + m.groupEnd(4),
                                   base + m.groupStart(5), base + m.groupEnd(5)},
                                  base + m.end()});
                        });
  plan.forEachMatchNear(kSides, kSidesAt, kMotionWord | kDigit, kNearMotion,
                        [&](const Match& m, std::size_t base) {
                          const auto first = canonicalSide(m.group(3));
                          const auto second = canonicalSide(m.group(4));
                          if (!first || !second || first == second || first == "B" || second == "B")
                            return;
                          accept({base + m.start(),
                                  base + m.end(),
                                  regionOf(m),
                                  {m.group(2), m.group(2)},
                                  {first, second},
                                  {base + m.groupStart(5), base + m.groupEnd(5),
                                   base + m.groupStart(6), base + m.groupEnd(6)},
                                  base + m.end()});
                        });
  plan.forEachMatchNear(kSidesAfter, kSidesAfterAt, kMotionWord | kDigit, kNearMotion,
                        [&](const Match& m, std::size_t base) {
                          std::optional<std::string> first, second;
                          if (m.has(7)) {
                            // Both sides alike: only when the two values are the same.
                            if (toNumber(m.group(3)) != toNumber(m.group(4))) return;
                            first = "L";
                            second = "R";
                          } else {
                            first = canonicalSide(m.group(5));
                            second = canonicalSide(m.group(6));
                            if (!first || !second || first == second) return;
                          }
                          accept({base + m.start(),
                                  base + m.end(),
                                  regionOf(m),
                                  {m.group(2), m.group(2)},
                                  {first, second},
                                  {base + m.groupStart(3), base + m.groupEnd(3),
                                   base + m.groupStart(4), base + m.groupEnd(4)},
                                  base + m.end()});
                        });
}

// A goal's range of motion with today's progress in brackets after it: "STG 2: Hip flexion AROM
// ≥ 100° — MET (today 104°)", "LTG: knee flexion 120° (currently 105°)". The goal is closed; the
// bracket is left open by the goal pass and its value is the goal's motion today.
void romProgressOfAGoal(Accepted& acc, const SearchPlan& plan) {
  static const Pattern kProgress("\\b(?:(" + group(kRegionWords) + ")\\s+)?\\b(" +
                                     group(kMotionWords) +
                                     ")\\b[^()\\n;\\d]{0,24}(?:[<>≤≥=]|at\\s+least|to)?\\s*-?\\d{1,"
                                     "3}\\s*(?:°|º|˚|deg(?:rees)?\\b)?"
                                     "[^()\\n;\\d]{0,24}\\(\\s*(?:currently|presently|today|now)"
                                     "\\s+(?:at\\s+|is\\s+)?(-?\\d{1,3})"
                                     "\\s*(?:°|º|˚|deg(?:rees)?\\b)\\s*\\)",
                                 Pattern::kCaseless);
  plan.forEachMatch(kProgress, kMotionWord | kDigit, [&](const Match& m, std::size_t base) {
    const std::size_t motionStart = base + m.groupStart(2);
    // Only inside a goal: its motion is closed, the bracket open.
    if (!acc.overlaps(motionStart, base + m.groupEnd(2))) return;
    const double value = toNumber(m.group(3));
    if (value > 200 || value < -30) return;
    Measurement rom = make(MeasurementKind::Rom, value);
    rom.region = m.has(1) ? canonicalRegion(m.group(1)) : std::nullopt;
    if (!rom.region) rom.region = "unspecified";
    rom.motion = canonicalMotion(m.group(2));
    acc.accept(std::move(rom), base + m.groupStart(3), base + m.end() - 1);
  });
}

// A motion described before its number is said: "Lumbar flexion, he gets fingertips to mid shin,
// I'd call it about 50 degrees". The estimate, in degrees, belongs to the last motion named
// before it in its sentence when no number stands between them and the motion has no value.
// True when `sentence` may hold the one who estimates as an estimate opens with them: a word
// "I" (perhaps glued to "'d", "d", "'ll" or "ll"), or one opening with "we" or "let". A
// character whose first byte is C4 (a dotted or dotless i) is let through.
bool mayHoldEstimateSubject(std::string_view sentence) {
  auto isWordByte = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  auto lowerAt = [&](std::size_t i) {
    const char c = i < sentence.size() ? sentence[i] : '\0';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    if (static_cast<unsigned char>(sentence[i]) == 0xC4) return true;
    if (i > 0 && isWordByte(sentence[i - 1])) continue;
    const char first = lowerAt(i);
    const char second = lowerAt(i + 1);
    if (first == 'i' && (!isWordByte(second) || second == 'd' || second == 'l')) return true;
    if (first == 'w' && second == 'e') return true;
    if (first == 'l' && second == 'e' && lowerAt(i + 2) == 't') return true;
  }
  return false;
}

void romEstimatedAfterItsDescription(Accepted& acc) {
  static const Pattern kEstimate(
      R"(\b(?:i'?d|i\s+would|i'?ll|we'?d|let'?s|i)\s+(?:call\s+it|say|estimate|guess|put\s+it\s+at)\s+(?:(?:at|about|around|roughly|maybe|approximately|probably)\s+)?(-?\d{1,3})\s*(?:°|º|˚|deg(?:rees)?\b))",
      Pattern::kCaseless);
  static const Pattern kMotion("\\b(" + group(kMotionWords) + ")\\b", Pattern::kCaseless);
  const std::string_view text = acc.text();
  // Each estimate holds one of these words; most texts hold none.
  constexpr std::string_view kVerbs[] = {"call it", "say", "estimate", "guess", "put it"};
  if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&](std::string_view verb) {
        return text.find(verb) != std::string_view::npos;
      })) {
    return;
  }
  constexpr std::size_t kLongestSentence = 240;
  std::size_t at = 0;
  // The bytes that end a sentence (1) and the digits (2), looked up once per byte.
  static constexpr std::array<std::uint8_t, 256> kSentenceBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : {'.', ';', '!', '?', '\n'}) table[c] = 1;
    for (int c = '0'; c <= '9'; ++c) table[c] = 2;
    return table;
  }();
  while (at < text.size()) {
    std::size_t end = at;
    std::uint8_t seen = 0;
    for (; end < text.size(); ++end) {
      const std::uint8_t kind = kSentenceBytes[static_cast<unsigned char>(text[end])];
      if (kind == 1) break;
      seen |= kind;
    }
    const std::string_view sentence = text.substr(at, end - at);
    const std::size_t sentenceStart = at;
    at = end + 1;
    if (sentence.size() > kLongestSentence || !(seen & 2) || !mayHoldEstimateSubject(sentence)) {
      continue;
    }
    for (const Match& e : kEstimate.findAll(sentence)) {
      const std::size_t estimateStart = sentenceStart + e.start();
      const std::size_t estimateEnd = sentenceStart + e.end();
      if (acc.overlaps(estimateStart, estimateEnd)) continue;
      const std::vector<Match> motions = kMotion.findAll(sentence.substr(0, e.start()));
      if (motions.empty()) continue;
      const Match& motion = motions.back();
      const std::size_t motionStart = sentenceStart + motion.start();
      if (acc.overlaps(motionStart, estimateStart)) continue;
      const std::string_view between =
          text.substr(sentenceStart + motion.end(), estimateStart - sentenceStart - motion.end());
      if (between.find_first_of("0123456789") != std::string_view::npos) continue;
      // "I'd say 90 degrees of knee flexion" is the motion after it.
      static const Pattern kMotionAfter(
          "^\\s*(?:of\\s+)?(?:[a-z]+\\s+){0,2}?(?:" + group(kMotionWords) + ")\\b",
          Pattern::kCaseless);
      if (kMotionAfter.test(firstCodePoints(text.substr(estimateEnd), 40))) continue;
      const double value = toNumber(e.group(1));
      if (value > 200 || value < -30) continue;
      Measurement rom = make(MeasurementKind::Rom, value);
      rom.region = "unspecified";
      rom.motion = canonicalMotion(motion.group(1));
      // The region named last before the motion, with its side.
      const std::vector<RegionMention> regions = regionMentions(sentence.substr(0, motion.start()));
      if (!regions.empty()) {
        rom.region = regions.back().region;
        rom.side = regions.back().side;
      }
      if (isSpine(*rom.region) && (rom.motion == "flexion" || rom.motion == "extension")) {
        rom.side.reset();
      }
      acc.accept(std::move(rom), motionStart, estimateEnd);
    }
  }
}

// A value followed in its sentence by what it is now, said without its measure: "Knee flexion 95
// at 3 weeks post-op, now 120", "pain 4/10, today 2/10", "ODI 40% last visit, today 28%". The
// value of now is read with the first one's measure, and the first is of an earlier time. Only
// "now", "today", "currently" or "this visit" right after the first value (and the time it was
// taken) does this; a number that counts or times something after it is no such value.
void valuesSaidNow(Accepted& acc) {
  static const Pattern kNow(
      R"(^(?:\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b|percent\b))?(?:\s+(?:at|on|in|during|after|before)\s+[\w' -]{1,30}?|\s+(?:last\s+(?:week|visit|session|time|month)|yesterday|initially|previously|(?:\d{1,2}|a|one|two|three)\s+(?:days?|weeks?|wks?|months?)\s+ago))?\s*(?:,\s*(?:and\s+|but\s+)?|\s+(?:and|but)\s+)(?:(?:it'?s|it\s+is|is|its)\s+)?(?:now|today|currently|presently|this\s+(?:visit|session))\b[\s,:]*(?:(?:it'?s|it\s+is|is|at|of|up\s+to|down\s+to|about|around)\s+)*(?:an?\s+)?(?<![\d.])(-?\d{1,3}(?:\.\d)?)(\s*(?:°|º|deg(?:rees)?\b|%|percent\b|\/\s*10\b))?(?![\d\/]|\.\d|\s*(?:minutes?|mins?|hours?|hrs?|days?|weeks?|wks?|months?|times|x\b|reps?|sets?|lbs?|kg|feet|ft|cm|mm|inch\w*|visits?|sessions?)))",
      Pattern::kCaseless);
  const std::string_view text = acc.text();
  std::vector<const Measurement*> firsts;
  std::map<std::size_t, const Measurement*> byStart;  // the measurements read before this pass
  for (const MeasurementKind kind :
       {MeasurementKind::Pain, MeasurementKind::Rom, MeasurementKind::Odi, MeasurementKind::Ndi}) {
    for (const Measurement* m : acc.ofKind(kind)) {
      firsts.push_back(m);
      byStart[m->start] = m;
    }
  }
  for (const Measurement* first : firsts) {
    const std::string_view rest = clauseAfter(text, first->end, 80);
    if (rest.find_first_of("0123456789") == std::string_view::npos) continue;
    const auto m = kNow.search(rest);
    if (!m) continue;
    const double value = toNumber(m->group(1));
    const std::string unit = m->has(2) ? asciiLower(trimSpace(m->group(2))) : std::string();
    bool fits = false;
    switch (first->kind) {
      case MeasurementKind::Pain:
        fits = value >= 0 && value <= 10 && (unit.empty() || unit.find('/') != std::string::npos);
        break;
      case MeasurementKind::Rom:
        fits = value >= -30 && value <= 200 && unit.find('%') == std::string::npos &&
               unit.find("percent") == std::string::npos && unit.find('/') == std::string::npos;
        break;
      default:
        fits = value >= 0 && value <= 100 && unit.find('/') == std::string::npos &&
               unit.find_first_of("°º") == std::string::npos &&
               unit.find("deg") == std::string::npos;
        break;
    }
    if (!fits) continue;
    Measurement now = *first;
    now.value = value;
    if (now.kind == MeasurementKind::Pain) now.qualifier = "current";
    const std::size_t start = first->end + m->groupStart(1);
    const std::size_t firstStart = first->start;
    const MeasurementKind kind = first->kind;
    // Read already by its own measure's pass ("today 2/10"), or read here.
    bool read = false;
    if (auto at = byStart.upper_bound(start); at != byStart.begin()) {
      const Measurement* other = std::prev(at)->second;
      read = other->kind == kind && other->start <= start && start < other->end;
    }
    if (read || acc.accept(std::move(now), start, first->end + m->end())) {
      acc.replaceByNow(firstStart);
    }
  }
}

// A value taken back right after it was said, with another number in its place: "about a 4,
// sorry, a 5". The value said in its place stands, if it was read.
std::vector<Measurement> withoutTakenBack(const SearchPlan& plan, std::vector<Measurement> found) {
  const std::string_view text = plan.text();
  static const Pattern kTakenBack(
      "^\\s*(?:°|º|˚|deg(?:rees)?\\b|/\\s*10\\b|%)?\\s*(?:,|—|–|-\\s)?\\s*" +
          std::string(kCorrectionWords) + "[^\\d]{0,24}\\d+(?:\\.\\d+)?(?!\\d|\\.\\d)" +
          std::string(kNotAComparison),
      Pattern::kCaseless);
  // Kept in place: a measurement moves only when one before it was taken back.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // The words after a value (40 code points, 160 bytes at most) must hold a word of taking back.
    const std::size_t end = found[i].end;
    const bool mayTakeBack = plan.mayHoldTakeBackWord(end, std::min(text.size(), end + 160));
    const std::string_view after = mayTakeBack ? clauseAfter(text, end, 40) : std::string_view();
    if (mayTakeBack && after.find_first_of("0123456789") != std::string_view::npos &&
        kTakenBack.test(after)) {
      continue;
    }
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.erase(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
  return found;
}

// Values of an earlier visit are no values of today: a value that its own words date to then
// ("ODI 46% at IE", "99.1 at the surgeon's office last week", "pain 8/10 yesterday", "previously
// 5/10"), and the values of a line or a bracket labelled with then ("Initial: pain 8/10, ...",
// "(IE: ext -15°, flex 78°)").
// `window` (which starts at `at` in `text`) without a word that its edges cut.
std::string_view wholeWordsOf(std::string_view text, std::size_t at, std::string_view window) {
  auto isWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  const std::size_t end = at + window.size();
  std::size_t start = at;
  if (start > 0 && start < end && isWord(text[start - 1])) {
    while (start < end && isWord(text[start])) ++start;
  }
  std::size_t stop = end;
  if (stop < text.size() && stop > start && isWord(text[stop])) {
    while (stop > start && isWord(text[stop - 1])) --stop;
  }
  return text.substr(start, stop - start);
}

// The start of the word `count` words before `at` (ASCII word characters), never before 0.
std::size_t wordsBefore(std::string_view text, std::size_t at, int count) {
  auto isWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (int words = 0; words < count && at > 0; ++words) {
    while (at > 0 && !isWord(text[at - 1])) --at;
    while (at > 0 && isWord(text[at - 1])) --at;
  }
  return at;
}

bool isOfAnEarlierVisit(const SearchPlan& plan, const Measurement& m) {
  const std::string_view text = plan.text();
  static const std::string kThenLabelled =
      R"((?:ie|initial(?:\s+(?:eval\w*|exam\w*|visit|assessment))?|admission|the\s+start\s+of\s+care|)"
      R"(soc|(?:the\s+)?(?:surgeon|doctor|md|physician)'?s\s+office|last\s+visit|previous\s+visit|prior\s+visit))";
  // "at the first visit" dates a value; a "First visit:" label may head the first visit's own note.
  static const std::string kThen =
      "(?:" + kThenLabelled + R"(|first\s+(?:visit|session|appointment|eval\w*)|eval(?:uation)?))";
  static const Pattern kDatedAfter(
      R"(^\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b|mmhg\b|bpm\b|f\b|ft\b|feet\b)?\s*,?\s*(?:(?:at|on|from|during|in)\s+(?:the\s+|his\s+|her\s+)?))" +
          kThen +
          // "22% today, at the first visit it was 40": then opens the clause of the value after.
          R"(\b(?!\s*,?\s*(?:(?:it|she|he|they|that)\s+)?(?:was|were)\b)|^\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b|mmhg\b|bpm\b|f\b|ft\b|feet\b)?\s*(?:,\s*(?:last\s+(?:visit|session|time)|previously|(?:when|since)\s+(?:we|she|he|they|i|you|the\s+patient|pt)\s+(?:first\s+)?(?:started|began|came))\b(?!\s*[:,]?\s*(?:(?:it|she|he|they)\s+)?(?:(?:was|were|is|of|at)\s+)?(?:an?\s+)?-?\d)|(?:last\s+(?:visit|session|time)|previously|(?:when|since)\s+(?:we|she|he|they|i|you|the\s+patient|pt)\s+(?:first\s+)?(?:started|began|came))\b))"
          // The start of a change since then: "flexion 40° → 65° since IE".
          R"(|^\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b)?\s*(?:→|->|=>|to)\s*-?\d{1,3}(?:\.\d)?\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b)?\s*(?:since|from)\s+(?:the\s+)?)" +
          kThen + R"(\b)",
      Pattern::kCaseless);
  static const Pattern kDatedBefore(
      R"(\b(?:previously|initially|originally|(?:at|on|from)\s+(?:the\s+)?)" + kThen +
          R"()\b\s*[:,]?\s*(?:(?:(?:it|she|he|they|that)\s+)?(?:was|of|at)\s+)?$|\b(?:previously|initially|originally)\b\s*[:,]?\s*(?:(?:was|of|at)\s+)?$|(?:\b(?:compared\s+(?:to|with)|(?:down|up|improved|decreased|increased|reduced|dropped)\s+from)|\(\s*from)\s+(?:an?\s+)?$)",
      Pattern::kCaseless);
  // An earlier day rather than an earlier visit: "pain 8/10 yesterday", "it was a 7 on
  // Monday". The worst or best a pain reached over a stretch of days is told today about those
  // days: "worst was 6 yesterday" is today's worst.
  static const Pattern kDatedToAnEarlierDay(
      R"(^\s*(?:°|º|%|deg(?:rees)?\b|\/\s*10\b|mmhg\b|bpm\b|f\b|ft\b|feet\b)?\s*(?:,\s*(?:last\s+(?:week|month|night|weekend)|yesterday|(?:\d{1,2}|a|one|two|three|four|five|six)\s+(?:days?|weeks?|wks?|months?|mos?)\s+ago|(?:on|last|this\s+past)\s+(?:mon|tues|wednes|thurs|fri|satur|sun)day|(?:over|on|at)\s+the\s+weekend|this\s+past\s+weekend)\b(?!\s*[:,]?\s*(?:(?:it|she|he|they)\s+)?(?:(?:was|were|is|of|at)\s+)?(?:an?\s+)?-?\d)|(?:last\s+(?:week|month|night|weekend)|yesterday|(?:\d{1,2}|a|one|two|three|four|five|six)\s+(?:days?|weeks?|wks?|months?|mos?)\s+ago|(?:on|last|this\s+past)\s+(?:mon|tues|wednes|thurs|fri|satur|sun)day|(?:over|on|at)\s+the\s+weekend|this\s+past\s+weekend)\b))",
      Pattern::kCaseless);
  static const Pattern kThenLabel(
      R"((?:^|\n|\()\s*(?:[-*•]\s*)?(?:at\s+)?)" + kThenLabelled + R"(\s*:[^\n();:]*$)",
      Pattern::kCaseless);
  // The windows hold whole words only: a word cut by a window's edge, or run into the value,
  // dates nothing. Each test needs a word of then inside its window: after the value, among
  // the last four words before it, or before the label's colon that is the last mark ahead of
  // the value.
  const std::string_view after = clauseAfter(text, m.end, 48);
  if (plan.mayHoldThenWord(m.end, m.end + after.size())) {
    const std::string_view words = wholeWordsOf(text, m.end, after);
    if (kDatedAfter.test(words)) return true;
    const bool overDays =
        m.kind == MeasurementKind::Pain && (m.qualifier == "worst" || m.qualifier == "best");
    if (!overDays && kDatedToAnEarlierDay.test(words)) return true;
  }
  const std::string_view window = codePointsBefore(text, m.start, 80);
  const std::size_t windowStart = m.start - window.size();
  if (!plan.mayHoldThenWord(windowStart, m.start)) return false;
  const std::string_view before = wholeWordsOf(text, windowStart, window);
  if (plan.mayHoldThenWord(std::max(windowStart, wordsBefore(text, m.start, 4)), m.start) &&
      kDatedBefore.test(before)) {
    return true;
  }
  const std::size_t mark = before.find_last_of("\n();:");
  return mark != std::string_view::npos && before[mark] == ':' && kThenLabel.test(before);
}

std::vector<Measurement> withoutEarlierVisits(const SearchPlan& plan,
                                              std::vector<Measurement> found) {
  const std::string_view text = plan.text();
  // Kept in place. A value is dated only by a word of an earlier visit within the 80 code points
  // (320 bytes at most) before it or the 48 (192 bytes) after it; most values have none.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Measurement& m = found[i];
    bool mayBeDated = plan.mayHoldThenWord(m.start >= 320 ? m.start - 320 : 0, m.start) ||
                      plan.mayHoldThenWord(m.end, std::min(text.size(), m.end + 192));
    // Near such a word: is it inside the windows themselves?
    if (mayBeDated && isOfAnEarlierVisit(plan, m)) continue;
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.erase(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
  return found;
}

// A value said in the past tense and followed in its sentence by what it is now is no value of
// now: "ODI was 40%, now it's 28%", "Pain was 6/10, now 3/10", "flexion was 90 and today is
// 115". The value of now keeps its place.
std::vector<Measurement> withoutValuesReplacedByNow(std::string_view text,
                                                    std::vector<Measurement> found) {
  static const Pattern kPast(R"(\b(?:was|were|had\s+been|used\s+to\s+be)\b)", Pattern::kCaseless);
  static const Pattern kNowFollows(
      R"(^[^\d]{0,24}?(?:,|\band\b|\bbut\b)\s*(?:(?:it'?s|it\s+is|is|its|and)\s+)?(?:now|today|currently|presently|at\s+present|this\s+(?:visit|session))\b[^\d]{0,24}?\d)",
      Pattern::kCaseless);
  std::vector<bool> replaced(found.size(), false);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Measurement& m = found[i];
    // Each of the words holds a "w" or a "b".
    const bool wOrB = std::any_of(m.raw.begin(), m.raw.end(), [](char c) {
      const char lower = static_cast<char>(c | 0x20);
      return lower == 'w' || lower == 'b';
    });
    if (!wOrB || !kPast.test(m.raw)) continue;
    const auto now = kNowFollows.search(clauseAfter(text, m.end, 60));
    if (!now) continue;
    // The number said as now's must not be a value of another measure ("pain was 6/10, today
    // knee flexion 120").
    const std::size_t digit = m.end + now->end() - 1;
    replaced[i] = std::none_of(found.begin(), found.end(), [&](const Measurement& n) {
      return n.kind != m.kind && n.start <= digit && digit < n.end;
    });
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (replaced[i]) continue;
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.erase(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
  return found;
}

// A grade with no side of its own takes the side of its line's label ("MMT L: shoulder flexion
// 4/5, abduction 4-/5", "Strength (R): DF 3+/5") when no other side is said between them.
void sidesFromStrengthLabels(std::string_view text, std::vector<Measurement>& found) {
  static const Pattern kLabel(
      R"((?:^|\n)[ \t]*(?:[-*•][ \t]*)?(?:mmt|strength|manual\s+muscle\s+test(?:ing)?|muscle\s+strength)[ \t]*(?:\([ \t]*)?\b(l|r|left|right|lt|rt)\b[ \t]*\)?[ \t]*:)",
      Pattern::kCaseless);
  static const Pattern kLabelAt("\\G(?:" + kLabel.source() + ")", Pattern::kCaseless);
  static const Pattern kOtherSide(R"(\b(?:l|r|left|right|lt|rt|bilat\w*|b)\b\s*:?)",
                                  Pattern::kCaseless);
  for (Measurement& m : found) {
    if (m.kind != MeasurementKind::Strength || m.side) continue;
    const std::size_t nl = m.start == 0 ? std::string_view::npos : text.rfind('\n', m.start - 1);
    const std::size_t lineStart = nl == std::string_view::npos ? 0 : nl;
    const std::string_view before = text.substr(lineStart, m.start - lineStart);
    // The label opens the line: the pattern is tried there alone.
    const std::optional<Match> label = kLabelAt.searchChecked(before);
    if (!label) continue;
    if (kOtherSide.test(before.substr(label->end()))) continue;
    m.side = canonicalSide(label->group(1));
  }
}

std::vector<Measurement> extract(std::string_view text, bool exhaustive, bool layouts = true);

// Values laid out in tables and lists, each read as the words it stands for; the other columns
// and rows of a table are closed to the passes after.
void laidOutValues(Accepted& acc, bool exhaustive) {
  const RowLayouts laid = findRowLayouts(acc.text());
  for (const LaidOutValue& v : laid.values) {
    for (Measurement& m : extract(v.words, exhaustive, false)) {
      if (m.start > v.valueAt || m.end <= v.valueAt) continue;
      acc.accept(std::move(m), v.start, v.end);
      break;
    }
  }
  for (const TextSpan& closed : laid.closed) acc.block(closed.start, closed.end);
}

// Fields exported one to a line with their unit in brackets ("Lumbar Flexion (deg): 60"), each
// read as the words without the brackets.
void fieldLineValues(Accepted& acc, bool exhaustive) {
  for (const FieldLines& block : findFieldLines(acc.text())) {
    for (Measurement& m : extract(block.words, exhaustive, false)) {
      const auto field = std::find_if(
          block.values.begin(), block.values.end(),
          [&](const FieldValue& v) { return m.start <= v.valueAt && v.valueAt < m.end; });
      if (field == block.values.end()) continue;
      // A unit written after the value in the text ends the field with it: "(deg): 60 deg".
      const std::size_t beyond = m.end > field->afterValue ? m.end - field->afterValue : 0;
      acc.accept(std::move(m), field->start, std::min(field->end + beyond, field->lineEnd));
    }
  }
}

std::vector<Measurement> extract(std::string_view text, bool exhaustive, bool layouts) {
  if (text.empty() || !isValidUtf8(text)) return {};
  const SearchPlan plan(text, exhaustive);
  Accepted acc(text, plan.wordsWithDigits());
  goals(acc, plan);
  painDurationsAndDates(acc, plan);
  vitalDurations(acc, plan);
  rotationLetterPairs(acc, plan);
  for (const TextSpan& target : vitalTargets(plan)) acc.block(target.start, target.end);
  for (const TextSpan& t : temperaturesOfThings(plan)) acc.block(t.start, t.end);
  if (layouts) laidOutValues(acc, exhaustive);
  if (layouts) fieldLineValues(acc, exhaustive);
  bloodPressure(acc, plan);
  vitalSigns(acc, plan);
  vitalsTakenAgain(acc);
  disabilityIndices(acc, plan);
  indicesTakenAgain(acc);
  strengthPairs(acc, plan);
  strengthWithMuscle(acc, plan);
  bareSideGrades(acc, plan);
  strengthOtherSide(acc, plan);
  painChangedTo(acc, plan);
  painScores(acc, plan);
  painWithActivity(acc, plan);
  painByQualifier(acc, plan);
  painPeaks(acc, plan);
  painOutOfTenNearPainWord(acc, plan);
  painSaidOfIt(acc, plan);
  painContinuations(acc);
  girth(acc, plan);
  walkingDistance(acc, plan);
  compactSpinalRom(acc, plan);
  rotationPositions(acc, plan);
  pairedRanges(acc, plan);
  romProgressOfAGoal(acc, plan);
  clauseRom(acc, plan);
  romEstimatedAfterItsDescription(acc);
  valuesSaidNow(acc);

  std::vector<Measurement> found =
      withoutEarlierVisits(plan, withoutTakenBack(plan, acc.takeInTextOrder()));
  found = withoutValuesReplacedByNow(text, std::move(found));
  found = withoutEarlierReadings(text, std::move(found));
  sidesFromStrengthLabels(text, found);
  sidesOfStrengthLists(text, found);
  for (Measurement& m : found) {
    m.key = measurementKey(m);
    m.label = measurementLabel(m);
  }
  return found;
}

}  // namespace

std::vector<Measurement> extractMeasurements(std::string_view input,
                                             const ExtractOptions& options) {
  if (options.spoken) return extract(writeSpokenForms(input), false);
  return extract(input, false);
}

namespace detail {

std::vector<Measurement> extractWithoutShortcuts(std::string_view text) {
  return extract(text, true);
}

}  // namespace detail

}  // namespace quillary
