/*
 * Tests the clock helpers. They format instants as ISO 8601 UTC text with milliseconds, normalise
 * and parse ISO text, read time from a replaceable test clock behind nowIso, todayDate and
 * localDate, and check calendar dates. The fixture puts the real clock back after each test, so a
 * replaced clock never leaks into the next one. ScopedTimeZone does the same for TZ, so the
 * local-date test runs in a fixed zone.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quillary {
namespace {

// Counts milliseconds since the epoch; a negative count gives an instant before 1970.
TimePoint fromMillis(long long ms) {
  return TimePoint(std::chrono::milliseconds(ms));
}

class ClockTest : public ::testing::Test {
 protected:
  // This runs after each ClockTest even when an assertion failed.
  void TearDown() override { setClockForTesting(nullptr); }
};

TEST_F(ClockTest, IsoTimestampWithMilliseconds) {
  EXPECT_EQ(isoTimestamp(fromMillis(0)), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(isoTimestamp(fromMillis(1783346602123)), "2026-07-06T14:03:22.123Z");
  // One millisecond before the epoch must borrow into the previous day and second, not print a
  // negative millisecond field.
  EXPECT_EQ(isoTimestamp(fromMillis(-1)), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(isoTimestamp(fromMillis(951782400000)), "2000-02-29T00:00:00.000Z");
  // Sub-millisecond parts are dropped, not rounded up into the next second.
  EXPECT_EQ(isoTimestamp(fromMillis(999) + std::chrono::microseconds(999)),
            "1970-01-01T00:00:00.999Z");
}

TEST_F(ClockTest, NormalisesAnyInstant) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  // The cases cover several rules. Fractions are padded or cut to three digits. Offsets with or
  // without a colon can move the date across midnight or the year. Seconds or the zone may be left
  // out. Only years 0001 to 9999 are accepted, judged after conversion to UTC.
  const std::vector<Case> cases = {
      {"2026-07-06T14:03:22.123Z", "2026-07-06T14:03:22.123Z"},
      {"2026-07-06T14:03:22Z", "2026-07-06T14:03:22.000Z"},
      {"2026-07-06T14:03:22.1Z", "2026-07-06T14:03:22.100Z"},
      {"2026-07-06T14:03:22.123456789Z", "2026-07-06T14:03:22.123Z"},
      {"2026-07-06T14:03:22.999999z", "2026-07-06T14:03:22.999Z"},
      {"2026-07-06T16:03:22.123+02:00", "2026-07-06T14:03:22.123Z"},
      {"2026-07-06T09:03:22-05:00", "2026-07-06T14:03:22.000Z"},
      {"2026-07-06T23:30:00-05:00", "2026-07-07T04:30:00.000Z"},
      {"2026-01-01T01:00:00+05:30", "2025-12-31T19:30:00.000Z"},
      {"2026-07-06T16:03:22+0200", "2026-07-06T14:03:22.000Z"},
      {"2026-07-06T14:03Z", "2026-07-06T14:03:00.000Z"},
      {"2026-07-06 14:03:22Z", "2026-07-06T14:03:22.000Z"},
      {"2026-07-06T14:03:22", "2026-07-06T14:03:22.000Z"},  // no zone: read as UTC
      {"2026-07-06", "2026-07-06T00:00:00.000Z"},
      {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
      {"", std::nullopt},
      {"today", std::nullopt},
      {"2026-02-29", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-7-6", std::nullopt},
      {"2026-07-06T24:00:00Z", std::nullopt},
      {"2026-07-06T14:60:00Z", std::nullopt},
      {"2026-07-06T14:03:22.Z", std::nullopt},
      {"2026-07-06T14:03:22.123Zx", std::nullopt},
      {"2026-07-06T14:03:22+2:00", std::nullopt},
      {"2026-07-06T14:03:22+24:00", std::nullopt},
      {"2026-07-06T", std::nullopt},
      {"0000-01-01T00:30:00+01:00", std::nullopt},  // before year 0000 in UTC
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
      {"9999-12-31T23:59:59-01:00", std::nullopt},  // after year 9999 in UTC
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseIso(c.text), c.expected) << c.text;
}

TEST_F(ClockTest, ParsedInstantsCompareInTime) {
  auto a = parseIso("2026-07-06T23:30:00-05:00");
  auto b = parseIso("2026-07-07T04:30:00.000Z");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  // This is 04:30 UTC on 7 July as whole seconds since the epoch; the EST5 test below uses the
  // same instant.
  EXPECT_EQ(*b, TimePoint(std::chrono::seconds(1783398600)));
  // Outside the clock's range an instant is not read at all, rather than wrapped around.
  EXPECT_FALSE(parseIso("1000-01-01T00:00:00Z").has_value());
}

TEST_F(ClockTest, NowFollowsTheTestClock) {
  setClockForTesting([] { return fromMillis(1783346602123); });
  EXPECT_EQ(nowIso(), "2026-07-06T14:03:22.123Z");
  EXPECT_EQ(todayDate(), "2026-07-06");
  setClockForTesting(nullptr);
  // With the real clock back, nowIso no longer gives the fixed instant. Parsing its text back
  // checks that parseIso accepts what nowIso writes, within a minute of the system clock.
  EXPECT_NE(nowIso(), "2026-07-06T14:03:22.123Z");
  auto back = parseIso(nowIso());
  ASSERT_TRUE(back.has_value());
  EXPECT_LT(std::chrono::abs(*back - std::chrono::system_clock::now()), std::chrono::minutes(1));
}

// Sets TZ for the duration of a test and restores it.
class ScopedTimeZone {
 public:
  // tzset is called after every change so the C library reads TZ again; without it, local
  // conversions would keep the previous zone.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST_F(ClockTest, TodayIsTheUtcDateLateInTheEveningWestOfGreenwich) {
  ScopedTimeZone zone("EST5");  // five hours west of UTC, no summer time
  // 23:30 local on 6 July is 04:30 UTC on 7 July.
  setClockForTesting([] { return TimePoint(std::chrono::seconds(1783398600)); });
  // todayDate follows UTC and localDate follows TZ, so at this instant they are one day apart.
  EXPECT_EQ(todayDate(), "2026-07-07");
  EXPECT_EQ(localDate(), "2026-07-06");
  // At 18:30 local it is 23:30 UTC, and both dates are still the 6th.
  setClockForTesting([] { return TimePoint(std::chrono::seconds(1783398600 - 5 * 3600)); });
  EXPECT_EQ(todayDate(), "2026-07-06");
  EXPECT_EQ(localDate(), "2026-07-06");
}

TEST(CalendarDate, OnlyDaysThatExistWrittenYyyyMmDd) {
  const std::pair<const char*, bool> cases[] = {
      {"2026-09-21", true},     {"2024-02-29", true},  {"2000-02-29", true},
      {"2026-02-29", false},    {"1900-02-29", false}, {"1975-02-30", false},
      {"2026-13-01", false},    {"2026-00-10", false}, {"2026-04-31", false},
      {"2026-09-00", false},    {"2026-9-21", false},  {"21.09.2026", false},
      {"2026-09-21T10", false}, {"2026/09/21", false}, {"", false},
      {"２026-09-21", false},  // digits are ASCII digits
  };
  // Leap days are checked by the full rule: 1900, divisible by 100 but not by 400, is refused and
  // 2000 is accepted.
  for (const auto& [text, ok] : cases) EXPECT_EQ(isCalendarDate(text), ok) << text;
}

}  // namespace
}  // namespace quillary
