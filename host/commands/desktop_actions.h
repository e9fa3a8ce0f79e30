#pragma once
// What the host's own commands ask of the desktop: open an address with the system's default
// handler, show a file in the system file browser. The platform backend installs its
// implementation at start-up; tests install a recorder.
//
//   setDesktopActions(std::make_shared<GioDesktopActions>());
//   Outcome<void> opened = desktopActions()->openUri("https://example.org/");
//   if (!opened) log(opened.message());
//
// The commands check every address and path before they get here: an implementation may assume
// its input was admitted.

#include <filesystem>
#include <memory>
#include <string>

#include "common/outcome.h"

namespace quillary::commands {

class DesktopActions {
 public:
  virtual ~DesktopActions() = default;
  // Both fail with the desktop's own message.
  virtual Outcome<void> openUri(const std::string& uri) = 0;
  // Opens the folder holding `file` with the file selected, or at least the folder.
  virtual Outcome<void> revealItem(const std::filesystem::path& file) = 0;
};

// Thread-safe; null until a backend installs one.
void setDesktopActions(std::shared_ptr<DesktopActions> actions);
std::shared_ptr<DesktopActions> desktopActions();

// True for the addresses the opener may hand to the system: "http://", "https://", "mailto:" and
// "tel:" (any letter case), without white space or control characters.
bool isOpenableUrl(const std::string& url);

}  // namespace quillary::commands
