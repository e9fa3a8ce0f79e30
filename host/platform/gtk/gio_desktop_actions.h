#pragma once
// Opening addresses and revealing files on a freedesktop desktop, through GIO and D-Bus.
//
//   commands::setDesktopActions(std::make_shared<GioDesktopActions>());

#include "host/commands/desktop_actions.h"

namespace quillary::gtk {

class GioDesktopActions : public commands::DesktopActions {
 public:
  bool openUri(const std::string& uri, std::string& error) override;
  // The file manager's ShowItems call over D-Bus; when no file manager answers, the containing
  // folder is opened instead.
  bool revealItem(const std::filesystem::path& file, std::string& error) override;
};

}  // namespace quillary::gtk
