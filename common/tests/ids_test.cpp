#include "common/ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillary {
namespace {

TEST(Ids, PrefixAndSixteenBase36CharactersFromWholeBytes) {
  std::set<std::string> seen;
  std::set<char> firstOfPair;
  std::set<char> secondOfPair;
  for (int i = 0; i < 5000; ++i) {
    std::string id = newId("v_");
    ASSERT_EQ(id.size(), 18u) << id;
    ASSERT_EQ(id.substr(0, 2), "v_");
    for (std::size_t k = 2; k < id.size(); ++k) {
      char c = id[k];
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << id;
      if (k % 2 == 0) {
        // 255 is "73" in base 36: the first character of every pair is 0-7.
        ASSERT_TRUE(c >= '0' && c <= '7') << id;
        firstOfPair.insert(c);
      } else {
        secondOfPair.insert(c);
      }
    }
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 5000u);
  // Every digit a byte can produce does appear: all of 0-7 first, all 36 second.
  EXPECT_EQ(firstOfPair.size(), 8u);
  EXPECT_EQ(secondOfPair.size(), 36u);
}

TEST(Ids, AnyPrefix) {
  EXPECT_EQ(newId("").size(), 16u);
  EXPECT_EQ(newId("p_").substr(0, 2), "p_");
  EXPECT_EQ(newId("workspace-").size(), 26u);
}

}  // namespace
}  // namespace quillary
