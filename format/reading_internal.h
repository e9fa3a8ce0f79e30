#pragma once
// Small text helpers shared by the note readers; not part of the format library's interface.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillary::reading {

// The text without Unicode white space at its end.
std::string_view trimEndSpace(std::string_view text);

}  // namespace quillary::reading

namespace quillary::reading {

// "64 MB" for whole megabytes, else "1500 bytes": for the messages of the size limits.
std::string sizeText(std::size_t bytes);

}  // namespace quillary::reading
