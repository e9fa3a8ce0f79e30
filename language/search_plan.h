#pragma once
// Where the extractor's passes need to look. One scan over the text finds the words each pass
// cannot match without, and cuts the text into stretches that no pass can match across (at ";"
// and at "." other than a decimal point: no extraction pattern can match either character
// otherwise). A pass then searches only the stretches that hold all of its required words; the
// results are exactly those of searching the whole text, which the exhaustive plan does.
//
//   SearchPlan plan(text);
//   plan.forEachMatch(kBp, kBloodPressureWord | kDigit, [&](const Match& m, std::size_t base) {
//     // m's offsets are relative to the stretch; base + m.start() is the offset in text
//   });

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "common/pattern.h"
#include "common/text.h"

namespace quillary {

// Words (whole ASCII word-character runs, any case) a stretch holds.
enum SearchFeature : std::uint64_t {
  kDigit = 1u << 0,               // any ASCII digit
  kBloodPressureWord = 1u << 1,   // bp, b/p, blood, pressure, vital(s), vs, v/s, mmhg, orthostatic
  kHeartRateWord = 1u << 2,       // hr, heart, pulse, p, pr, bpm
  kRespirationWord = 1u << 3,     // rr, resp, respiratory, respiration(s)
  kSaturationWord = 1u << 4,      // spo2, sp02, o2, oxygen, saturation, sat(s), satting, pulse
  kTemperatureWord = 1u << 5,     // temp, temperature, t
  kWeightWord = 1u << 6,          // weight, wt, weighs, weighed
  kOswestryWord = 1u << 7,        // odi, modi, oswestry
  kNeckIndexWord = 1u << 8,       // ndi, neck
  kMuscleWord = 1u << 9,          // the first word of any muscle name
  kSideWord = 1u << 10,           // a word starting with l, r or bilat
  kPainWord = 1u << 11,           // a word starting with pain, nprs, nrs, vas or lbp
  kRatesWord = 1u << 12,          // rate(s), rated, rating, put(s), give(s), call(s), ...
  kQualifierWord = 1u << 13,      // a word starting with worst, best, least, average, avg or usual
  kTenWord = 1u << 14,            // a word starting with 10
  kFiveWord = 1u << 15,           // the word 5
  kGirthWord = 1u << 16,          // a word containing girth or circumference, or figure
  kWalkWord = 1u << 17,           // 6mwt, six, 6, gait, ambulat..., walk...
  kCompactMotionWord = 1u << 18,  // c, t, l, cx, lx, tx, alone or glued to a motion word
  kMotionWord = 1u << 19,         // the first word of any motion name
  kGoalWord = 1u << 20,           // a word that begins a goal statement's cue (goal, will, ...)
  kLetterR = 1u << 21,            // the word r
  kDegreeSign = 1u << 22,         // a degree sign (° or º)
  kPercentSign = 1u << 23,        // %
  kRegionWord = 1u << 24,         // the first word of any region name
  kPlusMinusWord = 1u << 25,      // plus, minus
  kWholeSideWord = 1u << 26,      // left, right, bilateral(ly), bilat, lt, rt, l, r
  kLacksWord = 1u << 27,          // lacks, lacking
  kThenWord = 1u << 28,  // a word that dates a value to an earlier visit (ie, initial, ago, ...)
  kTakeBackWord = 1u << 29,  // a word that takes back what was said (sorry, correction, ...)
  kGoalVerbWord = 1u << 30,  // a verb of a goal, its cue beginning two words before (is to walk)
  kLimitWord = 1u << 31,     // limited, no: the start of a limit set for a while
  // a word that the highest a pain gets needs: get, go, reach, peak, max, as, up, ...
  kPeakWord = 1ull << 32,
  kRotationWord = 1ull << 33,  // er, ir, ext, external, int, internal, rot, rotation
  // a word that may open a pain score before its pain word: current, worst, best, average, avg,
  // usual, at (rest), with (activity), rest, resting, activity
  kPainLeadWord = 1ull << 34,
  kItWord = 1ull << 35,   // it, that, its: what a score said of the pain may open with
  kRomWord = 1ull << 36,  // rom, arom, prom, aarom
};

class SearchPlan {
 public:
  // `text` must be valid UTF-8 (the extractor checks it first). `exhaustive` searches the whole
  // text for every pass, as if no shortcut existed.
  explicit SearchPlan(std::string_view text, bool exhaustive = false);

  std::string_view text() const { return text_; }

  // Every match of `pattern` in the stretches that hold all `required` features, in text order.
  // `base` + an offset of `m` is the offset in text. A look-behind at a stretch's start sees the
  // characters before it, as it does on the whole text ("O2:.96%" holds no "96%").
  template <typename Fn>
  void forEachMatch(const Pattern& pattern, std::uint64_t required, Fn&& fn) const {
    for (const Stretch& s : stretches_) {
      if ((s.features & required) != required) continue;
      std::size_t base = s.start >= kLookBehind ? s.start - kLookBehind : 0;
      while (base > 0 && (static_cast<unsigned char>(text_[base]) & 0xC0) == 0x80) --base;
      const std::string_view searched = text_.substr(base, s.end - base);
      std::size_t from = s.start - base;
      while (from <= searched.size()) {
        const std::optional<Match> m = pattern.searchChecked(searched, from);
        if (!m) break;
        fn(*m, base);
        if (m->end() > m->start()) {
          from = m->end();
        } else if (m->end() < searched.size()) {
          from = m->end() + codePointSize(searched, m->end());
        } else {
          break;
        }
      }
    }
  }

  // The features a pass may begin near (the `anchor` of forEachMatchNear).
  static constexpr std::uint64_t kAnchorFeatures =
      kPainWord | kGoalWord | kGoalVerbWord | kLimitWord | kMuscleWord | kWalkWord | kRotationWord |
      kQualifierWord | kItWord | kPeakWord | kMotionWord;

  // A word a pass may begin near: one holding `anchor` (one of kAnchorFeatures), or one of the
  // `wordsBefore` words before it (with `painLeadsOnly`, only those holding kPainLeadWord), or
  // with `commaBefore` a comma before the anchor word with only white space between.
  struct Near {
    std::uint64_t anchor;
    int wordsBefore;
    bool painLeadsOnly = false;
    bool commaBefore = false;
    // Only the words before that are region words or "ROM" ("lumbar ROM flexion/extension").
    bool regionLeadsOnly = false;
  };

  // The matches forEachMatch finds with `pattern`, for a pattern that can begin only at a word
  // holding `anchor` (one of kAnchorFeatures) or at one of the `wordsBefore` words before it:
  // `anchored` (the same pattern opening with \G) is tried at those word starts alone.
  template <typename Fn>
  void forEachMatchNear(const Pattern& pattern, const Pattern& anchored, std::uint64_t required,
                        std::uint64_t anchor, int wordsBefore, Fn&& fn) const {
    forEachMatchNear(pattern, anchored, required, {Near{anchor, wordsBefore}}, fn);
  }

  // The same for a pattern that can begin near words of several kinds, each with its own reach.
  template <typename Fn>
  void forEachMatchNear(const Pattern& pattern, const Pattern& anchored, std::uint64_t required,
                        std::initializer_list<Near> near, Fn&& fn) const {
    forEachMatchNear(
        pattern, anchored, required, near, [](std::size_t) { return true; }, fn);
  }

  // The same, trying `anchored` only at the starts that `mayStart` (called with an offset in
  // the text) lets through: a cheap test that holds wherever the pattern matches.
  template <typename MayStart, typename Fn>
  void forEachMatchNear(const Pattern& pattern, const Pattern& anchored, std::uint64_t required,
                        std::initializer_list<Near> near, MayStart&& mayStart, Fn&& fn) const {
    if (exhaustive_) {
      forEachMatch(pattern, required, fn);
      return;
    }
    std::uint64_t anyAnchor = 0;
    for (const Near& n : near) anyAnchor |= n.anchor;
    for (const Stretch& s : stretches_) {
      if ((s.features & required) != required || !(s.features & anyAnchor)) continue;
      std::size_t base = s.start >= kLookBehind ? s.start - kLookBehind : 0;
      while (base > 0 && (static_cast<unsigned char>(text_[base]) & 0xC0) == 0x80) --base;
      const std::string_view searched = text_.substr(base, s.end - base);
      std::size_t from = s.start;  // where the next match may begin
      for (std::size_t start : anchorStarts(s, near)) {
        if (start < from || !mayStart(start)) continue;
        const std::optional<Match> m = anchored.searchChecked(searched, start - base);
        if (!m) continue;
        fn(*m, base);
        from = std::max(base + m->end(), start + 1);
      }
    }
  }

  // True when [start, end) may hold a motion word together with a digit, which the
  // clause-by-clause range-of-motion search needs.
  bool mayHoldRangeOfMotion(std::size_t start, std::size_t end) const;
  // True when [start, end) may name a body region.
  bool mayHoldRegion(std::size_t start, std::size_t end) const;
  // Where in [start, end) a region mention (a region word, perhaps with its side before it) can
  // begin at the earliest: a word start (or `start`) two words before the first region word.
  std::size_t regionMentionStart(std::size_t start, std::size_t end) const;
  // Words holding a digit: every measurement holds at least one, so no text holds more
  // measurements than this.
  std::size_t wordsWithDigits() const { return digitWords_; }
  // Where in [start, end) a range-of-motion match can begin at the earliest: a word start (or
  // `start`) no later than eight words before the first motion word.
  std::size_t rangeOfMotionStart(std::size_t start, std::size_t end) const;
  // Where in [start, end) every range-of-motion match has ended: the start of the tenth word
  // after the last motion word (or `end`).
  std::size_t rangeOfMotionEnd(std::size_t start, std::size_t end) const;
  // Where in [start, end) a range-of-motion or region mention can begin, ascending: the starts
  // of side and region words, and of motion words when `motions` is set (a side letter in
  // brackets, "(L)", from its bracket). With `motions`, only the starts whose motion word a
  // value may follow.
  std::vector<std::size_t> mentionStarts(std::size_t start, std::size_t end, bool motions) const;
  // Where in [start, end) a value said before its motion can begin, ascending: a word that opens
  // with a digit (or the minus sign glued before it), "lacks" or "lacking".
  std::vector<std::size_t> valueStarts(std::size_t start, std::size_t end) const;
  // True when [start, end) may hold a word that dates a value to an earlier visit ("IE",
  // "initial", "last", "ago", ...), or one that takes a value back ("sorry", "correction", ...).
  bool mayHoldThenWord(std::size_t start, std::size_t end) const {
    return exhaustive_ || thenWords_.anyWithin(start, end);
  }
  // True when [start, end) may hold a whole side word (left, right, L, R, lt, rt, bilateral...).
  bool mayHoldSideWord(std::size_t start, std::size_t end) const {
    return exhaustive_ || sideWords_.anyWithin(start, end);
  }
  bool mayHoldTakeBackWord(std::size_t start, std::size_t end) const {
    return exhaustive_ || takeBackWords_.anyWithin(start, end);
  }
  // True when the plan searches the whole text for every pass (and lists no word starts).
  bool exhaustive() const { return exhaustive_; }

 private:
  // Bytes before a stretch that its searches may look back on: more than any look-behind of
  // the extraction patterns spans.
  static constexpr std::size_t kLookBehind = 8;
  struct Stretch {
    std::size_t start;
    std::size_t end;
    std::uint64_t features;
  };
  // Ascending offsets, searched mostly in the order of the text: each search gallops from where
  // the one before ended, so a pass over a long text does not pay a full binary search (and its
  // cache misses) per clause.
  class Offsets {
   public:
    void push_back(std::size_t offset) { list_.push_back(offset); }
    std::size_t size() const { return list_.size(); }
    std::size_t operator[](std::size_t i) const { return list_[i]; }
    // The index of the first offset not below `offset` (size() when none).
    std::size_t lowerBound(std::size_t offset) const;
    // True when an offset lies in [start, end).
    bool anyWithin(std::size_t start, std::size_t end) const {
      const std::size_t i = lowerBound(start);
      return i < list_.size() && list_[i] < end;
    }
    bool contains(std::size_t offset) const {
      const std::size_t i = lowerBound(offset);
      return i < list_.size() && list_[i] == offset;
    }
    // The offsets in [start, end), appended to `out`.
    void appendWithin(std::size_t start, std::size_t end, std::vector<std::size_t>& out) const;

   private:
    std::vector<std::size_t> list_;
    mutable std::size_t hint_ = 0;  // where the last search ended
  };
  // The start of the word `count` words after the word at `at`, or `end`.
  std::size_t wordsAhead(std::size_t at, std::size_t end, int count) const;
  // True when a motion word begins after the word at `at`, within `words` words and before `end`.
  bool motionWithin(std::size_t at, std::size_t end, int words) const;
  // The end of the word at `at`.
  std::size_t wordEnd(std::size_t at) const;
  // True when a word opening with a digit may be the value of the motion word at `motion`,
  // before `end`.
  bool valueFollowsMotion(std::size_t motion, std::size_t end) const;
  // The starts of the stretch's words that hold an anchor of `near` and of the words before
  // each that it reaches, ascending.
  std::vector<std::size_t> anchorStarts(const Stretch& s, std::initializer_list<Near> near) const;
  std::string_view text_;
  bool exhaustive_;
  std::vector<Stretch> stretches_;
  Offsets motionWords_;                        // starts of motion words
  Offsets regionWords_;                        // starts of region words
  Offsets digits_;                             // starts of words holding a digit
  Offsets sideWords_;                          // starts of side words (or their bracket)
  Offsets valueWords_;                         // starts of value-first words
  Offsets anchors_;                            // starts of words some pass begins near
  Offsets thenWords_;                          // starts of kThenWord words
  Offsets takeBackWords_;                      // starts of kTakeBackWord words
  Offsets painLeadWords_;                      // starts of kPainLeadWord words
  Offsets romWords_;                           // starts of kRomWord words
  std::vector<std::uint64_t> anchorFeatures_;  // the features of each of anchors_
  std::size_t digitWords_ = 0;
};

}  // namespace quillary
