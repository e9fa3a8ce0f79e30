#pragma once
// Opening addresses and revealing files on a freedesktop desktop, through GIO and D-Bus.
//
//   commands::setDesktopActions(std::make_shared<GioDesktopActions>());

#include "host/commands/desktop_actions.h"

namespace quillary::gtk {

class GioDesktopActions : public commands::DesktopActions {
 public:
  Outcome<void> openUri(const std::string& uri) override;
  // The file manager's ShowItems call over D-Bus; when no file manager answers, the containing
  // folder is opened instead.
  Outcome<void> revealItem(const std::filesystem::path& file) override;
};

}  // namespace quillary::gtk
