#pragma once
// `quillary serve` is a module of its own (quillary-serve.so, built from serve.cpp and
// module/serve_module.cpp): the HTTP library and what it links (TLS, compression) are loaded
// only when the executable serves. The module calls the command table and the built-in files
// that the executable exports (platform/window_exports.list).
//
//   Outcome<const ServeModule*> module =
//       loadModule<ServeModule>(kServeModuleName, kServeEntryPoint);
//   serve::Server* server = (*module)->open(options);   // throws std::runtime_error
//   std::puts((*module)->address(*server).c_str());
//   (*module)->run(*server);                            // until stop() from another thread
//   (*module)->close(server);

#include <cstdint>
#include <string>

#include "host/serve/serve.h"

namespace quillary {

inline constexpr const char* kServeModuleName = "quillary-serve.so";
inline constexpr const char* kServeEntryPoint = "quillary_serve";

// serve::Server's operations, as the module carries them.
struct ServeModule {
  static constexpr std::uint32_t kVersion = 1;
  std::uint32_t version;
  serve::Server* (*open)(const serve::ServeOptions& options);
  void (*close)(serve::Server* server);
  std::string (*address)(const serve::Server& server);
  bool (*run)(serve::Server& server);
  void (*stop)(serve::Server& server);
};

}  // namespace quillary
