// Opening the window module on demand: desktopSessionAvailable() and runDesktopHost() for the
// executable, forwarded to the module's two entry points.
#include "host/platform/window_module.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "common/module.h"

namespace quillary {
namespace {

struct WindowModule {
  WindowSessionAvailableFn sessionAvailable = nullptr;
  WindowRunFn run = nullptr;
};

// Opened once and kept for the life of the process: GTK cannot be unloaded.
const WindowModule& windowModule() {
  static std::once_flag once;
  static WindowModule module;
  static std::string failure;
  std::call_once(once, [] {
    const std::filesystem::path path = windowModulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      failure = "cannot load the window module " + path.string() + ": " +
                (reason != nullptr ? reason : "unknown failure");
      return;
    }
    module.sessionAvailable =
        reinterpret_cast<WindowSessionAvailableFn>(dlsym(handle, kWindowModuleAvailableSymbol));
    module.run = reinterpret_cast<WindowRunFn>(dlsym(handle, kWindowModuleRunSymbol));
    if (module.sessionAvailable == nullptr || module.run == nullptr) {
      failure = "the window module " + path.string() + " lacks its entry points";
      module = {};
    }
  });
  if (module.run == nullptr) throw std::runtime_error(failure);
  return module;
}

}  // namespace

std::filesystem::path windowModulePath() {
  return modulePath(kWindowModuleName);
}

bool desktopSessionAvailable() {
  return windowModule().sessionAvailable();
}

int runDesktopHost(const DesktopHostOptions& options) {
  return windowModule().run(options);
}

}  // namespace quillary
