// Input: a pattern source, a NUL byte, then a subject. Compiling may refuse the pattern; matching
// must never crash, and the global passes must keep their promises on any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/pattern.h"
#include "common/text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool atBoundary(std::string_view text, std::size_t offset) {
  return offset == text.size() ||
         (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view source = input.substr(0, nul == std::string_view::npos ? input.size() : nul);
  std::string_view text =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  // The UTF-8 check of the text helpers and the pattern engine's agree.
  static const quillary::Pattern kAnything("");
  check(kAnything.test(text) == quillary::isValidUtf8(text));

  std::size_t cps = 0;
  for (std::size_t i = 0; i < text.size(); i += quillary::codePointSize(text, i)) ++cps;
  check(cps == quillary::codePointLength(text));
  std::string_view trimmed = quillary::trimSpace(text);
  check(trimmed.data() >= text.data() &&
        trimmed.data() + trimmed.size() <= text.data() + text.size());

  if (source.size() > 200) return 0;
  try {
    quillary::Pattern pattern(source, text.size() % 2 ? quillary::Pattern::kCaseless : 0);
    std::size_t last = 0;
    bool first = true;
    for (const quillary::Match& m : pattern.findAll(text)) {
      check(m.start() <= text.size() && m.end() <= text.size());
      check(atBoundary(text, m.start()));
      check(first || m.start() >= last);
      last = std::max(m.start(), m.end());
      first = false;
    }
    check(pattern.replaceAll(text, "$&") == text);
    pattern.split(text);
    pattern.replaceFirst(text, "$1$$");
  } catch (const std::invalid_argument&) {
  }
  // Escaped, any valid text matches itself exactly.
  if (quillary::isValidUtf8(source)) {
    check(quillary::Pattern(quillary::escapePattern(source)).fullMatch(source));
  }
  return 0;
}
