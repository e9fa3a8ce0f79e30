#include "common/clean_text.h"

#include "common/text.h"

namespace quillary {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

enum class Mode { Stored, SingleLine, FileName };

// The code point at `offset` and its size; an invalid byte reads as U+FFFD of size one.
struct Decoded {
  char32_t cp;
  std::size_t size;
};

Decoded decodeAt(std::string_view text, std::size_t offset) {
  const std::size_t size = codePointSize(text, offset);
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (size == 1 && lead >= 0x80) return {kReplacement, 1};
  return {codePointAt(text, offset), size};
}

// Length of the terminal escape sequence starting with ESC at `offset`: a CSI sequence
// (ESC [ parameter and intermediate bytes, one final byte) or ESC and one more character.
std::size_t escapeLength(std::string_view text, std::size_t offset) {
  std::size_t i = offset + 1;
  if (i >= text.size()) return 1;
  if (text[i] != '[') return 1 + codePointSize(text, i);
  ++i;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1 - offset;  // final byte
    if (c < 0x20 || c > 0x3F) return i - offset;        // not part of a sequence: stop before it
    ++i;
  }
  return i - offset;
}

std::string clean(std::string_view text, Mode mode) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r') {
      // CR LF and a lone CR both end one line.
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      if (mode == Mode::Stored) out.push_back('\n');
      if (mode == Mode::SingleLine) out.push_back(' ');
      continue;
    }
    if (c == '\x1b' && mode == Mode::FileName) {
      i += escapeLength(text, i);
      continue;
    }
    const Decoded d = decodeAt(text, i);
    i += d.size;
    if (d.cp == '\n' || d.cp == '\t') {
      if (mode == Mode::Stored) out.push_back(static_cast<char>(d.cp));
      if (mode == Mode::SingleLine) out.push_back(' ');
      continue;
    }
    if (isControlCharacter(d.cp)) continue;
    if (mode == Mode::FileName && isBidiControl(d.cp)) continue;
    appendCodePoint(out, d.cp);
  }
  return out;
}

}  // namespace

bool isControlCharacter(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

bool isBidiControl(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

std::string cleanStoredText(std::string_view text) {
  return clean(text, Mode::Stored);
}

std::string cleanSingleLine(std::string_view text) {
  return clean(text, Mode::SingleLine);
}

std::string cleanFileNameText(std::string_view text) {
  return clean(text, Mode::FileName);
}

}  // namespace quillary
