/*
 * Checks encodeBase64 and decodeBase64 three ways: against a table of known pairs, against texts
 * that strict decoding must refuse, and by round-tripping random byte strings of every length from
 * 0 to 299.
 */
#include "common/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace quillary {
namespace {

TEST(Base64, EncodesWithTheStandardAlphabetAndPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(encodeBase64(bytes), text);
    EXPECT_EQ(decodeBase64(text), bytes) << text;
  }
}

// The texts cover padding that is short, missing or misplaced, characters outside the standard
// alphabet, and white space; decoding returns an empty optional for each.
TEST(Base64, RefusesWhatIsNotStrictBase64) {
  for (const char* text : {"Zg=", "Zg", "Z===", "====", "Zg==Zg==", "Zm9v!", "Zm 9v",
                           "Zh==", "Zm9=", "Zm=v", "-_8A"}) {
    EXPECT_FALSE(decodeBase64(text).has_value()) << text;
  }
}

TEST(Base64, RoundTripsRandomBytes) {
  // A fixed seed gives every run the same bytes, so a failure reproduces. Sizes 0 to 299 cover
  // each remainder modulo 3, and so each padding case.
  std::mt19937 random(7);
  for (int size = 0; size < 300; ++size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << size;
  }
}

}  // namespace
}  // namespace quillary
