/*
 * Tests formatNumber, which prints the shortest text that reads back as the same double, and
 * roundHalfUp, which sends halves toward positive infinity. The random test checks both the round
 * trip and shortness over many values.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quillary {
namespace {

TEST(Numbers, ShortestRoundTripForm) {
  struct Case {
    double value;
    const char* expected;
  };
  // 0.1 + 0.2 keeps seventeen digits because the sum is not the double nearest 0.3. Negative zero
  // prints as "0". 1e21 is printed in exponent form, while 123456789012 is not.
  const std::vector<Case> cases = {
      {0.1 + 0.2, "0.30000000000000004"},
      {98.6, "98.6"},
      {4.3, "4.3"},
      {40, "40"},
      {40.0 + 1e-9, "40.000000001"},
      {0, "0"},
      {-0.0, "0"},
      {-3.5, "-3.5"},
      {4 + 0.3, "4.3"},
      {4 - 0.3, "3.7"},
      {132, "132"},
      {1e21, "1e+21"},
      {123456789012.0, "123456789012"},
      {0.001, "0.001"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.expected) << c.expected;
}

TEST(Numbers, FormattedNumbersReadBackExactly) {
  // The fixed seed gives the same 2000 values on every run.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> span(-1000, 1000);
  for (int i = 0; i < 2000; ++i) {
    double v = span(random);
    std::string text = formatNumber(v);
    EXPECT_EQ(std::stod(text), v) << text;
    // Shortest: dropping the last digit of a fraction no longer reads back as the same value.
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
      EXPECT_NE(std::stod(text.substr(0, text.size() - 1)), v) << text;
    }
  }
}

TEST(Numbers, RoundHalfUp) {
  struct Case {
    double value;
    double expected;
  };
  // Halves go up, not away from zero: 2.5 gives 3, but -2.5 gives -2 and -0.5 gives 0.
  const std::vector<Case> cases = {
      {2.5, 3},   {-2.5, -2}, {1.5, 2}, {0.5, 1}, {-0.5, 0},  {2.4999, 2},
      {-2.6, -3}, {-2.4, -2}, {7, 7},   {-7, -7}, {12.5, 13}, {0.49, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundHalfUp(c.value), c.expected) << c.value;
  }
  // Whatever the sign of the zero that roundHalfUp returns here, the text is "0" with no minus
  // sign.
  EXPECT_EQ(formatNumber(roundHalfUp(-0.4)), "0");
}

}  // namespace
}  // namespace quillary
