// The Linux desktop window: GTK 3 and WebKitGTK, built as the window module that the executable
// opens on demand (see window_module.h). The built-in file table is served on the "quillary"
// scheme at host "localhost"; the page reaches the command table through a script message
// handler that answers each call from a worker thread.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "host/commands/bridge.h"
#include "host/commands/command_table.h"
#include "host/content/resolve_asset.h"
#include "host/platform/desktop_host.h"
#include "host/platform/gtk/gio_desktop_actions.h"
#include "host/platform/gtk/page_scripts.h"
#include "host/platform/window_module.h"

namespace quillary {
namespace {

// The custom scheme the built-in files are served on; kAppOrigin's length is cut from request
// addresses to get the table path.
constexpr const char* kScheme = "quillary";
constexpr const char* kAppOrigin = "quillary://localhost";
constexpr const char* kDevOrigin = "http://localhost:5182";
// The minimum is enforced both as a window hint and as the web view's size request, and
// checkMinimumSize measures against it.
constexpr int kWidth = 1440, kHeight = 900, kMinWidth = 1024, kMinHeight = 680;

// In the smoke test the desktop is not asked to open anything; what would have been opened is
// recorded and reported instead.
class RecordingDesktopActions : public commands::DesktopActions {
 public:
  // Bridge calls run on worker threads, so every access to the list takes the mutex.
  Outcome<void> openUri(const std::string& uri) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(uri);
    return {};
  }
  Outcome<void> revealItem(const std::filesystem::path& file) override {
    std::lock_guard lock(mutex_);
    opened_.push_back("reveal:" + file.string());
    return {};
  }
  // Sorted: the page asks for its openings concurrently, so they may arrive in either order.
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    // A copy is sorted, so the recorded order is left as it arrived.
    std::vector<std::string> sorted = opened_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

// One Host per runWindow, living on its stack; every callback gets a pointer to it, valid while
// gtk_main runs and until the worker pool is drained.
struct Host {
  DesktopHostOptions options;
  // The dev server's origin in dev mode, otherwise the scheme's own origin; navigation,
  // permissions and the bridge all judge pages by it.
  std::string trustedOrigin;
  std::unique_ptr<commands::Bridge> bridge;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GThreadPool* workers = nullptr;
  int exitStatus = 0;
  // Smoke test state.
  bool probed = false;
  // The recording set-up script runs only on the first trusted load.
  bool recordingSetUp = false;
  std::string workspaceId, visitId;
  std::shared_ptr<RecordingDesktopActions> recorder;
  Json report;
};

// Created per bridge message on the main thread, filled in by a worker and deleted by deliverReply
// back on the main thread; it holds a reference to the reply and to the script context for that
// whole time.
struct PendingCall {
  Host* host;
  std::string pageUri;
  std::string message;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string answer;
};

// --- Content ------------------------------------------------------------------------------

void finishWithError(WebKitURISchemeRequest* request, const char* message) {
  // Both refusals of serveBuiltinFile are reported as "not found".
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serveBuiltinFile(WebKitURISchemeRequest* request, gpointer) {
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  // Requests for any other host on the scheme are refused without consulting the table.
  if (!commands::isPageOfOrigin(uri, kAppOrigin)) {
    finishWithError(request, "unknown host");
    return;
  }
  AssetResponse asset =
      resolveAsset(builtinAssetTable(), uri.substr(std::string(kAppOrigin).size()));
  // resolveAsset falls back to the page, so no entry at all means the table itself lacks it.
  if (!asset.found) {
    finishWithError(request, "the built-in file table is damaged");
    return;
  }
  // The bytes move to a heap string owned by the GBytes and are freed by the lambda when the last
  // reference goes, so the body is not copied.
  auto* body = new std::string(std::move(asset.bytes));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Every answer carries no-cache; the headers chosen by resolveAsset, such as the security policy
  // on HTML, are added after it.
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  for (const auto& [name, value] : asset.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The guide opens in the system's PDF viewer from a copy in the cache folder.
void openGuide(Host* host, const std::string& path) {
  // Only a PDF is opened: an unknown path resolves to the page, whose type is text/html, and so
  // does nothing.
  AssetResponse guide = resolveAsset(builtinAssetTable(), path);
  if (!guide.found || guide.contentType != "application/pdf") return;
  std::filesystem::path folder = host->options.dataDir / "cache";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The copy is named after the table entry's file name and truncated on each opening.
  std::filesystem::path file = folder / std::filesystem::path(guide.path).filename();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << guide.bytes;
  GFile* gfile = g_file_new_for_path(file.c_str());
  char* uri = g_file_get_uri(gfile);
  // A fresh GioDesktopActions is used directly, not the actions installed with setDesktopActions.
  if (Outcome<void> opened = gtk::GioDesktopActions().openUri(uri); !opened) {
    std::fprintf(stderr, "quillary: cannot open the guide: %s\n", opened.message().c_str());
  }
  g_free(uri);
  g_object_unref(gfile);
}

// --- Bridge -------------------------------------------------------------------------------

gboolean deliverReply(gpointer data) {
  // Taking ownership deletes the call on return; the two references taken in onBridgeMessage are
  // released below.
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  JSCValue* value = jsc_value_new_string(call->context, call->answer.c_str());
  webkit_script_message_reply_return_value(call->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(call->reply);
  g_object_unref(call->context);
  // Runs once per call.
  return G_SOURCE_REMOVE;
}

// Runs on a pool thread, so up to four calls reach the bridge at once; the answer text comes from
// bridge->handle.
void runCall(gpointer data, gpointer) {
  auto* call = static_cast<PendingCall*>(data);
  call->answer =
      call->host->bridge->handle(commands::kMainWindowLabel, call->pageUri, call->message);
  g_idle_add(deliverReply, call);  // the reply goes back on the main thread
}

gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<Host*>(data);
  auto* call = new PendingCall{host, "", "", reply, jsc_value_get_context(value), ""};
  // The page address is read on the main thread when the message arrives and is passed to the
  // bridge with the call.
  const char* uri = webkit_web_view_get_uri(host->view);
  call->pageUri = uri != nullptr ? uri : "";
  // A non-string message still reaches the bridge, as an empty text.
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    call->message = text;
    g_free(text);
  }
  // Both references keep the reply and its context alive until deliverReply runs.
  webkit_script_message_reply_ref(reply);
  g_object_ref(call->context);
  g_thread_pool_push(host->workers, call, nullptr);
  // TRUE tells WebKit the reply will come later.
  return TRUE;
}

// --- Navigation, new windows and permissions ------------------------------------------------

bool isTrusted(Host* host, const std::string& uri) {
  return commands::isPageOfOrigin(uri, host->trustedOrigin);
}

bool isBuiltinPdf(Host* host, const std::string& uri) {
  return !host->options.dev && commands::isPageOfOrigin(uri, kAppOrigin) &&
         contentTypeFor(uri.substr(0, uri.find_first_of("?#"))) == "application/pdf";
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  auto* host = static_cast<Host*>(data);
  // Response decisions are left to WebKit by returning FALSE.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (isBuiltinPdf(host, uri)) {
    // The quick-start guide, whether opened in a new browsing context or in place.
    webkit_policy_decision_ignore(decision);
    // Without a user gesture the PDF is dropped silently.
    if (webkit_navigation_action_is_user_gesture(action))
      openGuide(host, uri.substr(std::string(kAppOrigin).size()));
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The host has one window; links that should open elsewhere are taken by the opener script.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // The page never leaves the application: a dropped file, a "file:" link or a foreign address
  // would replace the interface.
  if (isTrusted(host, uri) || uri.rfind("blob:" + host->trustedOrigin + "/", 0) == 0 ||
      uri == "about:blank" || uri == "about:srcdoc") {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// No second web view is ever created; new-window navigations are already ignored in
// onDecidePolicy.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  bool allowed = false;
  // Only capture requests from a trusted page are considered; every other kind of permission is
  // denied.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && uri != nullptr && isTrusted(host, uri)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Microphone only: a request that also asks for the camera or the screen is denied whole.
    allowed = webkit_user_media_permission_is_for_audio_device(media) &&
              !webkit_user_media_permission_is_for_video_device(media) &&
              !webkit_user_media_permission_is_for_display_device(media);
  }
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // TRUE means the request was decided here.
  return TRUE;
}

void onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "quillary: cannot load %s: %s\n", uri, error->message);
}

// --- Smoke test ---------------------------------------------------------------------------

void finishSmoke(Host* host, bool passed) {
  // The report goes to stdout as indented JSON; destroying the window fires "destroy", which quits
  // gtk_main, and runWindow returns exitStatus.
  host->report["passed"] = passed;
  std::printf("%s\n", host->report.dump(2).c_str());
  std::fflush(stdout);
  host->exitStatus = passed ? 0 : 1;
  gtk_widget_destroy(host->window);
}

gboolean checkMinimumSize(gpointer data) {
  auto* host = static_cast<Host*>(data);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(host->window), &width, &height);
  GtkAllocation allocation;
  gtk_widget_get_allocation(GTK_WIDGET(host->view), &allocation);
  host->report["afterShrink"] = {{"window", {width, height}},
                                 {"view", {allocation.width, allocation.height}}};
  // The view's allocation is measured, since its size request holds the minimum even if the window
  // manager ignores the hint.
  bool held = allocation.width >= kMinWidth && allocation.height >= kMinHeight;
  host->report["minimumHeld"] = held;
  Json& r = host->report;
  // Sorted by the recorder, so it compares equal to the fixed expected list whatever order the
  // openings arrived in.
  r["opened"] = host->recorder->opened();
  const Json expectedOpened = Json::array({"https://example.org/a", "mailto:care@example.org"});
  const Json expectedWelcome = {
      {"heading", "Talk for ninety seconds. Get back the note you would have typed."},
      {"blocks", Json::array({"Start", "Look around first"})},
      {"lockupDrawn", true},
      {"footer", "Powered by Orvane"},
  };
  // Every entry the probe did not supply counts as a failure: value() falls back to false or an
  // empty string, and a missing entry is not an object.
  bool passed = held && r.value("bridge", false) &&
                r.value("deliverablesDir", std::string()).ends_with("/Documents/Quillary") &&
                r["unknownRejected"].is_object() &&
                r["unknownRejected"].value("code", "") == commands::codes::kUnknownCommand &&
                r["fileUrlRejected"].is_object() &&
                r["fileUrlRejected"].value("code", "") == commands::codes::kRefused &&
                r.value("evalBlocked", false) && r.value("storage", false) &&
                r.value("stayedOnPage", false) && r["opened"] == expectedOpened &&
                r["welcome"] == expectedWelcome && r.value("snapshotWritten", false);
  finishSmoke(host, passed);
  return G_SOURCE_REMOVE;
}

void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (surface == nullptr) {
    // A failed snapshot ends the test at once, without the size check.
    host->report["snapshotError"] = error->message;
    g_error_free(error);
    finishSmoke(host, false);
    return;
  }
  host->report["snapshot"] = {cairo_image_surface_get_width(surface),
                              cairo_image_surface_get_height(surface)};
  // A PNG that cannot be written is recorded rather than ending the test; checkMinimumSize then
  // fails it.
  host->report["snapshotWritten"] =
      cairo_surface_write_to_png(surface, host->options.smokeSnapshot.c_str()) ==
      CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // Then ask for a window smaller than the minimum and see what it gets.
  gtk_window_resize(GTK_WINDOW(host->window), 600, 400);
  g_timeout_add(1000, checkMinimumSize, host);
}

void onProbe(GObject* source, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (value == nullptr) {
    host->report["probeError"] = error->message;
    g_error_free(error);
    finishSmoke(host, false);
    return;
  }
  char* text = jsc_value_to_string(value);
  Json probe = Json::parse(text, nullptr, false);
  g_free(text);
  g_object_unref(value);
  // Only a probe that answers an object adds to the report; its keys overwrite any already there.
  if (probe.is_object()) host->report.update(probe);
  // Let the probe's picture reach the screen before the snapshot.
  g_timeout_add(
      300,
      [](gpointer hostData) -> gboolean {
        auto* h = static_cast<Host*>(hostData);
        webkit_web_view_get_snapshot(h->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, h);
        return G_SOURCE_REMOVE;
      },
      host);
}

// --- Recording smoke test -------------------------------------------------------------------

// The JSON object a smoke script answered, or nothing (the failure is put in the report).
std::optional<Json> scriptAnswer(Host* host, GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (value == nullptr) {
    host->report["scriptError"] = error->message;
    g_error_free(error);
    return std::nullopt;
  }
  char* text = jsc_value_to_string(value);
  Json answer = Json::parse(text, nullptr, false);
  g_free(text);
  g_object_unref(value);
  // A text that does not parse to an object counts as failure, but leaves no error in the report.
  if (!answer.is_object()) return std::nullopt;
  return answer;
}

// The seconds of a recording's "audio-recorded" audit detail ("4s · audio/mp4"), or -1.
int recordedSeconds(const Json& actions) {
  static constexpr std::string_view kPrefix = "audio-recorded: ";
  if (!actions.is_array()) return -1;
  for (const Json& action : actions) {
    const std::string text = action.is_string() ? action.get<std::string>() : "";
    const std::size_t unit = text.find("s \u00b7 audio/");
    // A missing number is skipped: in "audio-recorded: s · audio/mp4" the unit sits right after
    // the prefix.
    if (!text.starts_with(kPrefix) || unit == std::string::npos || unit == kPrefix.size()) continue;
    // For "audio-recorded: 4s · audio/mp4" the text between the prefix and "s · audio/" is "4",
    // which is returned as 4; "4.5" is not all digits, so that entry is skipped.
    const std::string seconds = text.substr(kPrefix.size(), unit - kPrefix.size());
    if (seconds.find_first_not_of("0123456789") == std::string::npos) return std::stoi(seconds);
  }
  return -1;
}

bool recordingPassed(const Json& r) {
  // The note counts as written when any audit line starts with "dictation-added: ".
  bool noteWritten = false;
  if (r["actions"].is_array()) {
    for (const Json& action : r["actions"]) {
      noteWritten = noteWritten || (action.is_string() &&
                                    action.get<std::string>().starts_with("dictation-added: "));
    }
  }
  // About four seconds were recorded; a loaded machine may take longer.
  return r.value("noteShown", false) && r.value("audioId", std::string()).starts_with("f_") &&
         r.value("sections", 0) > 0 && r.value("loudest", 0) > 0 && r["alerts"] == Json::array() &&
         r.value("chainIntact", false) && recordedSeconds(r["actions"]) >= 3 && noteWritten &&
         r.value("snapshotWritten", false);
}

void onRecordingSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  host->report["snapshotWritten"] =
      surface != nullptr &&
      cairo_surface_write_to_png(surface, host->options.smokeSnapshot.c_str()) ==
          CAIRO_STATUS_SUCCESS;
  if (surface != nullptr) cairo_surface_destroy(surface);
  // The verdict is given whether or not the snapshot was written; recordingPassed requires it.
  finishSmoke(host, recordingPassed(host->report));
}

void onRecordingProbe(GObject* source, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const std::optional<Json> probe = scriptAnswer(host, source, result);
  // A failed probe ends the test without a snapshot.
  if (!probe) return finishSmoke(host, false);
  host->report.update(*probe);
  webkit_web_view_get_snapshot(host->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onRecordingSnapshot, host);
}

void onRecordingSetUp(GObject* source, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const std::optional<Json> setUp = scriptAnswer(host, source, result);
  if (!setUp) return finishSmoke(host, false);
  // Missing ids become empty; an empty visitId never matches in runRecordingSmoke, so the test
  // then ends only at the timeout.
  host->workspaceId = setUp->value("workspaceId", "");
  host->visitId = setUp->value("visitId", "");
  host->report["visitId"] = host->visitId;
  // Opening the visit's note view fires onLoadChanged again, which hands the load back to
  // runRecordingSmoke.
  webkit_web_view_load_uri(host->view,
                           (std::string(kAppOrigin) + "/notes/" + host->visitId).c_str());
}

// First the set-up on whatever page loads first, then the probe on the visit's note view.
void runRecordingSmoke(Host* host, const std::string& uri) {
  if (!host->recordingSetUp) {
    host->recordingSetUp = true;
    webkit_web_view_call_async_javascript_function(host->view, gtk::kRecordingSetup, -1, nullptr,
                                                   nullptr, nullptr, nullptr, onRecordingSetUp,
                                                   host);
    return;
  }
  // Loads other than the visit's note view are ignored: with visitId "v1" only an address ending
  // in "/notes/v1" starts the probe.
  if (host->visitId.empty() || !uri.ends_with("/notes/" + host->visitId)) return;
  // Set before the call, so onLoadChanged forwards no more loads.
  host->probed = true;
  GVariantBuilder arguments;
  // The probe script receives workspaceId and visitId as a dictionary of named values.
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "workspaceId",
                        g_variant_new_string(host->workspaceId.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "visitId", g_variant_new_string(host->visitId.c_str()));
  webkit_web_view_call_async_javascript_function(host->view, gtk::kRecordingProbe, -1,
                                                 g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, onRecordingProbe, host);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<Host*>(data);
  // Only finished loads, only in a smoke run, and only until the probe has started.
  if (event != WEBKIT_LOAD_FINISHED || host->options.smokeSnapshot.empty() || host->probed) return;
  const char* uri = webkit_web_view_get_uri(view);
  // The development server or the built-in origin; a page of any other origin never starts a test.
  if (uri == nullptr || !isTrusted(host, uri)) return;
  if (host->options.smokeRecording) return runRecordingSmoke(host, uri);
  host->probed = true;
  host->report["loaded"] = uri;
  webkit_web_view_call_async_javascript_function(view, gtk::kSmokeProbe, -1, nullptr, nullptr,
                                                 nullptr, nullptr, onProbe, host);
}

gboolean smokeTimeout(gpointer data) {
  auto* host = static_cast<Host*>(data);
  // Armed in runWindow for 60 seconds, or 150 for the recording test; it fails the test however
  // far it got.
  host->report["timedOut"] = true;
  finishSmoke(host, false);
  return G_SOURCE_REMOVE;
}

// --- Window -------------------------------------------------------------------------------

void setWindowIcon(GtkWindow* window) {
  AssetResponse icon = resolveAsset(builtinAssetTable(), "/icon-256.png");
  // An unknown path would resolve to the page, which is text/html, so the icon is then left unset.
  if (icon.contentType != "image/png") return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon.bytes.data()),
                              icon.bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
  g_object_unref(loader);
}

WebKitWebView* createWebView(Host* host) {
  // Storage and cache live under the data folder's "webview" folder, so each data folder keeps its
  // own web storage.
  std::filesystem::path webData = host->options.dataDir / "webview";
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (webData / "data").c_str(),
                                      "base-cache-directory", (webData / "cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kScheme, serveBuiltinFile, host, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure origin, so that microphone capture and storage behave as on https.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  // CORS-enabled so the page's own requests on the scheme behave as on an ordinary web origin.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Both scripts go into the top frame only, at document start, before any of the page's scripts
  // run.
  for (const char* source : {gtk::kBridgeScript, gtk::kOpenerScript}) {
    WebKitUserScript* script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // The signal detail "quillary" matches the handler name registered just below, which is the name
  // the page posts its messages to.
  g_signal_connect(content, "script-message-with-reply-received::quillary",
                   G_CALLBACK(onBridgeMessage), host);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillary",
                                                                         nullptr);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  // The recording smoke test records from WebKit's own stand-in microphone.
  webkit_settings_set_enable_mock_capture_devices(settings, host->options.smokeRecording);
  // Script alone cannot open windows; with onCreate and the policy handler the host keeps its
  // single view.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  // The view holds its own references, so the local ones are dropped.
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), host);
  g_signal_connect(view, "create", G_CALLBACK(onCreate), host);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), host);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), host);
  g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), host);
  return view;
}

int runWindow(const DesktopHostOptions& options) {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  g_set_prgname("quillary");
  g_set_application_name("Quillary");

  Host host;
  host.options = options;
  // Fixed once; the bridge, navigation and permissions are all judged against it.
  host.trustedOrigin = options.dev ? kDevOrigin : kAppOrigin;
  commands::CommandContext context;
  context.dataDir = options.dataDir;
  context.caller = "window";
  host.bridge =
      std::make_unique<commands::Bridge>(commands::commandTable(), context, host.trustedOrigin);
  // A smoke run records openings instead of launching them, and checkMinimumSize reads the
  // recorder.
  if (options.smokeSnapshot.empty()) {
    commands::setDesktopActions(std::make_shared<gtk::GioDesktopActions>());
  } else {
    host.recorder = std::make_shared<RecordingDesktopActions>();
    commands::setDesktopActions(host.recorder);
  }
  GError* error = nullptr;
  // At most four calls run at once, on threads owned by this pool.
  host.workers = g_thread_pool_new(runCall, nullptr, 4, FALSE, &error);
  if (host.workers == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }

  host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The window carries the same label the bridge calls are made under.
  g_object_set_data(G_OBJECT(host.window), "quillary-label",
                    const_cast<char*>(commands::kMainWindowLabel));
  gtk_window_set_title(GTK_WINDOW(host.window), "Quillary");
  gtk_window_set_default_size(GTK_WINDOW(host.window), kWidth, kHeight);
  GdkGeometry limits{};
  limits.min_width = kMinWidth;
  limits.min_height = kMinHeight;
  // The minimum is a hint to the window manager; the view's size request below backs it up.
  gtk_window_set_geometry_hints(GTK_WINDOW(host.window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(host.window), GTK_WIN_POS_CENTER);
  setWindowIcon(GTK_WINDOW(host.window));
  // Closing or destroying the window ends gtk_main below.
  g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  host.view = createWebView(&host);
  // The web view's own request keeps the minimum even where no window manager enforces hints.
  gtk_widget_set_size_request(GTK_WIDGET(host.view), kMinWidth, kMinHeight);
  gtk_container_add(GTK_CONTAINER(host.window), GTK_WIDGET(host.view));
  gtk_widget_show_all(host.window);
  gtk_window_present(GTK_WINDOW(host.window));

  if (!options.smokeSnapshot.empty()) {
    // &host stays valid because gtk_main runs in this same frame.
    g_timeout_add_seconds(options.smokeRecording ? 150 : 60, smokeTimeout, &host);
  }
  // The built-in page, or the development server in dev mode.
  webkit_web_view_load_uri(host.view, options.dev ? kDevServerUrl : "quillary://localhost/");
  gtk_main();

  // Waits for queued and running calls to finish before Host leaves scope, since the calls point
  // into it.
  g_thread_pool_free(host.workers, FALSE, TRUE);
  // Removes the actions, the recorder included, before Host is destroyed.
  commands::setDesktopActions(nullptr);
  return host.exitStatus;
}

}  // namespace
}  // namespace quillary

// A session counts as available when GTK can be initialised, which needs a display.
QUILLARY_WINDOW_EXPORT bool quillary_window_session_available() {
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

QUILLARY_WINDOW_EXPORT int quillary_window_run(const quillary::DesktopHostOptions& options) {
  return quillary::runWindow(options);
}
