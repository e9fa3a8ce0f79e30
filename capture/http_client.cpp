/*
 * Performs single blocking HTTP exchanges through libcurl, which is opened at run time with dlopen
 * and bound symbol by symbol into a table built once per process. sendHttp configures a fresh easy
 * handle from the HttpRequest and collects the body into the response up to a size cap. It sets
 * sent and the status only when the transfer completes. Handles and header lists are freed through
 * deleters that call back into the same table, so they are only created after curlLibrary has
 * returned non-null.
 */
#include "capture/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

#include "capture/url.h"

namespace quillary {
namespace {

// 32 shifted left by 20 is 33554432 bytes, 32 MiB.
constexpr std::size_t kMaxAnswerBytes = 32u << 20;

// libcurl is opened on the first request rather than linked: the libraries it brings (TLS,
// Kerberos, LDAP, SSH, HTTP/2) would otherwise be bound at every start of the command line, which
// never sends a request.
struct CurlLibrary {
  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easyPerform)(CURL* handle) = nullptr;
  CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  void (*easyCleanup)(CURL* handle) = nullptr;
  curl_slist* (*slistAppend)(curl_slist* list, const char* line) = nullptr;
  void (*slistFreeAll)(curl_slist* list) = nullptr;
};

template <typename Fn>
bool bind(void* library, const char* name, Fn& fn) {
  // dlsym gives an untyped pointer, cast to the exact function-pointer type of the table field it
  // fills.
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

// Null when libcurl cannot be opened; requests then fail as unsent, like any network failure.
const CurlLibrary* curlLibrary() {
  static const CurlLibrary* loaded = []() -> const CurlLibrary* {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    // Static so the returned pointer stays valid; the enclosing lambda runs once, and static
    // initialization makes that once thread-safe.
    static CurlLibrary curl;
    // The && chain stops at the first missing symbol; any missing symbol or a failing global init
    // makes the whole library count as absent, never a partly filled table.
    const bool bound = bind(library, "curl_global_init", curl.globalInit) &&
                       bind(library, "curl_easy_init", curl.easyInit) &&
                       bind(library, "curl_easy_setopt", curl.easySetopt) &&
                       bind(library, "curl_easy_perform", curl.easyPerform) &&
                       bind(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                       bind(library, "curl_easy_cleanup", curl.easyCleanup) &&
                       bind(library, "curl_slist_append", curl.slistAppend) &&
                       bind(library, "curl_slist_free_all", curl.slistFreeAll);
    if (!bound || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
  }();
  return loaded;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  // Returning fewer bytes than were offered makes libcurl end the transfer with an error, so
  // perform fails and the partial body is cleared below.
  if (body->size() + bytes > kMaxAnswerBytes) return 0;  // aborts the transfer
  body->append(data, bytes);
  return bytes;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curlLibrary()->easyCleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curlLibrary()->slistFreeAll(list); }
};

}  // namespace

HttpResponse sendHttp(const HttpRequest& request) {
  HttpResponse response;
  const CurlLibrary* const api = curlLibrary();
  if (api == nullptr) return response;
  std::unique_ptr<CURL, CurlDeleter> curl(api->easyInit());
  if (!curl) return response;
  CURL* handle = curl.get();

  api->easySetopt(handle, CURLOPT_URL, request.url.c_str());
  // Only the http and https schemes are allowed, redirects are not followed, and both the peer
  // certificate and the host name are checked.
  api->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  api->easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Turns off libcurl's use of signals, which timeouts would otherwise use, so requests can run on
  // any thread.
  api->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  api->easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                  static_cast<long>(request.connectTimeout.count()));
  api->easySetopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  api->easySetopt(handle, CURLOPT_WRITEFUNCTION, collect);
  api->easySetopt(handle, CURLOPT_WRITEDATA, &response.body);
  // A proxy configured for the outside world must not see traffic that stays on this machine.
  if (const auto address = parseWebAddress(request.url); address && isLoopbackHost(address->host)) {
    api->easySetopt(handle, CURLOPT_NOPROXY, "*");
  }

  if (request.method == "GET") {
    api->easySetopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    api->easySetopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // The body is not copied by libcurl, so it must live until perform returns, which holds
    // because request outlives this call; the explicit size also allows bodies containing zero
    // bytes.
    api->easySetopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    api->easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(request.body.size()));
  }

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  // Every answer is read fresh: configuration and job status must never come from a cache.
  std::vector<std::string> lines = {"Cache-Control: no-store", "Expect:"};
  for (const auto& [name, value] : request.headers) lines.push_back(name + ": " + value);
  for (const auto& line : lines) {
    // Appending usually returns the same head pointer, so the old owner is released first;
    // resetting to an equal pointer would otherwise free the list. On a null return the old list
    // is still owned and freed by the deleter.
    curl_slist* grown = api->slistAppend(headers.get(), line.c_str());
    if (!grown) return response;
    headers.release();
    headers.reset(grown);
  }
  api->easySetopt(handle, CURLOPT_HTTPHEADER, headers.get());

  // Any failed transfer, including one stopped by the size cap or a timeout, returns not sent with
  // an empty body.
  if (api->easyPerform(handle) != CURLE_OK) {
    response.body.clear();
    return response;
  }
  // Read only after a completed transfer, so sent is true for 4xx and 5xx answers too.
  api->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  response.sent = true;
  return response;
}

}  // namespace quillary
