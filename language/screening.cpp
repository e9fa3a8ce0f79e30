#include "language/screening.h"

#include <array>
#include <cstddef>

#include "common/name_table.h"
#include "common/pattern.h"
#include "common/text.h"

namespace quillary {
namespace {

constexpr std::size_t kNegationWindow = 40;  // code points looked at before a mention
constexpr std::size_t kPhraseLength = 140;   // code points kept of the triggering sentence

constexpr NameTable<CueLevel, 2> kCueLevelNames{{{
    {CueLevel::Review, "review"},
    {CueLevel::Urgent, "urgent"},
}}};
static_assert(kCueLevelNames.distinct());

struct CueRow {
  const Pattern& pattern;
  CueLevel level;
  const char* rule;
};

// Rows in the order they are tried; each fires at most once per text.
const std::array<CueRow, 3>& cueRows() {
  static const Pattern sensory(R"(tingl|numb|pins and needles|paresthes)", Pattern::kCaseless);
  static const Pattern motor(R"(\bweak(?:ness)?\b|dropping things|foot drop)", Pattern::kCaseless);
  static const Pattern redFlag(
      R"(night pain|wakes? (?:him|her|them) up|unexplained weight loss|saddle|bowel|bladder|fever)",
      Pattern::kCaseless);
  static const std::array<CueRow, 3> rows{{
      {sensory, CueLevel::Review,
       "Sensory symptom mentioned. Consider documenting distribution and whether it is "
       "progressive."},
      {motor, CueLevel::Review,
       "Possible motor change. Consider characterising it before progressing care."},
      {redFlag, CueLevel::Urgent,
       "Red-flag screen item mentioned. Document your screening and any referral decision."},
  }};
  return rows;
}

// A negation word with no full stop between it and the end of the look-back window.
const Pattern& negation() {
  static const Pattern p(R"(\b(no|not|denies|denied|without|negative for|free of|nor)\b[^.]*$)",
                         Pattern::kCaseless);
  return p;
}

// A sentence that reports a normal result is not a reason to screen.
const Pattern& normalFinding() {
  static const Pattern p(
      R"(\b(strong|symmetric|normal|intact|negative|unremarkable|no deficit|5\/5)\b)",
      Pattern::kCaseless);
  return p;
}

// Whitespace after a sentence's closing punctuation, and every single line break.
const Pattern& sentenceBreak() {
  static const Pattern p(R"((?<=[.!?])\s+|\n)");
  return p;
}

}  // namespace

std::vector<ScreeningCue> findScreeningCues(std::string_view text) {
  std::vector<ScreeningCue> cues;
  const auto& rows = cueRows();
  std::array<bool, 3> used{};

  for (const std::string& piece : sentenceBreak().split(text)) {
    const std::string_view sentence = trimSpace(piece);
    // A question asked during the visit is not a finding.
    if (sentence.empty() || sentence.back() == '?') continue;

    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (used[row]) continue;
      const auto match = rows[row].pattern.search(sentence);
      if (!match) continue;

      // The mention's first occurrence, compared without case; ASCII lower-casing keeps every
      // byte offset, so the position holds in the original sentence too.
      const std::string lowered = asciiLower(sentence);
      std::size_t at = lowered.find(asciiLower(match->group()));
      if (at == std::string::npos) at = match->start();
      if (negation().test(codePointsBefore(sentence, at, kNegationWindow))) continue;
      if (normalFinding().test(sentence)) continue;

      used[row] = true;
      cues.push_back(
          {rows[row].level, std::string(firstCodePoints(sentence, kPhraseLength)), rows[row].rule});
    }
  }
  return cues;
}

std::string_view cueLevelName(CueLevel level) {
  return kCueLevelNames.name(level);
}

std::optional<CueLevel> cueLevelFromName(std::string_view name) {
  return kCueLevelNames.fromName(name);
}

Json toJson(const ScreeningCue& cue) {
  return Json{{"level", cueLevelName(cue.level)}, {"phrase", cue.phrase}, {"rule", cue.rule}};
}

}  // namespace quillary
