#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillary {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes): code points start at bytes 0, 1, 3, 6.
const std::string kMixed = "a\u00E9\u20AC\U0001F600";

TEST(Text, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {kMixed, true},
      {std::string("a\0b", 3), true},
      {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
      {"\xef\xbf\xbd", true},      // U+FFFD itself
      {"\xff", false},
      {"\x80", false},              // lone continuation byte
      {"\xc3", false},              // truncated two-byte sequence
      {"\xe2\x82", false},          // truncated three-byte sequence
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong
      {"\xf0\x80\x80\xaf", false},  // overlong
      {"\xed\xa0\x80", false},      // surrogate U+D800
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"ok \xc3(", false},
      // Long ASCII runs are checked eight bytes at a time: a bad byte at any place of a block,
      // after a block, or a sequence cut at the very end.
      {"abcdefgh\xffijklmnop", false},
      {"abcdefghijklmno\x80", false},
      {"abcdefghijklmnop\xc3", false},
      {"abcdefg\xc3\xa9hijklmnop", true},
      {"abcdefghijklmnopqrstuvwx\xe2\x82", false},
      {"abcdefghijklmnop\xf0\x9f\x98\x80qrstuvwxyz012345", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(Text, CountsAndCutsByCodePoint) {
  EXPECT_EQ(codePointLength(""), 0u);
  EXPECT_EQ(codePointLength(kMixed), 4u);
  EXPECT_EQ(codePointLength("\xff\xfe"), 2u);    // each invalid byte counts once
  EXPECT_EQ(codePointLength("a\xe2\x82z"), 4u);  // a truncated sequence is two invalid bytes
  EXPECT_EQ(firstCodePoints(kMixed, 0), "");
  EXPECT_EQ(firstCodePoints(kMixed, 2), "a\u00E9");
  EXPECT_EQ(firstCodePoints(kMixed, 3), "a\u00E9\u20AC");
  EXPECT_EQ(firstCodePoints(kMixed, 99), kMixed);
  EXPECT_EQ(lastCodePoints(kMixed, 2), "\u20AC\U0001F600");
  EXPECT_EQ(lastCodePoints(kMixed, 99), kMixed);
  EXPECT_EQ(lastCodePoints("ab\xff", 2), "b\xff");
  EXPECT_EQ(lastCodePoints("a\x80\x80", 1), "\x80");  // stray continuation bytes stand alone
  EXPECT_EQ(codePointsBefore(kMixed, 6, 2), "\u00E9\u20AC");
  EXPECT_EQ(codePointsBefore(kMixed, 3, 5), "a\u00E9");
  EXPECT_EQ(codePointsBefore(kMixed, 0, 5), "");
  EXPECT_EQ(codePointsBefore(kMixed, 100, 1), "\U0001F600");
  EXPECT_EQ(codePointsAfter(kMixed, 1, 2), "\u00E9\u20AC");
  EXPECT_EQ(codePointsAfter(kMixed, 6, 5), "\U0001F600");
  EXPECT_EQ(codePointsAfter(kMixed, 10, 5), "");
}

// Runs of ASCII longer than a machine word, around multi-byte and invalid bytes: the windows
// count code points exactly as a step-by-step walk does, from every offset and for every size.
TEST(Text, CodePointWindowsOverLongAsciiRuns) {
  const std::string text =
      "abcdefghijklmnopq\u00E9rstuvwxyz0123\u20AC\U0001F600" + std::string(19, 'x') + "\xff\x80y";
  auto stepsAfter = [&](std::size_t offset, std::size_t n) {
    std::size_t end = offset;
    for (std::size_t k = 0; k < n && end < text.size(); ++k) {
      end += std::max<std::size_t>(1, codePointSize(text, end));
    }
    return std::string_view(text).substr(offset, end - offset);
  };
  for (std::size_t offset = 0; offset <= text.size(); ++offset) {
    for (std::size_t n = 0; n <= 40; ++n) {
      EXPECT_EQ(codePointsAfter(text, offset, n), stepsAfter(offset, n)) << offset << " " << n;
      const std::string_view before = codePointsBefore(text, offset, n);
      EXPECT_EQ(before.data() + before.size(), text.data() + offset);
      EXPECT_EQ(codePointLength(before), std::min(n, codePointLength(text.substr(0, offset))))
          << offset << " " << n;
    }
  }
}

TEST(Text, DecodesAndEncodesCodePoints) {
  struct Case {
    std::size_t offset;
    std::size_t size;
    char32_t cp;
  };
  const std::vector<Case> cases = {{0, 1, U'a'}, {1, 2, 0xE9}, {3, 3, 0x20AC}, {6, 4, 0x1F600}};
  for (const Case& c : cases) {
    EXPECT_EQ(codePointSize(kMixed, c.offset), c.size) << c.offset;
    EXPECT_EQ(codePointAt(kMixed, c.offset), c.cp) << c.offset;
    std::string encoded;
    appendCodePoint(encoded, c.cp);
    EXPECT_EQ(encoded, kMixed.substr(c.offset, c.size));
  }
  EXPECT_EQ(codePointSize(kMixed, kMixed.size()), 0u);
  EXPECT_EQ(codePointSize("\xe2\x82", 0), 1u);
  EXPECT_EQ(codePointAt("\xe2\x82", 0), 0xFFFDu);
  EXPECT_EQ(codePointAt("\xed\xa0\x80", 0), 0xFFFDu);
  std::string out;
  appendCodePoint(out, 0xD800);    // a surrogate cannot be encoded
  appendCodePoint(out, 0x110000);  // nor a value beyond Unicode
  EXPECT_EQ(out, "\uFFFD\uFFFD");
}

TEST(Text, AsciiCaseLeavesOtherLettersAlone) {
  EXPECT_EQ(asciiLower("\u00C9COLE Knee-90"), "\u00C9cole knee-90");
  EXPECT_EQ(asciiUpper("\u00E9l\u00E8ve hip"), "\u00E9L\u00E8VE HIP");
  EXPECT_EQ(asciiLower("\xff"
                       "AB"),
            "\xff"
            "ab");
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {" \t\n", ""},
      {"\u3000\u00A0 knee pain\uFEFF\u2028\t", "knee pain"},
      {"\u2003a \u00A0b\u205F", "a \u00A0b"},
      {"\u0085x\u0085", "\u0085x\u0085"},  // NEL is not in the list
      {"\u200Bx", "\u200Bx"},              // nor the zero-width space
      {"x \xa0", "x \xa0"},                // a lone byte A0 is not U+00A0
      {"\xc2 x", "\xc2 x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimSpace(c.text), c.expected) << c.text;
    EXPECT_EQ(trimmed(c.text), c.expected);
  }
}

TEST(Text, JoinAndAffixes) {
  EXPECT_EQ(join({}, ", "), "");
  EXPECT_EQ(join({"a"}, ", "), "a");
  EXPECT_EQ(join({"a", "", "b"}, " \u00B7 "), "a \u00B7  \u00B7 b");
  EXPECT_TRUE(startsWith("v_abc", "v_"));
  EXPECT_FALSE(startsWith("v", "v_"));
  EXPECT_TRUE(endsWith("knee.pdf", ".pdf"));
  EXPECT_FALSE(endsWith("pdf", ".pdf"));
}

TEST(LossyUtf8, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/ana/Documents", "/home/ana/Documents"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},            // valid two-byte sequence kept
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // valid four-byte sequence kept
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},        // a byte order mark is text here
      {"a\xFF"
       "b",
       "a" + r + "b"},     // byte that never starts a sequence
      {"a\xC3", "a" + r},  // cut short at the end
      {"end\xF0\x9F\x98", "end" + r},
      {"a\xE2\x82"
       "b",
       "a" + r + "b"},  // a cut three-byte sequence is one replacement
      {"a\xC3"
       "\xC3\xA9",
       "a" + r + "\xC3\xA9"},               // the byte that breaks a sequence starts afresh
      {"\xC0\xAF", r + r},                  // overlong form
      {"\xE0\x80\xAF", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {"\x80\x80", r + r},                  // stray continuation bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lossyUtf8(in), out) << in;
}

TEST(Text, BlankAndFirstLetter) {
  const std::pair<const char*, bool> blanks[] = {
      {"", true},   {" \t\r\n", true}, {"\u00A0\u3000\uFEFF", true},
      {"x", false}, {"  .  ", false},  {"\u00A0a", false},
  };
  for (const auto& [text, blank] : blanks) EXPECT_EQ(isBlank(text), blank) << text;

  const std::pair<const char*, const char*> firsts[] = {
      {"left knee", "Left knee"},     {"Left", "Left"},   {"", ""},
      {"3 sessions", "3 sessions"},  // only a letter in first place changes
      {"\u00e9paule", "\u00e9paule"}, {" knee", " knee"},
  };
  for (const auto& [text, upper] : firsts) EXPECT_EQ(upperFirst(text), upper) << text;
}

TEST(CollationKey, OrdersNamesAsAReaderExpects) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jonah Whitlock", "jonah whitlock"},
      {"\u00c9mile Br\u00fbl\u00e9", "emile brule"},
      {"\u00d8yvind \u00c6rlig", "oyvind aerlig"},
      {"Gro\u00dfmann", "grossmann"},
      {"\u0141ukasz \u017b\u00f3\u0142w", "lukasz zolw"},
      {"3 \u00d7 4", "3 \u00d7 4"},
      {"\u674e\u660e", "\u674e\u660e"},
      {"", ""},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(collationKey(name), key) << name;
  // Accented names sit among their unaccented neighbours, not after Z.
  EXPECT_LT(collationKey("\u00c9mile"), collationKey("Emily"));
  EXPECT_LT(collationKey("\u00c9mile"), collationKey("Zoe"));
  // Invalid bytes pass through and never end a key early.
  EXPECT_EQ(collationKey(std::string("A\xC3") + "B"), std::string("a\xC3") + "b");
}

}  // namespace
}  // namespace quillary
