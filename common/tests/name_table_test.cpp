/*
 * Tests NameTable, a constexpr two-way map between enum values and their names. Lookups run at
 * compile time, as the static_asserts show. A table may use its own row type with extra columns
 * and may leave values out. distinct reports a repeated value or name, and values lists the values
 * in table order.
 */
#include "common/name_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quillary {
namespace {

enum class Tide { Low, High, Slack };

constexpr NameTable<Tide, 3> kTideNames{{{
    {Tide::Low, "low"},
    {Tide::High, "high"},
    {Tide::Slack, "slack"},
}}};
// Checked at compile time, so a table with a repeated name or value fails the build.
static_assert(kTideNames.distinct());
static_assert(kTideNames.name(Tide::High) == "high");
static_assert(kTideNames.fromName("slack") == Tide::Slack);

struct TideRow {
  Tide value;
  std::string_view name;
  std::string_view display;
};
// The third argument gives a row with a display column. Slack is left out, so this table covers
// only part of the enum.
constexpr NameTable<Tide, 2, TideRow> kTideLabels{{{
    {Tide::Low, "low", "Low water"},
    {Tide::High, "high", "High water"},
}}};

TEST(NameTable, NamesMatchExactlyAndUnknownNamesGiveNone) {
  EXPECT_EQ(kTideNames.fromName("low"), Tide::Low);
  // Matching is exact: no case folding, no trimming and no prefix matching.
  for (std::string_view unknown : {"", "Low", "LOW", " low", "low ", "lo", "ebb"}) {
    EXPECT_EQ(kTideNames.fromName(unknown), std::nullopt) << "'" << unknown << "'";
  }
}

TEST(NameTable, AValueOutsideTheTableHasNoName) {
  // A value missing from the table gives an empty name and a null row, not an exception.
  EXPECT_EQ(kTideLabels.name(Tide::Slack), "");
  EXPECT_EQ(kTideLabels.row(Tide::Slack), nullptr);
  ASSERT_NE(kTideLabels.row(Tide::High), nullptr);
  EXPECT_EQ(kTideLabels.row(Tide::High)->display, "High water");
}

TEST(NameTable, DistinctFindsARepeatedValueOrName) {
  constexpr NameTable<Tide, 2> repeatedName{{{{Tide::Low, "low"}, {Tide::High, "low"}}}};
  constexpr NameTable<Tide, 2> repeatedValue{{{{Tide::Low, "low"}, {Tide::Low, "high"}}}};
  EXPECT_FALSE(repeatedName.distinct());
  EXPECT_FALSE(repeatedValue.distinct());
  EXPECT_TRUE(kTideLabels.distinct());
}

TEST(NameTable, ValuesAreInTableOrder) {
  constexpr auto values = kTideNames.values();
  EXPECT_EQ(values[0], Tide::Low);
  EXPECT_EQ(values[1], Tide::High);
  EXPECT_EQ(values[2], Tide::Slack);
}

}  // namespace
}  // namespace quillary
