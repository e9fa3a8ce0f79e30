#pragma once
// Unicode lower case, as the interface lower-cases text for its searches.
//
//   quillary::lowerCase("ÉMILE Öz");   // "émile öz"
//   quillary::lowerCase("İ");          // "i̇" (i and a combining dot above)
//
// Every code point lowers by itself (no context: a Greek final capital sigma becomes "σ").
// Bytes that are not valid UTF-8 are kept as they are.

#include <string>
#include <string_view>

namespace quillary {

std::string lowerCase(std::string_view text);

// The code point's lower case when that is one code point (U+0130 lowers to U+0069).
char32_t lowerCodePoint(char32_t cp);

}  // namespace quillary
