#pragma once
// Time as the records keep it: ISO-8601 UTC with milliseconds and a trailing "Z".

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillary {

using TimePoint = std::chrono::system_clock::time_point;

// The current time; tests replace the source with setClockForTesting.
TimePoint now();
// Installs a clock (nullptr restores the system clock). Not for production code.
void setClockForTesting(std::function<TimePoint()> clock);

// 2026-07-06T14:03:22.123Z
std::string isoTimestamp(TimePoint t);
std::string nowIso();
// Reads an ISO-8601 instant (with or without fraction, "Z" or a "+hh:mm"/"-hh:mm" offset, or a
// plain date) and writes it in the normalised form above; nothing when it cannot be read.
std::optional<std::string> normaliseIso(std::string_view text);
std::optional<TimePoint> parseIso(std::string_view text);

// The calendar date in UTC, YYYY-MM-DD: late in the evening west of Greenwich it is already
// tomorrow.
std::string todayDate();
// True for a date written YYYY-MM-DD that is on the calendar (no February 30th).
bool isCalendarDate(std::string_view text);
// The local calendar date, YYYY-MM-DD, in the machine's time zone.
std::string localDate();

}  // namespace quillary
