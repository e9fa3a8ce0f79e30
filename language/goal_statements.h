#pragma once
// Where a text states goals, targets or expected outcomes rather than today's findings. A value
// written there ("Goal: pain 2/10 within four weeks", "Pt will report pain no higher than 3/10",
// "LTG: knee flexion 120°", "progress flexion to 110°") is a target, and the extractor leaves it
// out; so is a value under a precautions or restrictions label ("ROM restrictions: flexion 90").
//
//   for (const quillary::TextSpan& goal : quillary::goalStatements(
//            "Knee flexion 110°. Goal: knee flexion 130° in 6 weeks.")) {
//     // one span, from "Goal" to the end of that sentence
//   }
//
// A goal statement runs from its cue word to the end of its sentence or line. A cue that stands
// alone on its line as a heading ("GOALS", "Short term goals (3 weeks):") opens a goal section
// that runs over the following lines up to a blank line or the next heading. Offsets are bytes.

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/pattern.h"

namespace quillary {

struct TextSpan {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
};

// The goal statements of the text, in text order, never overlapping.
std::vector<TextSpan> goalStatements(std::string_view text);

// The same in two steps, for a caller that finds the cues itself (the extractor searches only
// the parts of a text that hold a cue word): the cue pattern, and the statements that the cues
// found, in text order, open.
const Pattern& goalCuePattern();
// The cue pattern anchored with \G, to be tried at chosen offsets only. A cue begins at a cue
// word (goal, target, will, ...) or at one of the two words before its verb ("is to walk").
const Pattern& goalCuePatternAt();
std::vector<TextSpan> goalStatementsFromCues(std::string_view text,
                                             const std::vector<TextSpan>& cues);

}  // namespace quillary
