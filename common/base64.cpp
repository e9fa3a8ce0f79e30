/*
 * Converts between raw bytes and standard Base64 text. The encoder packs each three bytes into a
 * 24-bit value and writes four six-bit characters, padding a short tail with '='. The decoder
 * reverses this one four-character group at a time and refuses malformed groups instead of
 * guessing.
 */
#include "common/base64.h"

#include <array>

namespace quillary {

std::string encodeBase64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters per started group of three bytes, so 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(value >> 18) & 63]);
    out.push_back(kAlphabet[(value >> 12) & 63]);
    out.push_back(kAlphabet[(value >> 6) & 63]);
    out.push_back(kAlphabet[value & 63]);
  }
  const std::size_t left = bytes.size() - i;
  // One leftover byte gives two characters and ==, two give three characters and =: 'M' (0x4D)
  // becomes TQ==.
  if (left > 0) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(value >> 18) & 63]);
    out.push_back(kAlphabet[(value >> 12) & 63]);
    out.push_back(left == 2 ? kAlphabet[(value >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> decodeBase64(std::string_view text) {
  // Built once on first use; characters outside the alphabet map to -1, which the loop refuses.
  static const std::array<signed char, 256> kValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
      values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
  }();
  // Empty text passes and decodes to an empty string.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        // "=" only in the last group, only in its last two places, and only as a tail.
        if (!last || k < 2) return std::nullopt;
        ++padding;
        // Each '=' still shifts the value, so the data bits stay where a full group would put
        // them.
        value <<= 6;
        continue;
      }
      if (padding > 0) return std::nullopt;
      const signed char digit = kValues[static_cast<unsigned char>(c)];
      if (digit < 0) return std::nullopt;
      value = value << 6 | static_cast<unsigned>(digit);
    }
    // With == only the top 8 of the 24 bits are data: TQ== gives 0x4D0000 and the byte 0x4D, while
    // TR== leaves 0x1000 set and is refused.
    if (padding == 2 && (value & 0xFFFF) != 0) return std::nullopt;
    if (padding == 1 && (value & 0xFF) != 0) return std::nullopt;
    out.push_back(static_cast<char>(value >> 16 & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>(value >> 8 & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(value & 0xFF));
  }
  return out;
}

}  // namespace quillary
