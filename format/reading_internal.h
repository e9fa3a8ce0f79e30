#pragma once
// Small text helpers shared by the note readers; not part of the format library's interface.

#include <string_view>

namespace quillary::reading {

// The text without Unicode white space at its end.
std::string_view trimEndSpace(std::string_view text);

// True when the text is empty or only Unicode white space.
bool isBlank(std::string_view text);

}  // namespace quillary::reading
