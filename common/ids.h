#pragma once

#include <string>
#include <string_view>

namespace quillary {

// prefix + 16 characters of 0-9a-z: ten cryptographically random bytes, each written in base 36
// padded to two characters, joined and cut to sixteen (so every pair starts with 0-7).
// Throws std::runtime_error when the random source fails.
std::string newId(std::string_view prefix);

}  // namespace quillary
