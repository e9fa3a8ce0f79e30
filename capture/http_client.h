#pragma once
// The one way the service client talks to the network: a blocking HTTP exchange with bounded
// time, certificate verification on, no redirects followed and nothing but http and https.
//
//   HttpResponse answer = sendHttp({.method = "POST", .url = base + "/api/start",
//                                   .headers = {{"Content-Type", "application/json"}},
//                                   .body = request.dump()});
//   if (!answer.sent) { /* could not be sent or no answer came */ }
//   else if (answer.success()) { /* 2xx */ }

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quillary {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds timeout{60000};
};

struct HttpResponse {
  bool sent = false;  // an answer arrived (any status)
  long status = 0;
  std::string body;

  bool success() const { return sent && status >= 200 && status < 300; }
};

// Never throws for network failures; an answer larger than 32 MiB counts as not received.
HttpResponse sendHttp(const HttpRequest& request);

}  // namespace quillary
