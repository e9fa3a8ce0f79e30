/*
 * Turns one request path from the web view into an entry of the built-in file table: resolveAsset
 * trims and percent-decodes the path, screens it with isSafeLookup, tries up to three keys built
 * by tableKey, and falls back to the page. The chosen entry is inflated with decompressAsset and
 * answered with a type from contentTypeFor and, for HTML, the security policy header.
 */
#include "host/content/resolve_asset.h"

#include <array>

namespace quillary {
namespace {

// Returns -1 for any non-hex character, which percentDecode takes as a malformed escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A ".." segment or a NUL could only matter to a lookup outside the table; such paths are never
// looked up at all.
bool isSafeLookup(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Splits on both "/" and "\"; "a/../b" yields the segments "a", "..", "b" and is refused, while
  // "a..b" is one segment and passes.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string tableKey(std::string_view path) {
  std::string key(path);
  // Table keys always start with "/", so "index.html" and "/index.html" look up the same entry.
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  return key;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the "%": "%4" at the end of the text is copied as
    // written.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string contentTypeFor(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array kTypes = {
      Type{".html", "text/html"},
      Type{".js", "text/javascript"},
      Type{".mjs", "text/javascript"},
      Type{".css", "text/css"},
      Type{".json", "application/json"},
      Type{".map", "application/json"},
      Type{".webmanifest", "application/manifest+json"},
      Type{".svg", "image/svg+xml"},
      Type{".png", "image/png"},
      Type{".ico", "image/x-icon"},
      Type{".pdf", "application/pdf"},
      Type{".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      Type{".txt", "text/plain"},
      Type{".woff2", "font/woff2"},
      Type{".woff", "font/woff"},
      Type{".wasm", "application/wasm"},
  };
  // Only the last path segment is matched, and the first matching row wins, so ".woff2" is listed
  // before ".woff".
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Type& type : kTypes) {
    if (endsWith(name, type.extension)) return std::string(type.type);
  }
  return "application/octet-stream";
}

AssetResponse resolveAsset(const AssetTable& table, std::string_view requestPath) {
  std::string_view path = requestPath;
  // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
  if (std::size_t cut = path.find_first_of("?#"); cut != std::string_view::npos) {
    path = path.substr(0, cut);
  }
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // "/" loses its slash, becomes empty and so asks for "index.html".
  std::string decoded = path.empty() ? std::string("index.html") : percentDecode(path);

  const AssetEntry* entry = nullptr;
  if (isSafeLookup(decoded)) {
    // "/guide" tries "/guide", "/guide.html", then "/guide/index.html"; "/patients/42" matches
    // none and falls to "/index.html" below.
    for (const std::string& candidate :
         {tableKey(decoded), tableKey(decoded + ".html"), tableKey(decoded + "/index.html")}) {
      if ((entry = table.find(candidate)) != nullptr) break;
    }
  }
  if (entry == nullptr) entry = table.find("/index.html");

  AssetResponse response;
  // found stays false only when even the page is missing or cannot be inflated.
  if (entry == nullptr) return response;
  std::optional<std::string> bytes = decompressAsset(*entry->blob);
  if (!bytes) return response;
  response.found = true;
  response.path = std::string(entry->path);
  response.contentType = contentTypeFor(entry->path);
  response.bytes = std::move(*bytes);
  if (response.contentType == "text/html") {
    response.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
  }
  return response;
}

}  // namespace quillary
