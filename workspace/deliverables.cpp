#include "workspace/deliverables.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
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

Outcome<std::string> deliverablesDir(const std::filesystem::path& home) {
  std::filesystem::path base = home.empty() ? userHomeDir() : home;
  if (base.empty()) return Failure{"unknown path"};
  std::filesystem::path folder = std::filesystem::absolute(base) / "Documents" / kProductName;
  std::error_code error;
  // create_directories uses mode 0777 before the umask; an existing folder is no error, so two
  // calls at once both succeed.
  std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) return Failure{error.message()};
  std::string text = lossyUtf8(folder.lexically_normal().string());
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace quillary
