/*
 * Keeps one origin range per byte beside the rewritten text. The constructor maps each byte to
 * itself, replaceAll and trim rebuild the text and the origins together, and sourceSpan takes the
 * union of the origins of a range.
 */
#include "language/tracked_text.h"

#include <algorithm>

#include "common/text.h"

namespace quillary {

TrackedText::TrackedText(std::string_view original) : text_(original) {
  from_.reserve(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i) {
    from_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
  }
}

std::pair<std::size_t, std::size_t> TrackedText::sourceSpan(std::size_t start,
                                                            std::size_t end) const {
  if (from_.empty()) return {0, 0};
  end = std::min(end, from_.size());
  // An empty or inverted range borrows the start of the byte at start, or the end of the last byte
  // when start is past the text.
  if (start >= end) {
    const std::size_t at = start < from_.size() ? from_[start].start : from_.back().end;
    return {at, at};
  }
  std::uint32_t first = from_[start].start;
  std::uint32_t last = from_[start].end;
  // Taking the min and max over every byte covers ranges that mix kept bytes and replaced bytes.
  for (std::size_t i = start; i < end; ++i) {
    first = std::min(first, from_[i].start);
    last = std::max(last, from_[i].end);
  }
  return {first, last};
}

void TrackedText::replaceAll(const Pattern& pattern,
                             const std::function<std::string(const Match&)>& replacement) {
  const std::vector<Match> matches = pattern.findAll(text_);
  if (matches.empty()) return;
  std::string text;
  std::vector<Origin> from;
  text.reserve(text_.size());
  from.reserve(from_.size());
  std::size_t done = 0;
  for (const Match& m : matches) {
    text.append(text_, done, m.start() - done);
    from.insert(from.end(), from_.begin() + static_cast<std::ptrdiff_t>(done),
                from_.begin() + static_cast<std::ptrdiff_t>(m.start()));
    const std::string written = replacement(m);
    // The match's span is read from the old origins, which stay intact until the swap at the end.
    // Every byte written for the match then shares that span, and an empty replacement adds none.
    const auto [first, last] = sourceSpan(m.start(), m.end());
    text += written;
    from.insert(from.end(), written.size(),
                {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)});
    done = m.end();
  }
  text.append(text_, done);
  from.insert(from.end(), from_.begin() + static_cast<std::ptrdiff_t>(done), from_.end());
  text_ = std::move(text);
  from_ = std::move(from);
}

void TrackedText::trim() {
  const std::string_view kept = trimSpace(text_);
  if (kept.size() == text_.size()) return;
  // kept views text_, so its offset is found by pointer difference before text_ is replaced. An
  // empty result keeps no origins.
  const auto start = static_cast<std::ptrdiff_t>(kept.empty() ? 0 : kept.data() - text_.data());
  const auto size = static_cast<std::ptrdiff_t>(kept.size());
  from_ = std::vector<Origin>(from_.begin() + start, from_.begin() + start + size);
  text_ = std::string(kept);
}

}  // namespace quillary
