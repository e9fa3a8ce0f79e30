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

// A side said before the first muscle of a clause's list of grades is the side of the grades
// after it, up to the end of the clause or a grade followed by a side: "MMT: R ankle DF 4/5, PF 4-/5", "L
// hip abductors 4/5, glutes 4/5". A grade with a side after it ("hip ext 4/5 B") ends the list.
void sideAtHeadOfGradeList(std::string_view text, std::vector<Measurement>& found) {
  static const Pattern kSideFirst(R"(^\(?(?:left|right|lt|rt|l|r)\b)", Pattern::kCaseless);
  static const Pattern kSeparator(
      R"(^\s*(?:\([^()\n]{0,30}\)\s*)?(?:,|\band\b|&)\s*(?:\band\b\s*)?$)", Pattern::kCaseless);
  static const Pattern kSideAfter(
      R"(^\s*(?:on\s+the\s+|in\s+)?\(?(?:left|right|lt|rt|l|r|b|bil|bilat\w*|both)\b)",
      Pattern::kCaseless);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Measurement& head = found[i];
    if (head.kind != MeasurementKind::Strength || !head.side || head.side == "B") continue;
    if (!kSideFirst.test(head.raw)) continue;
    // Only the clause's first grade heads a list: in "R quads 4/5, L hamstrings 5/5, hip flexors
    // 4/5" the hip flexors could be either side's.
    if (i > 0 && found[i - 1].kind == MeasurementKind::Strength &&
        text.substr(found[i - 1].end, head.start - found[i - 1].end).find_first_of(".;\n") ==
            std::string_view::npos) {
      continue;
    }
    std::size_t previousEnd = head.end;
    for (std::size_t j = i + 1; j < found.size() && isSidelessStrength(found[j]); ++j) {
      Measurement& item = found[j];
      if (item.start < previousEnd ||
          !kSeparator.test(text.substr(previousEnd, item.start - previousEnd)) ||
          kSideAfter.test(firstCodePoints(text.substr(item.end), 24))) {
        break;
      }
      item.side = head.side;
      previousEnd = item.end;
    }
  }
}

// A side before a muscle named with its part: "R lower trap 4-/5", "L upper trap 4/5".
void sideBeforeAMusclesPart(std::string_view text, std::vector<Measurement>& found) {
  static const Pattern kSidePart(
      R"((?:^|[^\w(])(left|right|lt|rt|l|r)\s+(?:lower|upper|middle|mid)\s+$)", Pattern::kCaseless);
  for (Measurement& m : found) {
    if (!isSidelessStrength(m)) continue;
    if (const auto side = kSidePart.search(codePointsBefore(text, m.start, 20))) {
      m.side = canonicalSide(side->group(1));
    }
  }
}

}  // namespace

void sidesOfStrengthLists(std::string_view text, std::vector<Measurement>& found) {
  sideBeforeJoinedMuscles(text, found);
  sideLetterBeforeARemark(text, found);
  sideBeforeAMusclesPart(text, found);
  sideAtHeadOfGradeList(text, found);
}

}  // namespace quillary
