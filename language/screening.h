#pragma once
// Screening cues: reminders for the clinician when a dictation mentions a sensory change, a
// possible motor change or a red-flag item. A cue is never a finding: negated mentions ("denies
// numbness") and sentences that report a normal result ("grip 5/5") give none.
//
//   for (const quillary::ScreeningCue& cue : quillary::findScreeningCues(dictation)) {
//     plan.push_back("Screen: " + cue.rule);   // cue.level is CueLevel::Review or ::Urgent
//   }
//
// At most one cue per kind of screen (sensory, motor, red flag), in the order found. Pure: never
// fails, empty text gives no cues.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace quillary {

// How soon the clinician should look at a cue.
enum class CueLevel { Review, Urgent };

// "review", "urgent": the names written and sent.
std::string_view cueLevelName(CueLevel level);
std::optional<CueLevel> cueLevelFromName(std::string_view name);

struct ScreeningCue {
  CueLevel level = CueLevel::Review;
  std::string phrase;  // the sentence that triggered the cue, trimmed, at most 140 code points
  std::string rule;    // what the clinician should consider

  friend bool operator==(const ScreeningCue&, const ScreeningCue&) = default;
};

std::vector<ScreeningCue> findScreeningCues(std::string_view text);

// {"level", "phrase", "rule"} in that order.
Json toJson(const ScreeningCue& cue);

}  // namespace quillary
