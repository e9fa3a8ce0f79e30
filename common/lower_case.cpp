/*
 * Lower-cases UTF-8 one code point at a time: ASCII directly, other code points by a binary search
 * on the first code point of a table of runs, each shifting every stride-th code point of a range
 * by a fixed delta. U+0130 is special-cased: lowerCodePoint gives a plain i, while lowerCase
 * writes i followed by a combining dot above.
 */
#include "common/lower_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/text.h"

namespace quillary {
namespace {

// Every stride-th code point from first to last lowers to itself + delta.
struct LowerRun {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t delta;
  std::uint32_t stride;
};

constexpr LowerRun kLowerRuns[] = {
#include "common/lower_case_table.inc"
};

constexpr char32_t kCapitalIWithDot = 0x130;
constexpr char32_t kCombiningDotAbove = 0x307;

}  // namespace

char32_t lowerCodePoint(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
  if (cp == kCapitalIWithDot) return U'i';
  const auto after =
      std::upper_bound(std::begin(kLowerRuns), std::end(kLowerRuns), cp,
                       [](char32_t c, const LowerRun& run) { return c < run.first; });
  // A code point below the first run's start has no lower case here.
  if (after == std::begin(kLowerRuns)) return cp;
  const LowerRun& run = *std::prev(after);
  // With a run from 0x100 to 0x12E, stride 2 and delta 1, 0x102 lowers to 0x103 while 0x103 stays
  // as it is.
  if (cp > run.last || (cp - run.first) % run.stride != 0) return cp;
  return static_cast<char32_t>(static_cast<std::int64_t>(cp) + run.delta);
}

std::string lowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A'))
                                               : static_cast<char>(byte));
      ++i;
      continue;
    }
    const std::size_t size = codePointSize(text, i);
    const char32_t cp = codePointAt(text, i);
    if (size == 1) {
      out.push_back(text[i]);  // a byte outside any valid sequence stays as it is
    } else if (cp == kCapitalIWithDot) {
      out.push_back('i');
      appendCodePoint(out, kCombiningDotAbove);
    } else {
      const char32_t lower = lowerCodePoint(cp);
      if (lower == cp) {
        // Unchanged code points are copied from the input bytes rather than re-encoded.
        out.append(text.substr(i, size));
      } else {
        appendCodePoint(out, lower);
      }
    }
    i += size;
  }
  return out;
}

}  // namespace quillary
