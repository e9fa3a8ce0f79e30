#pragma once
// The desktop window lives in a module of its own (quillary-window.so) that the executable opens
// only when it shows a window, so that the command line and `quillary serve` start without
// binding the window's libraries (GTK, WebKitGTK, GStreamer).
//
//   // in the module (host/platform/gtk/):
//   QUILLARY_WINDOW_EXPORT bool quillary_window_session_available();
//   QUILLARY_WINDOW_EXPORT int quillary_window_run(const quillary::DesktopHostOptions& options);
//
//   // in the executable: desktopSessionAvailable() and runDesktopHost() open the module
//   std::filesystem::path module = windowModulePath();  // beside or under ../lib/quillary/
//
// The module is found relative to the executable: beside it in the build folder, and in
// ../lib/quillary/ once installed or unpacked. It resolves the core's functions it calls (the
// command table, the built-in files) against the executable, which exports the quillary::
// symbols for that (window_exports.list).

#include <filesystem>

#include "host/platform/desktop_host.h"

#define QUILLARY_WINDOW_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillary {

inline constexpr const char* kWindowModuleName = "quillary-window.so";
inline constexpr const char* kWindowModuleAvailableSymbol = "quillary_window_session_available";
inline constexpr const char* kWindowModuleRunSymbol = "quillary_window_run";

using WindowSessionAvailableFn = bool (*)();
using WindowRunFn = int (*)(const DesktopHostOptions& options);

// Where the window module of this executable is: the first of
// <executable's folder>/quillary-window.so and <executable's folder>/../lib/quillary/quillary-window.so
// that exists, else the second.
std::filesystem::path windowModulePath();

}  // namespace quillary
