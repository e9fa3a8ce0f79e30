#include "workspace/deliverables.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillary {

std::filesystem::path userHomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return {};
}

std::string fileErrorText(int error) {
  if (error == ENOSPC || error == EDQUOT) return kDiskFullMessage;
  return std::strerror(error);
}

bool createPrivateFolders(const std::filesystem::path& folder, std::string& message) {
  std::filesystem::path current;
  for (const std::filesystem::path& part : folder) {
    current /= part;
    struct stat info {};
    if (::stat(current.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      message = fileErrorText(ENOTDIR);
      return false;
    }
    if (::mkdir(current.c_str(), 0700) == 0) {
      ::chmod(current.c_str(), 0700);
      continue;
    }
    const int error = errno;
    // Another save may have created it meanwhile.
    if (error == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    message = fileErrorText(error);
    return false;
  }
  return true;
}

std::string lossyUtf8(std::string_view bytes) {
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    unsigned char lead = byteAt(i);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (need == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t good = 1;  // bytes of the sequence that are valid so far
    while (good <= need && i + good < bytes.size()) {
      unsigned char next = byteAt(i + good);
      bool valid = good == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
      if (!valid) break;
      ++good;
    }
    if (good == need + 1) {
      out.append(bytes.substr(i, good));
    } else {
      out += kReplacement;
    }
    i += good;
  }
  return out;
}

DeliverablesFolderResult deliverablesDir(const std::filesystem::path& home) {
  DeliverablesFolderResult result;
  std::filesystem::path base = home.empty() ? userHomeDir() : home;
  if (base.empty()) {
    result.message = "unknown path";
    return result;
  }
  std::filesystem::path folder = std::filesystem::absolute(base) / "Documents" / kProductName;
  // An existing folder is no error, so two calls at once both succeed.
  if (!createPrivateFolders(folder, result.message)) return result;
  std::string text = lossyUtf8(folder.lexically_normal().string());
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  result.ok = true;
  result.path = std::move(text);
  return result;
}

}  // namespace quillary
