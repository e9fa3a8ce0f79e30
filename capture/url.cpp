/*
 * Parses pasted absolute addresses into scheme, host and raw query, and provides query lookup,
 * percent encoding and decoding, and the check whether a service base may receive secrets.
 * parseWebAddress drops line breaks and tabs, validates the scheme, and splits an optional //
 * authority into user info, host and port before keeping only the query. queryParameter and
 * isTrustedServiceBase both work on its result.
 */
#include "capture/url.h"

#include <cctype>

#include "common/text.h"

namespace quillary {
namespace {

// Letters, digits, the listed punctuation and every byte of 0x80 or above pass; a space, '%' or a
// second ':' in the host refuses the whole address.
bool isHostByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;  // internationalised names arrive as UTF-8
  if (isAsciiLetter(c) || isAsciiDigit(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

// Only these schemes are refused when the host is empty; others, such as quillary:, may have no
// authority at all.
bool needsHost(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp";
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Host in brackets (an IPv6 literal): hex digits, ":" and "." only.
bool isIpv6Literal(std::string_view host) {
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2)) {
    if (!(isAsciiDigit(c) || hexValue(c) >= 0 || c == ':' || c == '.')) return false;
  }
  return true;
}

}  // namespace

// Walks the raw query one &-separated pair at a time, decoding each key with + as space before
// comparing, so name must be given decoded. Empty pairs from && are skipped, and the loop ends
// once no & remains.
std::optional<std::string> WebAddress::queryParameter(std::string_view name) const {
  std::string_view rest = query;
  while (true) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      const std::string key = decodePercent(pair.substr(0, eq), true);
      if (key == name) {
        return eq == std::string_view::npos ? std::string()
                                            : decodePercent(pair.substr(eq + 1), true);
      }
    }
    if (amp == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(amp + 1);
  }
}

std::optional<WebAddress> parseWebAddress(std::string_view input) {
  // Line breaks and tabs inside an address are dropped, as browsers do: a link that a mail
  // program wrapped over two lines still reads as one.
  std::string text;
  text.reserve(input.size());
  for (char c : input) {
    if (c != '\n' && c != '\r' && c != '\t') text.push_back(c);
  }

  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !isAsciiLetter(text[0])) return std::nullopt;
  WebAddress address;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.')) {
      return std::nullopt;
    }
    address.scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // Any byte still below 0x20, or DEL, refuses the address; a space (0x20) passes here and is
  // refused only inside the host.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return std::nullopt;
  }

  std::string_view rest = std::string_view(text).substr(colon + 1);
  if (startsWith(rest, "//")) {
    rest.remove_prefix(2);
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // For a bracketed host the port is looked for only after ']', so the colons inside [::1] are
    // not read as a port separator.
    if (startsWith(authority, "[")) {
      const auto close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      const std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        port = after.substr(1);
      }
      if (!isIpv6Literal(host)) return std::nullopt;
    } else {
      // The last colon separates the port: App.Example.ORG:8443 gives the host App.Example.ORG and
      // the port 8443, and the host is lower-cased afterwards.
      const auto portColon = authority.rfind(':');
      if (portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
      }
      for (char c : host) {
        if (!isHostByte(c)) return std::nullopt;
      }
    }
    for (char c : port) {
      if (!isAsciiDigit(c)) return std::nullopt;
    }
    address.host = asciiLower(host);
    if (address.host.empty() && needsHost(address.scheme)) return std::nullopt;
  } else if (needsHost(address.scheme)) {
    return std::nullopt;
  }

  // Without //, rest still starts right after the scheme colon, so quillary:open?t=1 gives the
  // query t=1.
  const auto question = rest.find('?');
  if (question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    query = query.substr(0, query.find('#'));
    address.query = std::string(query);
  }
  return address;
}

std::string encodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Every other byte, including each byte of a multi-byte UTF-8 character, becomes % and two
    // upper-case hex digits: '/' is 0x2F, giving %2F.
    const bool keep = isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '_' || c == '.' ||
                      c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0f]);
    }
  }
  return out;
}

std::string decodePercent(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '%' is decoded only when two more characters follow and both are hex digits, so %4 at the
    // end or %zz is copied through.
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (!startsWith(host, "127.")) return false;
  int parts = 0;
  std::string_view rest = host;
  while (true) {
    const auto dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (!isAsciiDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// Unparseable text or an empty host is refused, https is accepted for any host, and http only for
// a loopback host; any other scheme, such as ftp, is refused.
bool isTrustedServiceBase(std::string_view base) {
  const auto address = parseWebAddress(base);
  if (!address || address->host.empty()) return false;
  if (address->scheme == "https") return true;
  return address->scheme == "http" && isLoopbackHost(address->host);
}

}  // namespace quillary
