/*
 * Tests resolveAsset, which maps a request path onto a table of Brotli-compressed assets. It drops
 * any query or fragment, percent-decodes the path, and tries the exact path, then the path with
 * ".html" and with "/index.html". Anything else falls back to /index.html, and only HTML replies
 * carry the Content-Security-Policy header. TestTable builds small tables from chosen contents,
 * while builtinAssetTable supplies the shipped files. decompressAsset must yield nothing when a
 * stream does not decode or decodes to a length other than the recorded raw size, and a page that
 * cannot be decoded is not found.
 */
#include "host/content/resolve_asset.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using quillary::AssetBlob;
using quillary::AssetEntry;
using quillary::AssetTable;
using quillary::builtinAssetTable;
using quillary::resolveAsset;

namespace {

// A small table built in the test, so that the fallbacks can be seen on chosen paths.
class TestTable {
 public:
  // The output buffer is sized to Brotli's worst-case bound plus slack. `size` is in-out: on entry
  // it is the buffer's capacity, and on return it is the number of bytes written, which the resize
  // then keeps.
  void add(std::string path, const std::string& contents) {
    std::size_t size = BrotliEncoderMaxCompressedSize(contents.size()) + 16;
    std::string packed(size, '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, contents.size(),
                          reinterpret_cast<const uint8_t*>(contents.data()), &size,
                          reinterpret_cast<uint8_t*>(packed.data()));
    packed.resize(size);
    addRaw(std::move(path), std::move(packed), contents.size());
  }
  // The containers are deques because push_back on a deque never moves existing elements. The data
  // pointers that blobs_ holds into packed_, and that entries_ holds into blobs_, therefore stay
  // valid as assets are added.
  void addRaw(std::string path, std::string packed, std::size_t rawSize) {
    paths_.push_back(std::move(path));
    packed_.push_back(std::move(packed));
    blobs_.push_back({reinterpret_cast<const unsigned char*>(packed_.back().data()),
                      packed_.back().size(), rawSize});
  }
  // The table is rebuilt on each call so that assets added later appear, with entries sorted by
  // path. Rebuilding refills entries_, so a table returned earlier must not be used after a later
  // call.
  AssetTable table() {
    entries_.clear();
    for (std::size_t i = 0; i < paths_.size(); ++i) entries_.push_back({paths_[i], &blobs_[i]});
    std::sort(entries_.begin(), entries_.end(),
              [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; });
    return {entries_.data(), entries_.size()};
  }

 private:
  std::deque<std::string> paths_, packed_;
  std::deque<AssetBlob> blobs_;
  std::vector<AssetEntry> entries_;
};

// Returns the value of the first header whose name matches exactly, or an empty string when there
// is none.
std::string header(const quillary::AssetResponse& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

TEST(ResolveAsset, PathsThatAreNotFilesGiveThePageWithItsTypeAndPolicy) {
  const AssetTable& table = builtinAssetTable();
  auto page = table.find("/index.html");
  ASSERT_NE(page, nullptr);
  // The result of decompressAsset is used like an optional, and this dereference assumes the
  // built-in page decodes.
  const std::string pageBytes = *quillary::decompressAsset(*page->blob);

  // The root, an empty path, a query or fragment alone, client-side routes with or without a
  // trailing slash, and a missing asset all resolve to the page with its type and policy.
  for (const char* request : {"/", "", "/index.html", "index.html", "/patients/42", "/patients/42/",
                              "/note?visit=v_1#top", "?x=1", "#frag", "/assets/missing.js"}) {
    auto response = resolveAsset(table, request);
    ASSERT_TRUE(response.found) << request;
    EXPECT_EQ(response.path, "/index.html") << request;
    EXPECT_EQ(response.contentType, "text/html") << request;
    EXPECT_EQ(response.bytes, pageBytes) << request;
    EXPECT_EQ(header(response, "Content-Security-Policy"), quillary::kContentSecurityPolicy)
        << request;
  }
}

TEST(ResolveAsset, ThePolicyAllowsNothingFromOutsideTheApplication) {
  // The policy must limit scripts and connections to the application's own origin. It must name no
  // http source, no wildcard and no unsafe-eval.
  const std::string policy = quillary::kContentSecurityPolicy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self';"), std::string::npos);
  EXPECT_EQ(policy.find("http"), std::string::npos);
  EXPECT_EQ(policy.find("*"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(ResolveAsset, FaviconAndIcon32AreOneStoredBlob) {
  const AssetTable& table = builtinAssetTable();
  const AssetEntry* favicon = table.find("/favicon.png");
  const AssetEntry* icon = table.find("/icon-32.png");
  ASSERT_NE(favicon, nullptr);
  ASSERT_NE(icon, nullptr);
  // The two paths share one blob pointer, so the same bytes are stored only once.
  EXPECT_EQ(favicon->blob, icon->blob);
  auto a = resolveAsset(table, "/favicon.png");
  auto b = resolveAsset(table, "/icon-32.png");
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_EQ(a.contentType, "image/png");
  // The first eight bytes must be the PNG file signature.
  EXPECT_EQ(a.bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Non-HTML replies carry no headers at all.
  EXPECT_TRUE(a.headers.empty());
}

TEST(ResolveAsset, TheBuiltInFilesAreAllThere) {
  const AssetTable& table = builtinAssetTable();
  for (const char* path :
       {"/index.html", "/manifest.webmanifest", "/favicon.png", "/apple-touch-icon.png",
        "/icon-16.png", "/icon-32.png", "/icon-64.png", "/icon-128.png", "/icon-192.png",
        "/icon-256.png", "/icon-512.png", "/icon-1024.png", "/icon-maskable-512.png",
        "/quillary-mark.svg", "/quillary-mark-transparent.svg", "/quillary-mark-1024.png",
        "/quillary-lockup.svg", "/quillary-lockup.png", "/quick-start.pdf"}) {
    auto response = resolveAsset(table, path);
    EXPECT_EQ(response.path, path);
    EXPECT_FALSE(response.bytes.empty()) << path;
  }
  EXPECT_EQ(resolveAsset(table, "/quick-start.pdf").bytes.substr(0, 5), "%PDF-");
  EXPECT_EQ(resolveAsset(table, "/manifest.webmanifest").contentType, "application/manifest+json");
  // Identical contents are stored once, so the table is smaller than the sum of its entries.
  std::size_t everyEntry = 0;
  // This sum counts a shared blob once per entry that points to it. The favicon and the 32-pixel
  // icon share one blob, so the sum exceeds the table's compressed size.
  for (std::size_t i = 0; i < table.count; ++i) everyEntry += table.entries[i].blob->size;
  EXPECT_LT(table.compressedSize(), everyEntry);
}

TEST(ResolveAsset, FallbacksPercentDecodingAndContentTypes) {
  TestTable test;
  test.add("/index.html", "<!doctype html><div id=root></div>");
  test.add("/assets/pdf.worker-3f2a.mjs", "export {};");
  test.add("/assets/stub-9c1.js", "self.x=1;");
  test.add("/assets/index-77.css", "body{}");
  test.add("/help.html", "<p>help</p>");
  test.add("/guide/index.html", "<p>guide</p>");
  test.add("/samples/archive/Harrowgate Owen 2026-04-20.txt", "note");
  test.add("/samples/archive/index.json", "[]");
  test.add("/samples/a.docx", "PK");
  AssetTable table = test.table();

  struct Case {
    const char* request;
    const char* path;
    const char* type;
  };
  // Query and fragment are dropped, and extensionless paths try ".html" and then "/index.html",
  // with or without a trailing slash. "%20" decodes to a space and "%69" to "i", and the .docx
  // case checks its long content type.
  const std::vector<Case> cases = {
      {"/assets/pdf.worker-3f2a.mjs", "/assets/pdf.worker-3f2a.mjs", "text/javascript"},
      {"/assets/stub-9c1.js?v=2", "/assets/stub-9c1.js", "text/javascript"},
      {"/assets/index-77.css#x", "/assets/index-77.css", "text/css"},
      {"/help", "/help.html", "text/html"},
      {"/guide", "/guide/index.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      {"/samples/archive/Harrowgate%20Owen%202026-04-20.txt",
       "/samples/archive/Harrowgate Owen 2026-04-20.txt", "text/plain"},
      {"/samples/archive/%69ndex.json", "/samples/archive/index.json", "application/json"},
      {"/samples/a.docx", "/samples/a.docx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"/assets/pdf.worker-3f2a.mjs%", "/index.html", "text/html"},  // malformed escape kept
      {"/assets/%zz.js", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    auto response = resolveAsset(table, c.request);
    EXPECT_EQ(response.path, c.path) << c.request;
    EXPECT_EQ(response.contentType, c.type) << c.request;
    // Headers are present exactly when the reply is HTML, which here means the policy header.
    EXPECT_EQ(response.headers.empty(), std::string(c.type) != "text/html") << c.request;
  }
  EXPECT_EQ(resolveAsset(table, "/assets/stub-9c1.js").bytes, "self.x=1;");
}

TEST(ResolveAsset, DotDotAndNulNeverReachALookup) {
  TestTable test;
  test.add("/index.html", "page");
  test.add("/secret.txt", "secret");
  test.add("/a/secret.txt", "nested");
  AssetTable table = test.table();
  // Once decoded, each request has a ".." path component, whether separated by "/" or by a
  // backslash, or it has a NUL byte. Every one is answered with the fallback page and never with
  // either secret file.
  for (const char* request :
       {"/a/../secret.txt", "/a/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/../../etc/passwd",
        "/secret.txt%00", "/secret.txt%00.png", "/a/..%2fsecret.txt", "..", "/a/..\\secret.txt"}) {
    auto response = resolveAsset(table, request);
    EXPECT_EQ(response.path, "/index.html") << request;
    EXPECT_EQ(response.bytes, "page") << request;
  }
  // An ordinary name that merely contains two dots is a file like any other.
  test.add("/notes..txt", "dots");
  AssetTable withDots = test.table();
  EXPECT_EQ(resolveAsset(withDots, "/notes..txt").bytes, "dots");
}

TEST(ResolveAsset, ADamagedBlobIsNotServedAsIfItWereWhole) {
  TestTable test;
  // These bytes are not a Brotli stream. Since the page itself cannot be decoded, not even the
  // fallback can be served and nothing is found.
  test.addRaw("/index.html", "not a brotli stream at all", 40);
  test.add("/ok.txt", "fine");
  AssetTable table = test.table();
  EXPECT_FALSE(resolveAsset(table, "/index.html").found);
  // A stream that decodes to more or fewer bytes than the table says is refused too.
  TestTable sized;
  sized.add("/index.html", "twelve bytes");
  AssetTable good = sized.table();
  // "twelve bytes" is 12 characters long, so raw sizes of 11 and 13 are each off by one in
  // opposite directions, and both must be refused.
  AssetBlob shorter = *good.entries[0].blob;
  shorter.rawSize = 11;
  AssetBlob longer = *good.entries[0].blob;
  longer.rawSize = 13;
  EXPECT_FALSE(quillary::decompressAsset(shorter));
  EXPECT_FALSE(quillary::decompressAsset(longer));
  EXPECT_EQ(*quillary::decompressAsset(*good.entries[0].blob), "twelve bytes");
}

TEST(ResolveAsset, AnEmptyTableHasNothingToServe) {
  // With no entries there is no fallback page, so even "/" is not found.
  AssetTable empty{nullptr, 0};
  EXPECT_FALSE(resolveAsset(empty, "/").found);
}

TEST(ContentType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // Only an extension on the last path segment counts. "/html" has none, and in "/a.js/b" the
  // ".js" belongs to a directory. Paths with no extension or an unknown one get
  // application/octet-stream.
  for (const Case& c : std::vector<Case>{{"/x.html", "text/html"},
                                         {"/x.js", "text/javascript"},
                                         {"/x.mjs", "text/javascript"},
                                         {"/x.css", "text/css"},
                                         {"/x.json", "application/json"},
                                         {"/manifest.webmanifest", "application/manifest+json"},
                                         {"/x.svg", "image/svg+xml"},
                                         {"/x.png", "image/png"},
                                         {"/x.pdf", "application/pdf"},
                                         {"/x.txt", "text/plain"},
                                         {"/x.woff2", "font/woff2"},
                                         {"/x.bin", "application/octet-stream"},
                                         {"/html", "application/octet-stream"},
                                         {"/a.js/b", "application/octet-stream"}}) {
    EXPECT_EQ(quillary::contentTypeFor(c.path), c.type) << c.path;
  }
}

}  // namespace
