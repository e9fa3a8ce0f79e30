/*
 * Supplies the current time, with a mutex-guarded source that tests can replace, and converts
 * instants to and from the records' ISO-8601 text. isoTimestamp and normaliseIso both write
 * through formatMillis, and parseIso and normaliseIso both read through parseMillis, so reading
 * and writing agree on milliseconds since the epoch. The date helpers give the UTC or local
 * calendar date and check YYYY-MM-DD text.
 */
#include "common/clock.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

namespace quillary {

namespace {

std::mutex& clockMutex() {
  static std::mutex mutex;
  return mutex;
}

// An empty function here makes now() fall back to the system clock.
std::function<TimePoint()>& clockSource() {
  static std::function<TimePoint()> source;
  return source;
}

using Millis = std::chrono::milliseconds;

// Reads exactly `count` decimal digits at `pos`, advancing it.
bool readDigits(std::string_view text, std::size_t& pos, int count, int& value) {
  // Bounds are checked first, so a short text fails instead of reading past its end; no sign is
  // accepted.
  if (pos + static_cast<std::size_t>(count) > text.size()) return false;
  value = 0;
  for (int k = 0; k < count; ++k) {
    char c = text[pos + static_cast<std::size_t>(k)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += static_cast<std::size_t>(count);
  return true;
}

bool readChar(std::string_view text, std::size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace

TimePoint now() {
  // The source is copied under the lock and called after the lock is released, so a test clock may
  // itself call now() or setClockForTesting without deadlocking the non-recursive mutex.
  std::function<TimePoint()> source;
  {
    std::lock_guard<std::mutex> lock(clockMutex());
    source = clockSource();
  }
  return source ? source() : std::chrono::system_clock::now();
}

void setClockForTesting(std::function<TimePoint()> clock) {
  std::lock_guard<std::mutex> lock(clockMutex());
  clockSource() = std::move(clock);
}

namespace {

// Writes milliseconds since the epoch in the normalised form. Working in milliseconds (rather than
// the clock's nanoseconds, which span only the years 1677-2262) keeps every four-digit year
// representable.
std::string formatMillis(long long ms) {
  using namespace std::chrono;
  // floor rounds toward earlier days, so for ms = -1 the day is 1969-12-31 and msOfDay is
  // 86399999, written 23:59:59.999.
  auto dayPoint = floor<days>(sys_time<Millis>(Millis(ms)));
  year_month_day date{dayPoint};
  long long msOfDay = ms - duration_cast<Millis>(dayPoint.time_since_epoch()).count();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), msOfDay / 3600000, msOfDay / 60000 % 60,
                msOfDay / 1000 % 60, msOfDay % 1000);
  return buffer;
}

}  // namespace

std::string isoTimestamp(TimePoint t) {
  // floor rather than a cast, so a pre-epoch instant with a sub-millisecond part moves to the
  // earlier millisecond.
  return formatMillis(std::chrono::floor<Millis>(t).time_since_epoch().count());
}

std::string nowIso() {
  return isoTimestamp(now());
}

namespace {

// Milliseconds since the epoch of an ISO-8601 instant.
std::optional<long long> parseMillis(std::string_view text) {
  using namespace std::chrono;
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0;
  if (!readDigits(text, pos, 4, y) || !readChar(text, pos, '-') || !readDigits(text, pos, 2, mo) ||
      !readChar(text, pos, '-') || !readDigits(text, pos, 2, d)) {
    return std::nullopt;
  }
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses a month above 12 or a day past the end of its month, such as 2023-02-29.
  if (!date.ok()) return std::nullopt;
  Millis sinceMidnight{0};
  Millis offset{0};
  // A bare date skips this block and means midnight UTC.
  if (pos < text.size()) {
    if (!(readChar(text, pos, 'T') || readChar(text, pos, 't') || readChar(text, pos, ' '))) {
      return std::nullopt;
    }
    int h = 0, mi = 0, s = 0;
    if (!readDigits(text, pos, 2, h) || !readChar(text, pos, ':') ||
        !readDigits(text, pos, 2, mi)) {
      return std::nullopt;
    }
    // Seconds are optional, but a colon after the minutes must be followed by two digits.
    if (readChar(text, pos, ':') && !readDigits(text, pos, 2, s)) return std::nullopt;
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    long long fractionMs = 0;
    if (readChar(text, pos, '.') || readChar(text, pos, ',')) {
      // Any number of fraction digits; what is finer than a millisecond is dropped.
      int digits = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (digits < 3) fractionMs = fractionMs * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
      }
      if (digits == 0) return std::nullopt;
      // Fraction digits are scaled to milliseconds: .5 gives 500, and .12345 keeps 123.
      for (int k = digits; k < 3; ++k) fractionMs *= 10;
    }
    sinceMidnight = hours{h} + minutes{mi} + seconds{s} + Millis{fractionMs};
    // A time without a zone designator is read as UTC, so the same text names the same instant
    // on every machine.
    if (pos < text.size()) {
      char sign = text[pos];
      if (sign == 'Z' || sign == 'z') {
        ++pos;
      } else if (sign == '+' || sign == '-') {
        ++pos;
        int oh = 0, om = 0;
        // The offset may be hh, hh:mm or hhmm: +05 at the very end means five hours, while +05x
        // fails because the minutes must then be two digits.
        if (!readDigits(text, pos, 2, oh)) return std::nullopt;
        if (readChar(text, pos, ':')) {
          if (!readDigits(text, pos, 2, om)) return std::nullopt;
        } else if (pos < text.size() && !readDigits(text, pos, 2, om)) {
          return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        offset = hours{oh} + minutes{om};
        if (sign == '-') offset = -offset;
      } else {
        return std::nullopt;
      }
    }
  }
  // Any leftover character refuses the whole text.
  if (pos != text.size()) return std::nullopt;
  auto local = duration_cast<Millis>(sys_days{date}.time_since_epoch()) + sinceMidnight;
  // The offset is subtracted to reach UTC: 10:00+02:00 gives 08:00Z.
  return (local - offset).count();
}

}  // namespace

std::optional<TimePoint> parseIso(std::string_view text) {
  std::optional<long long> ms = parseMillis(text);
  if (!ms) return std::nullopt;
  // Instants the clock type cannot hold are not read rather than wrapped around.
  using Limits = std::numeric_limits<TimePoint::rep>;
  constexpr long long kPerMs = std::chrono::duration_cast<TimePoint::duration>(Millis(1)).count();
  // kPerMs is the number of clock ticks in one millisecond; comparing against the limits divided
  // by it catches overflow before the conversion multiplies.
  if (*ms > Limits::max() / kPerMs || *ms < Limits::min() / kPerMs) return std::nullopt;
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Millis(*ms)));
}

std::optional<std::string> normaliseIso(std::string_view text) {
  std::optional<long long> ms = parseMillis(text);
  if (!ms) return std::nullopt;
  // An offset can push an instant of year 0000 or 9999 out of the four-digit form.
  std::string out = formatMillis(*ms);
  // The normalised form is exactly 24 characters. 9999-12-31T23:30-01:00 lands in year 10000 and
  // grows longer, while an instant before year 0000 formats with a leading '-'.
  if (out.size() != 24 || out[0] == '-') return std::nullopt;
  return out;
}

std::string todayDate() {
  return nowIso().substr(0, 10);
}

std::string localDate() {
  std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(now()));
  std::tm local{};
  // localtime_r converts using the machine's time zone, so near midnight this can differ from
  // todayDate.
  localtime_r(&seconds, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  return buffer;
}

bool isCalendarDate(std::string_view text) {
  // Shape and digits are checked before the date is built, so 2024-02-29 passes while 2023-02-29
  // and 2024-13-01 fail in ok().
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      parts[i] = parts[i] * 10 + (text[k] - '0');
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(parts[0]),
                                         std::chrono::month(static_cast<unsigned>(parts[1])),
                                         std::chrono::day(static_cast<unsigned>(parts[2]))};
  return date.ok();
}

}  // namespace quillary
