#pragma once
// The deliverables folder: where exported notes and records go, home + "/Documents/Quillary".
//
//   DeliverablesFolderResult folder = deliverablesDir();
//   if (!folder.ok) log(folder.message);  // "unknown path" or the system's error text
//   else write(folder.path + "/...");
//
// Each call recomputes the path and creates the folder (with missing parents, private to the
// user) again when it was deleted meanwhile; calls may run at once from several threads. The folder
// is never emptied.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillary {

inline constexpr const char* kProductName = "Quillary";

struct DeliverablesFolderResult {
  bool ok = false;
  std::string path;     // absolute, no trailing separator, valid UTF-8
  std::string message;  // when not ok
};

// The user's home folder: $HOME when set, else the password database. Empty when neither knows.
std::filesystem::path userHomeDir();

// `home` empty means userHomeDir().
DeliverablesFolderResult deliverablesDir(const std::filesystem::path& home = {});

inline constexpr const char* kDiskFullMessage = "The disk is full.";

// The system's text for an errno, except "The disk is full." for a full disk or quota.
std::string fileErrorText(int error);

// Creates `folder` and its missing parents, each new one 0700 whatever the umask; folders that
// exist keep their mode. False with the reason in `message` when a step fails.
bool createPrivateFolders(const std::filesystem::path& folder, std::string& message);

// Bytes that are not valid UTF-8 become U+FFFD, one per maximal invalid subsequence.
std::string lossyUtf8(std::string_view bytes);

}  // namespace quillary
