#pragma once
// Answers one request of the web view from the built-in file table. A path that is not in the
// table yields the interface's page, so the interface's own routes (/patients/42) load it; there
// is no not-found page.
//
//   AssetResponse response = resolveAsset(builtinAssetTable(), "/patients/42?tab=notes");
//   // response.path == "/index.html", response.contentType == "text/html",
//   // response.headers holds the Content-Security-Policy
//
// Only the table is ever consulted: a path with ".." or a NUL in it is answered with the page.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/content/asset_table.h"

namespace quillary {

// The policy every HTML answer carries. Nothing is loaded from outside the application: fonts are
// bundled and the service client is native, so only the application's own origin is allowed.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data: blob:; media-src 'self' blob: data:; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; connect-src 'self'; "
    "worker-src 'self' blob:; script-src 'self'";

struct AssetResponse {
  bool found = false;  // false only when the table has no page either
  std::string path;    // the table entry served
  std::string contentType;
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Step by step: query and fragment dropped, one trailing "/" dropped, empty -> "index.html",
// percent-decoding; then the path, path + ".html", path + "/index.html", and "index.html".
AssetResponse resolveAsset(const AssetTable& table, std::string_view requestPath);

// The content type by file extension; "application/octet-stream" when unknown.
std::string contentTypeFor(std::string_view path);

// "%41" -> "A"; malformed escapes are kept as written.
std::string percentDecode(std::string_view text);

}  // namespace quillary
