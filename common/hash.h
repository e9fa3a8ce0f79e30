#pragma once

#include <string>
#include <string_view>

namespace quillary {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view text);
// The content fingerprint: the first 16 hex digits of sha256Hex.
std::string shortHash(std::string_view text);

}  // namespace quillary
