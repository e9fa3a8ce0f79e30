#pragma once
// The deliverables folder: where exported notes and records go, home + "/Documents/Quillary".
//
//   Outcome<std::string> folder = deliverablesDir();
//   if (!folder) log(folder.message());  // "unknown path" or the system's error text
//   else write(*folder + "/...");
//
// Each call recomputes the path and creates the folder (with missing parents) again when it was
// deleted meanwhile; calls may run at once from several threads. The folder is never emptied.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/outcome.h"

namespace quillary {

inline constexpr const char* kProductName = "Quillary";

// The user's home folder: $HOME when set, else the password database. Empty when neither knows.
std::filesystem::path userHomeDir();

// The folder's path: absolute, no trailing separator, valid UTF-8. `home` empty means
// userHomeDir().
Outcome<std::string> deliverablesDir(const std::filesystem::path& home = {});

// Bytes that are not valid UTF-8 become U+FFFD, one per maximal invalid subsequence.
std::string lossyUtf8(std::string_view bytes);

}  // namespace quillary
