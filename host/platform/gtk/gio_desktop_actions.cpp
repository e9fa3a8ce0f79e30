/*
 * Carries out the command layer's desktop requests on a freedesktop desktop. openUri hands an
 * address to the default handler through GIO; revealItem asks the file manager over the session
 * bus to show a file and falls back to openUri on the file's folder.
 */
#include "host/platform/gtk/gio_desktop_actions.h"

#include <gio/gio.h>

namespace quillary::gtk {
namespace {

std::string takeMessage(GError* error) {
  // Frees the error after taking its text, so callers never free it themselves.
  std::string message = error != nullptr ? error->message : "unknown failure";
  if (error != nullptr) g_error_free(error);
  return message;
}

std::string fileUri(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri;
  g_free(uri);
  g_object_unref(file);
  return out;
}

}  // namespace

Outcome<void> GioDesktopActions::openUri(const std::string& uri) {
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return {};
  return Failure{takeMessage(failure)};
}

Outcome<void> GioDesktopActions::revealItem(const std::filesystem::path& file) {
  std::string uri = fileUri(file);
  GError* failure = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
  if (bus != nullptr) {
    const char* uris[] = {uri.c_str(), nullptr};
    // The call waits at most five seconds; ShowItems gets the file's URI list and an empty startup
    // id.
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
    g_object_unref(bus);
    if (result != nullptr) {
      g_variant_unref(result);
      return {};
    }
  }
  // Any failure, getting the bus or the call itself, ends in the folder fallback.
  if (failure != nullptr) g_error_free(failure);
  // No file manager on the bus: open the folder, without the selection.
  return openUri(fileUri(file.parent_path()));
}

}  // namespace quillary::gtk
