#include "common/pattern.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

TEST(Pattern, FindsGroupsWithTheSystemNotation) {
  static const Pattern kPain(R"(\bpain\s+(\d+)\s*/\s*10\b)", Pattern::kCaseless);
  auto m = kPain.search("Worst PAIN\u00A07 / 10 today");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->group(1), "7");
  EXPECT_EQ(kPain.replaceAll("pain 3/10, pain 4/10", "[$1]"), "[3], [4]");
}

TEST(Pattern, EmptyMatchesStepOneCodePoint) {
  EXPECT_EQ(Pattern("x*").replaceAll("a\u00E9\u20AC", "-"), "-a-\u00E9-\u20AC-");
  EXPECT_EQ(Pattern(R"([\s\S])").replaceAll("a \u3000", "."), "...");
}

}  // namespace
}  // namespace quillary
