#pragma once
// The desktop window: one window "main" with one web view showing the built-in interface. Each
// platform has its backend in a folder beside this header (gtk/ for Linux), built as the window
// module that these two functions open on first use (window_module.h); main() knows only this.
//
//   DesktopHostOptions options;
//   options.dataDir = openDataDir(flag);
//   if (!desktopSessionAvailable()) { ...point to `quillary serve`... }
//   return runDesktopHost(options);  // returns when the window is closed
//
// Both throw std::runtime_error when the host cannot start, the window module's loading included.

#include <filesystem>
#include <string>

namespace quillary {

struct DesktopHostOptions {
  std::filesystem::path dataDir;
  // Load the interface from the development server instead of the built-in table.
  bool dev = false;
  // Test hook: once the page has loaded and answered a bridge call, write a snapshot of the web
  // view here, check the window's minimum size, print a report and exit.
  std::filesystem::path smokeSnapshot;
  // Test hook, with smokeSnapshot: with the web view's mock microphone, record a few seconds
  // into a new visit of the synthetic records, let the note be written, print a report, write
  // the snapshot and exit.
  bool smokeRecording = false;
};

inline constexpr const char* kDevServerUrl = "http://localhost:5182/";

// False when there is no display to open a window on.
bool desktopSessionAvailable();

// Runs the window until it is closed; returns the process's exit status.
int runDesktopHost(const DesktopHostOptions& options);

}  // namespace quillary
