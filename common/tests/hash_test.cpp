#include "common/hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

// Expected digests were computed outside the program with sha256sum over the same bytes.
TEST(Hash, Sha256MatchesIndependentDigests) {
  struct Case {
    std::string text;
    const char* digest;
  };
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += "0123456789";
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // The middle dot is the two bytes C2 B7.
      {"Knee pain \u00B7 6/10", "12abdb4100a438a96fc5a79f7d482edd7ca12ad45b67af1f83a2165bcf6b1727"},
      {"line1\nline2", "683376e290829b482c2655745caffa7a1dccfa10afaa62dac2b42dd6c68d0f83"},
      {long_text, "4c207598af7a20db0e3334dd044399a40e467cb81b37f7ba05a4f76dcbd8fd59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256Hex(c.text), c.digest) << c.text.substr(0, 20);
    EXPECT_EQ(shortHash(c.text), std::string(c.digest).substr(0, 16));
  }
}

TEST(Hash, HashesEveryByteIncludingNul) {
  const std::string withNul("a\0b", 3);
  EXPECT_NE(sha256Hex(withNul), sha256Hex("a"));
  EXPECT_EQ(sha256Hex(withNul).size(), 64u);
}

}  // namespace
}  // namespace quillary
