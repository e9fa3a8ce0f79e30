#include "workspace/save_deliverable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/clean_text.h"
#include "common/clock.h"
#include "common/pattern.h"
#include "workspace/deliverables.h"

namespace quillary {

namespace fs = std::filesystem;

namespace {

// Longest cleaned name in bytes: file systems allow 255, and a version folder's file name must
// still fit after a cut name.
constexpr std::size_t kMaxNameBytes = 200;
// An extension of at most this many bytes survives the cut of a long name.
constexpr std::size_t kMaxKeptExtensionBytes = 16;

// The longest prefix of at most `limit` bytes that ends on a code point boundary.
std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string shortened(std::string cleaned) {
  if (cleaned.size() <= kMaxNameBytes) return cleaned;
  const std::size_t dot = cleaned.rfind('.');
  std::string extension;
  if (dot != std::string::npos && dot > 0 && cleaned.size() - dot <= kMaxKeptExtensionBytes) {
    extension = cleaned.substr(dot);
  }
  std::string stem(utf8Prefix(cleaned, kMaxNameBytes - extension.size()));
  return stem + extension;
}

// Writes all bytes to a new file that must not exist yet. Returns 0, or the errno of the failure
// (EEXIST when the file is already there); a file that could not be written whole is removed.
int writeNewFile(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(target.c_str());
  return error;
}

}  // namespace

std::string cleanDeliverableName(std::string_view name) {
  static const Pattern unsafe(R"([\\/:*?"<>|]+)");
  std::string cleaned = shortened(unsafe.replaceAll(cleanFileNameText(name), "-"));
  if (cleaned.empty() || cleaned == "." || cleaned == "..") cleaned = "-";
  return cleaned;
}

Outcome<std::string> saveDeliverable(const std::vector<std::string>& folderParts,
                                     std::string_view fileName, std::string_view bytes,
                                     const fs::path& home) {
  const Outcome<std::string> base = deliverablesDir(home);
  if (!base) return Failure{base.message()};
  fs::path folder = fs::path(*base);
  for (const std::string& part : folderParts) folder /= cleanDeliverableName(part);
  const std::string name = cleanDeliverableName(fileName);
  if (Outcome<void> made = createPrivateFolders(folder); !made) return Failure{made.message()};

  // The lowest version whose file does not exist yet; the file is created exclusively, so two
  // saves at once take two versions instead of one replacing the other.
  for (int n = 1; n <= kMaxDeliverableVersions; ++n) {
    const fs::path versionFolder = folder / ("v" + std::to_string(n));
    if (Outcome<void> made = createPrivateFolders(versionFolder); !made) {
      return Failure{made.message()};
    }
    const fs::path target = versionFolder / name;
    const int error = writeNewFile(target, bytes);
    if (error == EEXIST) continue;
    if (error != 0) return Failure{fileErrorText(error)};
    return target.string();
  }
  return Failure{"There are already " + std::to_string(kMaxDeliverableVersions) + " versions of " +
                 name + " in " + folder.string() + "."};
}

std::vector<std::string> visitPdfFolderParts(std::string_view patientName, int visitNumber) {
  return {std::string(patientName), "visit-" + std::to_string(visitNumber)};
}

std::string visitPdfFileName(std::string_view patientName, std::string_view date, int visitNumber) {
  static const Pattern whiteSpace(R"(\s+)");
  return whiteSpace.replaceAll(patientName, "-") + "-" + std::string(date) + "-visit-" +
         std::to_string(visitNumber) + ".pdf";
}

std::string recordsExportFileName(bool synthetic) {
  return std::string("quillary-records-") + (synthetic ? "synthetic-" : "") + todayDate() + ".json";
}

}  // namespace quillary
