/*
 * Checks the address helpers: reading pasted links and their query values, percent encoding and
 * decoding, and deciding which service bases may receive secrets. Table cases stream their input
 * into the failure message, so a failing row names itself.
 */
#include "capture/url.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

TEST(ParseWebAddress, ReadsLinksAndRefusesWhatIsNotAnAddress) {
  struct Case {
    const char* text;
    bool isAddress;
    const char* host;
  };
  // Rows cover lower-casing of scheme and host, ports, user info, an IPv6 host kept with its
  // brackets, and a scheme without authority and so with an empty host. The refusals cover a bad
  // or missing scheme, a missing host, a space in the host and a letter in the port.
  const Case cases[] = {
      {"https://app.example.org/?t=abc&account=7", true, "app.example.org"},
      {"HTTPS://App.Example.ORG:8443/path?x=1#frag", true, "app.example.org"},
      {"http://127.0.0.1:5173/?t=a", true, "127.0.0.1"},
      {"http://[::1]:80/", true, "[::1]"},
      {"https://user:pw@host.test/", true, "host.test"},
      {"quillary:open?t=1", true, ""},
      {"hello", false, ""},
      {"", false, ""},
      {"www.example.org/?t=a&account=b", false, ""},
      {"://no-scheme", false, ""},
      {"https://", false, ""},
      {"https:example.org", false, ""},
      {"https://exa mple.org/", false, ""},
      {"https://host:80a/", false, ""},
      {"1https://host/", false, ""},
  };
  for (const Case& c : cases) {
    const auto address = parseWebAddress(c.text);
    EXPECT_EQ(address.has_value(), c.isAddress) << c.text;
    // The host is compared only when parsing succeeded and the row expects an address, so refused
    // rows need no host.
    if (address && c.isAddress) {
      EXPECT_EQ(address->host, c.host) << c.text;
    }
  }
}

TEST(ParseWebAddress, ALinkWrappedOverTwoLinesReadsAsOne) {
  // The CR LF falls inside the value of t, so it reads as abcd only if the line break is removed
  // before the query is split.
  const auto address = parseWebAddress("https://app.example.org/?t=ab\r\ncd&account=acct_1");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->queryParameter("t"), "abcd");
  EXPECT_EQ(address->queryParameter("account"), "acct_1");
}

TEST(QueryParameter, DecodesTheFirstValueAndTellsEmptyFromAbsent) {
  // The fragment also holds t=, which must not count. A repeated t yields its first value, and
  // account= and a bare flag both give an empty text, unlike an absent name.
  const auto address =
      parseWebAddress("https://h.test/p?t=a%2Fb%26c&t=second&account=&flag&ref=x+y#t=frag");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->queryParameter("t"), "a/b&c");
  EXPECT_EQ(address->queryParameter("account"), "");
  EXPECT_EQ(address->queryParameter("flag"), "");
  EXPECT_EQ(address->queryParameter("ref"), "x y");
  EXPECT_EQ(address->queryParameter("missing"), std::nullopt);
}

TEST(EncodeUriComponent, EncodesEverythingButTheUnreservedCharacters) {
  EXPECT_EQ(encodeUriComponent("job/1&x=2 y+z"), "job%2F1%26x%3D2%20y%2Bz");
  EXPECT_EQ(encodeUriComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
  EXPECT_EQ(encodeUriComponent("é?#%"), "%C3%A9%3F%23%25");
  // Encoding then decoding without plus-as-space must give back the input, including the two-byte
  // é, a plus and a percent.
  EXPECT_EQ(decodePercent(encodeUriComponent("job/1&x=é+%"), false), "job/1&x=é+%");
}

TEST(DecodePercent, LeavesMalformedSequencesAlone) {
  EXPECT_EQ(decodePercent("100%", false), "100%");
  EXPECT_EQ(decodePercent("%zz%4", false), "%zz%4");
  EXPECT_EQ(decodePercent("a+b", false), "a+b");
  EXPECT_EQ(decodePercent("a+b", true), "a b");
}

TEST(TrustedServiceBase, SecretsGoOverHttpsOrStayOnThisMachine) {
  struct Case {
    const char* base;
    bool trusted;
  };
  const Case cases[] = {
      {"https://service.example.org", true}, {"http://127.0.0.1:8080", true},
      {"http://localhost:3000", true},       {"http://[::1]:9", true},
      {"http://service.example.org", false}, {"http://127.0.0.1.example.org", false},
      {"http://128.0.0.1", false},           {"http://127.0.0.256", false},
      {"ftp://service.example.org", false},  {"not an address", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTrustedServiceBase(c.base), c.trusted) << c.base;
}

}  // namespace
}  // namespace quillary
