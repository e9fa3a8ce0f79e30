#include "common/lower_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

TEST(LowerCase, LowersEveryScriptByItsOwnMapping) {
  struct Case {
    std::string text;
    std::string lower;
  };
  const std::vector<Case> cases = {
      {"Ann LEE, 42 y/o!", "ann lee, 42 y/o!"},
      {"\u00C9MILE \u00D6Z \u00DE\u00D8", "\u00E9mile \u00F6z \u00FE\u00F8"},  // ÉMILE ÖZ ÞØ
      {"\u00D7\u00F7", "\u00D7\u00F7"},              // × and ÷ sit among the capitals but stay
      {"\u0100\u0101\u0102", "\u0101\u0101\u0103"},  // Āā Ă: every second code point
      {"\u0178", "\u00FF"},                          // Ÿ lowers far below itself
      {"\u0130stanbul", "i\u0307stanbul"},           // İ becomes i and a combining dot
      {"\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C3"},  // ΣΑΣ: no final-sigma context
      {"\u0414\u041E\u041C", "\u0434\u043E\u043C"},  // ДОМ
      {"\u1E9E", "\u00DF"},                          // capital sharp s
      {"\u212A", "k"},                               // Kelvin sign
      {"\U00010400", "\U00010428"},                  // Deseret, four bytes each
      {"\u00E9t\u00E9 \u00DF \u03C2", "\u00E9t\u00E9 \u00DF \u03C2"},  // already lower
      {"a\xff"
       "B\xc3",
       "a\xff"
       "b\xc3"},  // bytes outside valid UTF-8 stay as they are
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(lowerCase(c.text), c.lower) << c.text;
}

TEST(LowerCase, CodePointsWithoutALowerCaseStay) {
  for (const char32_t cp : {U'1', U'_', char32_t{0x00AA}, char32_t{0x0101}, char32_t{0x4E2D},
                            char32_t{0xFFFD}, char32_t{0x10FFFF}}) {
    EXPECT_EQ(lowerCodePoint(cp), cp) << static_cast<unsigned>(cp);
  }
  EXPECT_EQ(lowerCodePoint(U'Q'), U'q');
  EXPECT_EQ(lowerCodePoint(0x0130), U'i');
  EXPECT_EQ(lowerCodePoint(0x1F88), char32_t{0x1F80});  // ᾈ, a titlecase letter
}

}  // namespace
}  // namespace quillary
