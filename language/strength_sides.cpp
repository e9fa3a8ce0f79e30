#include "language/strength_sides.h"

#include <string>

#include "common/pattern.h"
#include "common/text.h"
#include "language/vocabulary.h"

namespace quillary {

namespace {

bool isSidelessStrength(const Measurement& m) {
  return m.kind == MeasurementKind::Strength && !m.side;
}

// Muscles graded together, side by side in the list, joined by ",", "/", "&" or "and": the side
// said right before the first of them ("the right quadriceps and hamstrings are 5/5", "L hip
// flexors, abductors and extensors 4/5") is each one's.
void sideBeforeJoinedMuscles(std::string_view text, std::vector<Measurement>& found) {
  static const Pattern kJoiner(R"(^\s*(?:,|\/|&|\band\b|,\s*and\b)\s*(?:the\s+)?$)",
                               Pattern::kCaseless);
  static const Pattern kSideBefore(
      R"((?:^|[^\w(])(left|right|lt|rt|l|r|bilateral(?:ly)?|bilat)\s+$)", Pattern::kCaseless);
  std::size_t first = 0;
  while (first < found.size()) {
    if (!isSidelessStrength(found[first])) {
      ++first;
      continue;
    }
    // The run of side-less grades joined to the one before, sharing its grade.
    std::size_t last = first;
    while (last + 1 < found.size() && isSidelessStrength(found[last + 1]) &&
           found[last + 1].grade == found[first].grade &&
           found[last + 1].start >= found[last].end &&
           kJoiner.test(text.substr(found[last].end, found[last + 1].start - found[last].end))) {
      ++last;
    }
    if (last > first) {
      // A side letter right after a grade is that grade's ("hip flexors 5/5 L quads and
      // hamstrings 4/5").
      static const Pattern kGradeBefore(R"(\d[+-]?\s*\/\s*5\s*\(?$)");
      const std::string_view before = codePointsBefore(text, found[first].start, 24);
      const auto side = kSideBefore.search(before);
      if (side && !kGradeBefore.test(before.substr(0, side->groupStart(1)))) {
        const auto said = canonicalSide(side->group(1));
        for (std::size_t i = first; i <= last; ++i) found[i].side = said;
      }
    }
    first = last + 1;
  }
}

// A side letter right after a grade, with a remark between it and the next grade of the list,
// which names the other side: "Hamstring MMT 4/5 L (pain), 5/5 R", "Wrist extensors 4/5 L with
// pain, 5/5 R".
void sideLetterBeforeARemark(std::string_view text, std::vector<Measurement>& found) {
  static const Pattern kSideThenNext(
      R"(^\s*\(?(l|r|lt|rt)\)?(?![\w(/])\s*(?:\([^()\n]{1,24}\)|(?:with|w\/)\s+[a-z]+(?:\s+[a-z]+)?|painful)?\s*(?:,|;|\band\b)\s*(?:\band\b\s*)?\d[+-]?\s*\/\s*5\s*(?:on\s+the\s+)?\(?(left|right|l|r|lt|rt)\)?(?![\w(/]))",
      Pattern::kCaseless);
  for (Measurement& m : found) {
    if (!isSidelessStrength(m)) continue;
    const auto next = kSideThenNext.search(firstCodePoints(text.substr(m.end), 64));
    if (!next) continue;
    const auto side = canonicalSide(next->group(1));
    if (side && side != canonicalSide(next->group(2))) m.side = side;
  }
}

}  // namespace

void sidesOfStrengthLists(std::string_view text, std::vector<Measurement>& found) {
  sideBeforeJoinedMuscles(text, found);
  sideLetterBeforeARemark(text, found);
}

}  // namespace quillary
