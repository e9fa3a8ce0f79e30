#pragma once
// The deliverables folder: where exported notes and records go, home + "/Documents/Quillary".
//
//   Outcome<std::string> folder = deliverablesDir();
//   if (!folder) log(folder.message());  // "unknown path" or the system's error text
//   else write(*folder + "/...");
//
// Each call recomputes the path and creates the folder (with missing parents, private to the
// user) again when it was deleted meanwhile; calls may run at once from several threads. The folder
// is never emptied.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/outcome.h"

namespace quillary {

inline constexpr const char* kProductName = "Quillary";

// The folder's path: absolute, no trailing separator, valid UTF-8. `home` empty means
// homeFolder() (common/home_folder.h).
Outcome<std::string> deliverablesDir(const std::filesystem::path& home = {});

inline constexpr const char* kDiskFullMessage = "The disk is full.";

// The system's text for an errno, except "The disk is full." for a full disk or quota.
std::string fileErrorText(int error);

// Creates `folder` and its missing parents, each new one 0700 whatever the umask; folders that
// exist keep their mode. Fails with the system's text when a step fails.
Outcome<void> createPrivateFolders(const std::filesystem::path& folder);

}  // namespace quillary
