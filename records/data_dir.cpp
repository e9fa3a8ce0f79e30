/*
 * Decides where the data folder lives and creates it for its owner only; openDataDir runs these
 * two steps in that order.
 */
#include "records/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "common/home_folder.h"

namespace quillary {
namespace {

// An unset or empty variable gives none, so QUILLARY_DATA_DIR="" falls through to the next choice.
std::optional<std::filesystem::path> environmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& flag) {
  if (flag && !flag->empty()) return *flag;
  if (auto dir = environmentPath("QUILLARY_DATA_DIR")) return *dir;
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (auto xdg = environmentPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
    return *xdg / "quillary";
  }
  if (const std::filesystem::path home = homeFolder(); !home.empty()) {
    return home / ".local" / "share" / "quillary";
  }
  throw std::runtime_error("no data folder: the home folder is not known");
}

void ensureDataDir(const std::filesystem::path& dir) {
  std::filesystem::path parent = dir.parent_path();
  // Parents are created first, each also with mode 0700. The parent != dir test stops the
  // recursion at the root, whose parent is itself.
  if (!parent.empty() && parent != dir && !std::filesystem::exists(parent)) ensureDataDir(parent);
  if (::mkdir(dir.c_str(), 0700) == 0) {
    // mkdir applies the umask; a restrictive umask may have removed owner bits, a loose one
    // nothing, so state the mode outright.
    ::chmod(dir.c_str(), 0700);
    return;
  }
  int error = errno;
  // A folder that already exists, including one made between the exists check and mkdir, is
  // accepted with its mode untouched; an existing plain file throws.
  if (error == EEXIST && std::filesystem::is_directory(dir)) return;
  throw std::filesystem::filesystem_error("cannot create the data folder", dir,
                                          std::error_code(error, std::generic_category()));
}

std::filesystem::path openDataDir(const std::optional<std::filesystem::path>& flag) {
  std::filesystem::path dir = resolveDataDir(flag);
  ensureDataDir(dir);
  return dir;
}

}  // namespace quillary
