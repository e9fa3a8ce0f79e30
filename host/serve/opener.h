#pragma once
// Opening the served address in the user's browser without putting the access token on any
// command line (every local user can read /proc/*/cmdline): the browser is given a private file
// that forwards to the address.
//
//   quillary::serve::OpenerFile opener(server.address());   // 0600 file in a 0700 folder
//   quillary::serve::openInBrowser(opener.path());           // xdg-open <file>; the child is
//   reaped
//   ...                                                      // the file goes with `opener`

#include <filesystem>
#include <string>

namespace quillary::serve {

class OpenerFile {
 public:
  // Writes the forwarding page into a fresh folder under $XDG_RUNTIME_DIR (else the temporary
  // folder); throws std::runtime_error when it cannot.
  explicit OpenerFile(const std::string& address);
  ~OpenerFile();
  OpenerFile(const OpenerFile&) = delete;
  OpenerFile& operator=(const OpenerFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

// The page that sends the browser on to `address`.
std::string openerPage(const std::string& address);

// Runs `xdg-open <file>` with no shell in between; a thread of its own waits for the child so
// that no zombie is left behind.
void openInBrowser(const std::filesystem::path& file);

}  // namespace quillary::serve
