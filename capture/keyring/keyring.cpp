// The module quillary-keyring.so: the sign-in session in the desktop keyring through the Secret
// Service, for session_store.cpp (capture/keyring_module.h).
#include <libsecret/secret.h>

#include "capture/keyring_module.h"
#include "capture/session_store.h"
#include "common/module.h"

namespace quillary {
namespace {

// Items are matched by two string attributes, the fixed session key and the data folder, so each
// data folder has its own stored session; the entry with a null name ends the attribute list.
const SecretSchema* sessionSchema() {
  static const SecretSchema schema = {"org.quillary.SignInSession",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"data-folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Asks the bus daemon whether any process owns the Secret Service name instead of calling that
// service, so nothing gets started; the call waits at most 2000 ms.
bool running() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // Without a session bus there is no keyring.
  if (!bus) {
    if (error) g_error_free(error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  bool owned = false;
  if (reply) {
    gboolean value = FALSE;
    g_variant_get(reply, "(b)", &value);
    owned = value;
    g_variant_unref(reply);
  }
  // Each path frees the GError and the bus reference; a failed call counts as not running.
  if (error) g_error_free(error);
  g_object_unref(bus);
  return owned;
}

std::optional<std::string> lookup(const std::string& folder) {
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(sessionSchema(), nullptr, &error, "key", kSessionKey,
                                              "data-folder", folder.c_str(), nullptr);
  if (error) g_error_free(error);
  // A lookup error and a missing item both give nothing.
  if (!secret) return std::nullopt;
  // The text is copied before the returned secret is freed.
  std::string text(secret);
  secret_password_free(secret);
  return text;
}

bool store(const std::string& folder, const std::string& label, const std::string& secret) {
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      sessionSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
      "key", kSessionKey, "data-folder", folder.c_str(), nullptr);
  // Errors are dropped; only the returned flag tells whether the item was kept.
  if (error) g_error_free(error);
  return stored;
}

// Errors are dropped, so clearing a folder with no item does nothing visible.
void clear(const std::string& folder) {
  GError* error = nullptr;
  secret_password_clear_sync(sessionSchema(), nullptr, &error, "key", kSessionKey, "data-folder",
                             folder.c_str(), nullptr);
  if (error) g_error_free(error);
}

}  // namespace
}  // namespace quillary

// C-linkage entry point returning a static table; its version field lets the loader check the
// layout, and the function pointers stay valid while the module stays loaded.
QUILLARY_MODULE_EXPORT const quillary::KeyringModule* quillary_keyring() {
  static const quillary::KeyringModule table{quillary::KeyringModule::kVersion, &quillary::running,
                                             &quillary::lookup, &quillary::store, &quillary::clear};
  return &table;
}
