#include "capture/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "capture/url.h"

namespace quillary {
namespace {

constexpr std::size_t kMaxAnswerBytes = 32u << 20;

void initialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  if (body->size() + bytes > kMaxAnswerBytes) return 0;  // aborts the transfer
  body->append(data, bytes);
  return bytes;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpResponse sendHttp(const HttpRequest& request) {
  initialiseCurl();
  HttpResponse response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return response;
  CURL* handle = curl.get();

  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
  // A proxy configured for the outside world must not see traffic that stays on this machine.
  if (const auto address = parseWebAddress(request.url); address && isLoopbackHost(address->host)) {
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  }

  if (request.method == "GET") {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  // Every answer is read fresh: configuration and job status must never come from a cache.
  std::vector<std::string> lines = {"Cache-Control: no-store", "Expect:"};
  for (const auto& [name, value] : request.headers) lines.push_back(name + ": " + value);
  for (const auto& line : lines) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) return response;
    headers.release();
    headers.reset(grown);
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

  if (curl_easy_perform(handle) != CURLE_OK) {
    response.body.clear();
    return response;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  response.sent = true;
  return response;
}

}  // namespace quillary
