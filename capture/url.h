#pragma once
// Reading the addresses a clinician pastes, and writing the ones the service client sends.
//
//   std::optional<WebAddress> address = parseWebAddress("  https://example.org/?t=ab&account=7 ");
//   std::optional<std::string> token = address ? address->queryParameter("t") : std::nullopt;
//   std::string url = base + "/api/transcribe?job=" + encodeUriComponent(jobId);

#include <optional>
#include <string>
#include <string_view>

namespace quillary {

struct WebAddress {
  std::string scheme;  // lower case, without ":"
  std::string host;    // lower case; empty for addresses without an authority
  std::string query;   // after "?" and before "#", still encoded

  // The first value of the query parameter `name`, decoded ("+" is a space, "%41" is "A"); an
  // empty text when it is given without a value, nothing when it is absent.
  std::optional<std::string> queryParameter(std::string_view name) const;
};

// Reads an absolute address (a scheme, ":", and the rest). Web addresses ("http", "https") need
// a host. Nothing when the text is not an address: no scheme, white space or control characters
// in the scheme or host, or an empty host.
std::optional<WebAddress> parseWebAddress(std::string_view text);

// Percent-encodes every byte except letters, digits and - _ . ! ~ * ' ( ), so that the result
// can stand as one component of an address.
std::string encodeUriComponent(std::string_view text);
// Decodes %XX sequences (a malformed one stays as it is); with plusIsSpace, "+" becomes " ".
std::string decodePercent(std::string_view text, bool plusIsSpace);

// True for "localhost", 127.0.0.0/8 and [::1]: hosts whose traffic never leaves the machine.
bool isLoopbackHost(std::string_view host);
// True when secrets may be sent to this base address: https anywhere, or http to a loopback host.
bool isTrustedServiceBase(std::string_view base);

}  // namespace quillary
