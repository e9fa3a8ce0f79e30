#pragma once
// UTF-8 text helpers. Wherever the product counts "characters" it means Unicode code points;
// nothing here ever cuts inside a UTF-8 sequence. Invalid bytes count as one code point each.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

bool isValidUtf8(std::string_view text);
// The text with each maximal invalid subpart replaced by one U+FFFD, as browsers decode.
std::string lossyUtf8(std::string_view bytes);

// Number of code points.
std::size_t codePointLength(std::string_view text);
// The first n code points.
std::string_view firstCodePoints(std::string_view text, std::size_t n);
// The last n code points.
std::string_view lastCodePoints(std::string_view text, std::size_t n);
// The up to n code points that end at byte offset `offset` (a code point boundary).
std::string_view codePointsBefore(std::string_view text, std::size_t offset, std::size_t n);
// The up to n code points that start at byte offset `offset`.
std::string_view codePointsAfter(std::string_view text, std::size_t offset, std::size_t n);
// Byte length of the code point starting at `offset` (1 for an invalid byte, 0 at the end).
std::size_t codePointSize(std::string_view text, std::size_t offset);
// Decodes the code point at offset (U+FFFD for an invalid byte).
char32_t codePointAt(std::string_view text, std::size_t offset);
void appendCodePoint(std::string& out, char32_t cp);

// ASCII classes of one byte, for scanners that step through text byte by byte.
constexpr bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string asciiLower(std::string_view text);

// A key that orders names the way a reader expects from a list: letters without regard to case
// or to the accents of Latin letters ("Émile" beside "Emily", not after "Zoe"), other text as it
// is.
std::string collationKey(std::string_view text);
std::string asciiUpper(std::string_view text);

// Tab, LF, VT, FF, CR, space, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000 and U+FEFF: the white space of "\s" in patterns.
bool isUnicodeSpace(char32_t cp);
// Removes Unicode white space from both ends.
std::string_view trimSpace(std::string_view text);
std::string trimmed(std::string_view text);
// Empty or nothing but Unicode white space.
bool isBlank(std::string_view text);
// The text with its first byte upper-cased when that is an ASCII lower-case letter.
std::string upperFirst(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
// Joins with a separator.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace quillary
