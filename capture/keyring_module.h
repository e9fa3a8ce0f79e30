#pragma once
// The desktop keyring (the Secret Service, through libsecret and GLib) is loaded only when a
// session is kept there: its calls live in the module quillary-keyring.so (capture/keyring/),
// which session_store.cpp opens on first use through common/module.h.
//
//   static const Outcome<const KeyringModule*> keyring =
//       loadModule<KeyringModule>(kKeyringModuleName, kKeyringEntryPoint);
//   if (keyring && (*keyring)->running()) (*keyring)->store(folder, "Quillary sign-in", secret);

#include <cstdint>
#include <optional>
#include <string>

namespace quillary {

inline constexpr const char* kKeyringModuleName = "quillary-keyring.so";
inline constexpr const char* kKeyringEntryPoint = "quillary_keyring";

// Items are kept under the attributes key = `kSessionKey` and data-folder = the folder given.
struct KeyringModule {
  static constexpr std::uint32_t kVersion = 1;
  std::uint32_t version;
  // True when a Secret Service answers on the session bus (asked without starting anything).
  bool (*running)();
  std::optional<std::string> (*lookup)(const std::string& folder);
  bool (*store)(const std::string& folder, const std::string& label, const std::string& secret);
  void (*clear)(const std::string& folder);
};

}  // namespace quillary
