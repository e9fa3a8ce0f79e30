/*
 * Finds and creates the per-user folder for exported files. deliverablesDir builds
 * home/Documents/product name and passes it to createPrivateFolders, which walks the path one
 * component at a time. Both report failures through fileErrorText.
 */
#include "workspace/deliverables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/home_folder.h"
#include "common/text.h"

namespace quillary {

std::string fileErrorText(int error) {
  if (error == ENOSPC || error == EDQUOT) return kDiskFullMessage;
  return std::strerror(error);
}

Outcome<void> createPrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path current;
  for (const std::filesystem::path& part : folder) {
    current /= part;
    struct stat info {};
    if (::stat(current.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      // A component that exists but is not a folder fails with the not-a-directory text.
      return Failure{fileErrorText(ENOTDIR)};
    }
    if (::mkdir(current.c_str(), 0700) == 0) {
      ::chmod(current.c_str(), 0700);
      continue;
    }
    const int error = errno;
    // Another save may have created it meanwhile.
    if (error == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    return Failure{fileErrorText(error)};
  }
  return {};
}

Outcome<std::string> deliverablesDir(const std::filesystem::path& home) {
  std::filesystem::path base = home.empty() ? homeFolder() : home;
  if (base.empty()) return Failure{"unknown path"};
  std::filesystem::path folder = std::filesystem::absolute(base) / "Documents" / kProductName;
  // An existing folder is no error, so two calls at once both succeed.
  if (Outcome<void> made = createPrivateFolders(folder); !made) return Failure{made.message()};
  std::string text = lossyUtf8(folder.lexically_normal().string());
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace quillary
