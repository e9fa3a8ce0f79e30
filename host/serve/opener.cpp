/*
 * Builds a small HTML page that forwards the browser to a served address, writes it into a fresh
 * private folder, and launches xdg-open on that file. openerPage refuses any address with
 * characters outside a narrow set, so the address can be placed in the page unescaped.
 * OpenerFile's constructor calls openerPage first, so a bad address throws before any folder
 * exists. The file lives as long as its OpenerFile, whose destructor removes the whole folder.
 * openInBrowser forks and execs without a shell, and a detached thread reaps the child.
 */
#include "host/serve/opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quillary::serve {

namespace fs = std::filesystem;

namespace {

// The address holds only digits, letters, ':', '/', '.', '#' and '=', so it needs no escaping in
// the page; anything else is refused rather than escaped.
bool plainAddress(const std::string& address) {
  for (const char c : address) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == ':' || c == '/' || c == '.' || c == '#' || c == '=';
    if (!ok) return false;
  }
  // The loop accepts an empty string, so this is the only check that refuses it.
  return !address.empty();
}

}  // namespace

std::string openerPage(const std::string& address) {
  // Refusing here means a quote or '<' can never close the attribute or script string it is pasted
  // into.
  if (!plainAddress(address)) throw std::invalid_argument("not a served address");
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\">"
         "<meta name=\"referrer\" content=\"no-referrer\">"
         "<meta http-equiv=\"refresh\" content=\"0;url=" +
         address + "\"><title>Quillary</title></head>\n<body><script>location.replace(\"" +
         address + "\");</script><p><a href=\"" + address +
         "\">Open Quillary</a></p></body></html>\n";
}

OpenerFile::OpenerFile(const std::string& address) {
  const std::string page = openerPage(address);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const fs::path parent =
      runtime != nullptr && *runtime == '/' ? fs::path(runtime) : fs::temp_directory_path();
  std::string pattern = (parent / "quillary-open-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX inside pattern's buffer, so afterwards pattern names the created
  // folder.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("could not create a private folder in " + parent.string() + ": " +
                             std::strerror(errno));
  }
  folder_ = pattern;  // mkdtemp makes it 0700
  path_ = folder_ / "open.html";
  // O_EXCL and O_NOFOLLOW make the open fail on an existing name or a symlink instead of writing
  // through it.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (written && done < page.size()) {
    const ssize_t n = ::write(fd, page.data() + done, page.size() - done);
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  if (!written) {
    std::error_code ignored;
    // On failure the whole folder goes, so no partial page is left behind.
    fs::remove_all(folder_, ignored);
    throw std::runtime_error("could not write " + path_.string());
  }
}

OpenerFile::~OpenerFile() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void openInBrowser(const fs::path& file) {
  const pid_t child = ::fork();
  // In the child, execlp searches PATH; if it returns, _exit ends the child without running the
  // parent's exit handlers.
  if (child == 0) {
    ::execlp("xdg-open", "xdg-open", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child > 0) {
    std::thread([child] {
      int status = 0;
      // The caller never blocks on the launcher, and a failed fork leaves nothing to reap.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

}  // namespace quillary::serve
