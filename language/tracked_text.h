#pragma once
// Text being rewritten that remembers, for every byte, which bytes of the original it came from.
//
//   quillary::TrackedText t("pain is six out of ten");
//   t.replaceAll(kScore, [](const quillary::Match& m) { return m.str(1) + "/10"; });  // ...
//   t.text();                       // "pain is 6/10" after the passes
//   t.sourceSpan(8, 12);            // {8, 22}: "six out of ten" in the original
//
// A replaced match's bytes all come from the whole match they replaced; bytes left alone keep
// where they came from. Offsets are byte offsets, end exclusive.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/pattern.h"

namespace quillary {

class TrackedText {
 public:
  explicit TrackedText(std::string_view original);

  const std::string& text() const { return text_; }

  // The range of the original that the text's bytes [start, end) came from; {0, 0} for an
  // empty text. An empty range maps to the empty range where its neighbour came from.
  std::pair<std::size_t, std::size_t> sourceSpan(std::size_t start, std::size_t end) const;

  // Replaces every match, as Pattern::replaceAll does.
  void replaceAll(const Pattern& pattern,
                  const std::function<std::string(const Match&)>& replacement);
  // Removes white space at both ends, as `trimmed` does.
  void trim();
  // Changes one byte in place (a letter's case); where it came from stays.
  void setByte(std::size_t at, char value) { text_[at] = value; }

 private:
  struct Origin {
    std::uint32_t start;
    std::uint32_t end;
  };
  std::string text_;
  std::vector<Origin> from_;  // one per byte of text_
};

}  // namespace quillary
