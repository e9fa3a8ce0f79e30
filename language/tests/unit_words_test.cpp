#include "language/unit_words.h"

#include <gtest/gtest.h>

#include <string>

namespace quillary {
namespace {

// "quantity unit end" for the unit word after the number that ends at `numberEnd`, or "none".
std::string unitAfter(std::string_view text, std::size_t numberEnd) {
  const auto u = unitWordAfter(text, numberEnd);
  if (!u) return "none";
  return std::to_string(static_cast<int>(u->quantity)) + " " + std::string(u->unit) + " " +
         std::to_string(u->end);
}

TEST(UnitWords, TheWordAfterANumber) {
  struct Case {
    const char* text;
    std::size_t numberEnd;
    std::string expected;
  };
  const int length = static_cast<int>(Quantity::Length);
  const int mass = static_cast<int>(Quantity::Mass);
  const int time = static_cast<int>(Quantity::Time);
  const int angle = static_cast<int>(Quantity::Angle);
  const Case cases[] = {
      {"weight 64 kilos today", 9, std::to_string(mass) + " kg 15"},
      {"weight 64KG", 9, std::to_string(mass) + " kg 11"},
      {"flexion 3 lbs", 9, std::to_string(mass) + " lb 13"},
      {"girth 42 Centimetres", 8, std::to_string(length) + " cm 20"},
      {"hold 30\tsec", 7, std::to_string(time) + " s 11"},
      {"flexion 40 degrees", 10, std::to_string(angle) + " deg 18"},
      // "in" before a word places the limb; before anything else it is inches.
      {"flexion 90 in supine", 10, "none"},
      {"flexion 10 in, to floor", 10, std::to_string(length) + " in 13"},
      {"flexion 10 in", 10, std::to_string(length) + " in 13"},
      {"heat 10 min, then", 7, std::to_string(time) + " min 11"},
      {"flexion 100 min pain", 11, "none"},
      {"ext 30 min TID", 6, std::to_string(time) + " min 10"},
      {"flexion 90 min assist", 10, "none"},
      {"walks 30 min a day", 8, std::to_string(time) + " min 12"},
      // Words that are no units, a unit word inside a longer word, an abbreviation with a slash
      // and a unit on the next line.
      {"flexion 90 today", 10, "none"},
      {"flexion 90 minimal", 10, "none"},
      {"flexion 95 s/p MUA", 10, "none"},
      {"weight 64\nkg", 9, "none"},
      {"weight 64", 9, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(unitAfter(c.text, c.numberEnd), c.expected) << c.text;
}

}  // namespace
}  // namespace quillary
