/*
 * Measures, slices, decodes and normalises UTF-8 held in string_views, treating each byte that
 * does not begin a well-formed sequence as a code point of its own. validSequenceLength decides
 * well-formedness for codePointSize, codePointAt, the window functions, trimSpace and isValidUtf8,
 * so a change there shifts every count and cut. The window functions return substrings of the
 * caller's view, so the underlying text must outlive them. lossyUtf8 runs its own byte-by-byte
 * state machine so that a broken sequence yields one replacement, and collationKey folds ASCII
 * case and Latin letters from U+00C0 to U+017F through a table.
 */
#include "common/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillary {

namespace {

unsigned char byteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `offset`, or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t validSequenceLength(std::string_view text, std::size_t offset) {
  // Callers must pass offset < text.size(); byteAt does no bounds check, and `left` bounds the
  // reads of the continuation bytes.
  std::size_t left = text.size() - offset;
  unsigned char b0 = byteAt(text, offset);
  if (b0 < 0x80) return 1;
  // Bytes 0x80 to 0xBF are continuations, and 0xC0 and 0xC1 could only start two-byte forms of
  // values below U+0080, so none of them starts a sequence.
  if (b0 < 0xC2) return 0;
  if (b0 < 0xE0) {
    return left >= 2 && isContinuation(byteAt(text, offset + 1)) ? 2 : 0;
  }
  if (b0 < 0xF0) {
    if (left < 3) return 0;
    unsigned char b1 = byteAt(text, offset + 1);
    if (!isContinuation(b1) || !isContinuation(byteAt(text, offset + 2))) return 0;
    // E0 80 AF, for example, would spell "/" (U+002F) in three bytes.
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    // ED A0..BF would encode U+D800 to U+DFFF.
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 < 0xF5) {
    if (left < 4) return 0;
    unsigned char b1 = byteAt(text, offset + 1);
    if (!isContinuation(b1) || !isContinuation(byteAt(text, offset + 2)) ||
        !isContinuation(byteAt(text, offset + 3))) {
      return 0;
    }
    if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  // A lead of F5 or above would encode a value beyond U+10FFFF.
  return 0;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Eight ASCII bytes at a time: most text is ASCII, and this check runs on every search.
    if (i + 8 <= text.size()) {
      // The 0x80 bit of any byte marks it as non-ASCII. The mask is the same in every byte, so
      // byte order does not matter, and memcpy avoids an unaligned read.
      std::uint64_t block = 0;
      std::memcpy(&block, text.data() + i, 8);
      if ((block & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    // Once a block holds a non-ASCII byte, its ASCII bytes are stepped one by one until the lead
    // byte, whose whole sequence is then checked.
    if (byteAt(text, i) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = validSequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t codePointSize(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  std::size_t n = validSequenceLength(text, offset);
  // An invalid byte has size 1, so a walk through the text always advances.
  return n == 0 ? 1 : n;
}

char32_t codePointAt(std::string_view text, std::size_t offset) {
  // Out of range gives U+FFFD, not 0.
  if (offset >= text.size()) return 0xFFFD;
  std::size_t n = validSequenceLength(text, offset);
  unsigned char b0 = byteAt(text, offset);
  switch (n) {
    case 1:
      return b0;
    case 2:
      // For "é" (C3 A9): (0x03 << 6) | 0x29 = 0xE9.
      return (char32_t(b0 & 0x1F) << 6) | (byteAt(text, offset + 1) & 0x3F);
    case 3:
      return (char32_t(b0 & 0x0F) << 12) | (char32_t(byteAt(text, offset + 1) & 0x3F) << 6) |
             (byteAt(text, offset + 2) & 0x3F);
    case 4:
      return (char32_t(b0 & 0x07) << 18) | (char32_t(byteAt(text, offset + 1) & 0x3F) << 12) |
             (char32_t(byteAt(text, offset + 2) & 0x3F) << 6) | (byteAt(text, offset + 3) & 0x3F);
    default:
      return 0xFFFD;
  }
}

void appendCodePoint(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF become U+FFFD, so the output is always well-formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t codePointLength(std::string_view text) {
  std::size_t count = 0;
  // "\xff\xfe" counts 2, one per invalid byte.
  for (std::size_t i = 0; i < text.size(); i += codePointSize(text, i)) ++count;
  return count;
}

std::string_view firstCodePoints(std::string_view text, std::size_t n) {
  return codePointsAfter(text, 0, n);
}

namespace {

// The number of ASCII bytes that open `bytes`, eight at a time while they last.
std::size_t asciiPrefix(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t block = 0;
    std::memcpy(&block, bytes.data() + i, 8);
    // A block with any high bit stops the block scan; the byte loop below then counts that block's
    // leading ASCII bytes.
    if (block & 0x8080808080808080ull) break;
  }
  while (i < bytes.size() && byteAt(bytes, i) < 0x80) ++i;
  return i;
}

// The number of ASCII bytes that close `bytes`.
std::size_t asciiSuffix(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t block = 0;
    // Blocks are read backwards from the end of `bytes`.
    std::memcpy(&block, bytes.data() + bytes.size() - i - 8, 8);
    if (block & 0x8080808080808080ull) break;
  }
  while (i < bytes.size() && byteAt(bytes, bytes.size() - i - 1) < 0x80) ++i;
  return i;
}

}  // namespace

std::string_view codePointsAfter(std::string_view text, std::size_t offset, std::size_t n) {
  if (offset >= text.size()) return {};
  // Each ASCII byte is a code point of its own: the run of them is skipped at once.
  const std::size_t ascii = asciiPrefix(text.substr(offset, std::min(n, text.size() - offset)));
  std::size_t end = offset + ascii;
  // k starts at `ascii` because the skipped bytes are already counted.
  for (std::size_t k = ascii; k < n && end < text.size(); ++k) {
    end += static_cast<unsigned char>(text[end]) < 0x80 ? 1 : codePointSize(text, end);
  }
  return text.substr(offset, end - offset);
}

namespace {

// Start of the code point that ends at `end` (end > 0): the start of a well-formed sequence
// that ends exactly there, else the single byte before `end`.
std::size_t previousCodePointStart(std::string_view text, std::size_t end) {
  // Tries the lengths 2, 3 and 4 in turn. For kMixed with end 10, starts 8 and 7 are continuation
  // bytes, and start 6 (F0) has a valid length of 4, so 6 is returned.
  for (std::size_t len = 2; len <= 4 && len <= end; ++len) {
    std::size_t start = end - len;
    // Stop at the first non-continuation byte inside the candidate, since every byte after a lead
    // byte must be a continuation.
    if (!isContinuation(byteAt(text, end - len + 1))) break;
    if (validSequenceLength(text, start) == len) return start;
  }
  // For "a\x80\x80" with end 3, no candidate length matches, so the last stray byte stands alone.
  return end - 1;
}

}  // namespace

std::string_view codePointsBefore(std::string_view text, std::size_t offset, std::size_t n) {
  // Offsets past the end are clamped, so offset 100 on kMixed reads back from its end.
  std::size_t end = offset < text.size() ? offset : text.size();
  // Only the last min(n, end) bytes are scanned, since each ASCII byte there is one code point.
  const std::size_t ascii = asciiSuffix(text.substr(end - std::min(n, end), std::min(n, end)));
  std::size_t start = end - ascii;
  for (std::size_t k = ascii; k < n && start > 0; ++k) {
    start = static_cast<unsigned char>(text[start - 1]) < 0x80
                ? start - 1
                : previousCodePointStart(text, start);
  }
  return text.substr(start, end - start);
}

std::string_view lastCodePoints(std::string_view text, std::size_t n) {
  return codePointsBefore(text, text.size(), n);
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool isUnicodeSpace(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trimSpace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t n = validSequenceLength(text, start);
    // An invalid byte stops trimming, so "\xc2 x" keeps its first two bytes.
    if (n == 0 || !isUnicodeSpace(codePointAt(text, start))) break;
    start += n;
  }
  std::size_t end = text.size();
  // end > start keeps the back scan from crossing what the front scan kept.
  while (end > start) {
    std::size_t prev = previousCodePointStart(text, end);
    // previousCodePointStart may return a lone byte. The length check ensures that only a whole
    // well-formed code point is trimmed: in "x \xa0", A0 has valid length 0, not 1, so it stays.
    if (validSequenceLength(text, prev) != end - prev || !isUnicodeSpace(codePointAt(text, prev))) {
      break;
    }
    end = prev;
  }
  return text.substr(start, end - start);
}

std::string trimmed(std::string_view text) {
  return std::string(trimSpace(text));
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix);
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.ends_with(suffix);
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

namespace {

// The base letters of U+00C0 to U+017F, lower-case; empty where a character has none (× ÷).
constexpr const char* kLatinBaseLetters[] = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c",   // U+00C0
    "e", "e", "e",  "e",  "i", "i", "i",  "i",   // U+00C8
    "d", "n", "o",  "o",  "o", "o", "o",  "",    // U+00D0
    "o", "u", "u",  "u",  "u", "y", "th", "ss",  // U+00D8
    "a", "a", "a",  "a",  "a", "a", "ae", "c",   // U+00E0
    "e", "e", "e",  "e",  "i", "i", "i",  "i",   // U+00E8
    "d", "n", "o",  "o",  "o", "o", "o",  "",    // U+00F0
    "o", "u", "u",  "u",  "u", "y", "th", "y",   // U+00F8
    "a", "a", "a",  "a",  "a", "a", "c",  "c",   // U+0100
    "c", "c", "c",  "c",  "c", "c", "d",  "d",   // U+0108
    "d", "d", "e",  "e",  "e", "e", "e",  "e",   // U+0110
    "e", "e", "e",  "e",  "g", "g", "g",  "g",   // U+0118
    "g", "g", "g",  "g",  "h", "h", "h",  "h",   // U+0120
    "i", "i", "i",  "i",  "i", "i", "i",  "i",   // U+0128
    "i", "i", "ij", "ij", "j", "j", "k",  "k",   // U+0130
    "k", "l", "l",  "l",  "l", "l", "l",  "l",   // U+0138
    "l", "l", "l",  "n",  "n", "n", "n",  "n",   // U+0140
    "n", "n", "n",  "n",  "o", "o", "o",  "o",   // U+0148
    "o", "o", "oe", "oe", "r", "r", "r",  "r",   // U+0150
    "r", "r", "s",  "s",  "s", "s", "s",  "s",   // U+0158
    "s", "s", "t",  "t",  "t", "t", "t",  "t",   // U+0160
    "u", "u", "u",  "u",  "u", "u", "u",  "u",   // U+0168
    "u", "u", "u",  "u",  "w", "w", "y",  "y",   // U+0170
    "y", "z", "z",  "z",  "z", "z", "z",  "s",   // U+0178
};

}  // namespace

std::string collationKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = codePointSize(text, i);
    if (lead < 0x80) {
      key.push_back(lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a')
                                               : static_cast<char>(lead));
    } else if (size == 2 && (lead == 0xC3 || lead == 0xC4 || lead == 0xC5)) {
      const unsigned codePoint =
          (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      const char* base =
          codePoint >= 0xC0 && codePoint < 0x180 ? kLatinBaseLetters[codePoint - 0xC0] : "";
      // Entries with no base letter, × and ÷, keep their original bytes, so "3 × 4" is unchanged.
      if (*base) {
        key += base;
      } else {
        key.append(text.substr(i, size));
      }
    } else {
      // An invalid byte is copied alone and the walk goes on, so it never ends the key early.
      key.append(text.substr(i, size));
    }
    i += size;
  }
  return key;
}

std::string lossyUtf8(std::string_view bytes) {
  // Valid input is returned as a plain copy.
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  // needed is the number of continuation bytes still expected and seen the number already read; cp
  // gathers the value.
  int needed = 0;
  int seen = 0;
  // lower and upper bound only the byte right after the lead; they are reset once that byte is
  // accepted.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  char32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      if (b <= 0x7F) {
        out.push_back(static_cast<char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        cp = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        // Overlong and surrogate forms are rejected at their second byte. For ED A0 80, A0 exceeds
        // 9F, so ED gives one U+FFFD and A0 and 80 each give another, three in all.
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
        cp = b & 0x0F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
        cp = b & 0x07;
      } else {
        // Bytes 80 to C1 and F5 to FF each become one replacement.
        appendCodePoint(out, 0xFFFD);
      }
      continue;
    }
    if (b < lower || b > upper) {
      needed = seen = 0;
      cp = 0;
      lower = 0x80;
      upper = 0xBF;
      appendCodePoint(out, 0xFFFD);
      // The byte that broke the sequence is read again as a possible lead: in "a\xC3\xC3\xA9", the
      // first C3 yields U+FFFD and C3 A9 then decodes as "é".
      --i;  // the byte starts afresh
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    if (++seen == needed) {
      appendCodePoint(out, cp);
      needed = seen = 0;
      cp = 0;
    }
  }
  // A sequence cut short at the end, such as "end\xF0\x9F\x98", becomes a single U+FFFD.
  if (needed != 0) appendCodePoint(out, 0xFFFD);
  return out;
}

bool isBlank(std::string_view text) {
  // Invalid bytes stop trimSpace, so any of them makes the text non-blank.
  return trimSpace(text).empty();
}

std::string upperFirst(std::string_view text) {
  std::string out(text);
  // Only the first byte is examined, so a text that opens with "é" or a space is returned
  // unchanged.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace quillary
