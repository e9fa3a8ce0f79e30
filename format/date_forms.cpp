/*
 * Finds dates in note text and works out which written form most of them use. datePattern matches
 * every supported form. readDateForm runs through its matches and gives each one a format name by
 * testing prefix patterns in a fixed order. Along the way it counts slash dates whose first two
 * numbers prove day-first or month-first. It then takes the most common name and switches slash
 * formats to day-first when day-first evidence wins. Every pattern is a function-local static, so
 * each one is compiled once.
 */
#include "format/date_forms.h"

#include <vector>

#include "language/text_utils.h"

namespace quillary {

namespace {

// A three-letter month prefix plus any lowercase tail, so "Feb", "February" and "Sept" all match.
constexpr const char* kMonthWord = "(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Sept|Oct|Nov|Dec)[a-z]*";

struct SlashDate {
  int first = 0;
  int second = 0;
};

// The two leading numbers of a numeric date, or zeros.
SlashDate leadingNumbers(std::string_view date) {
  SlashDate out;
  std::size_t i = 0;
  // Reads the digits into `into`, then steps over exactly one separator. For example, "17/03/2026"
  // gives first 17 and second 3. A non-digit at the start leaves 0.
  auto number = [&](int& into) {
    while (i < date.size() && date[i] >= '0' && date[i] <= '9')
      into = into * 10 + (date[i++] - '0');
    if (i < date.size()) ++i;
  };
  number(out.first);
  number(out.second);
  return out;
}

// Only month-first slash names have a day-first twin. Dotted, ISO and month-word forms come back
// unchanged.
std::string dayFirstOf(const std::string& monthFirst) {
  if (monthFirst == "MM/DD/YYYY") return "DD/MM/YYYY";
  if (monthFirst == "M/D/YYYY") return "D/M/YYYY";
  if (monthFirst == "M/D/YY") return "D/M/YY";
  if (monthFirst == "MM/DD/YY") return "DD/MM/YY";
  return monthFirst;
}

}  // namespace

const Pattern& datePattern() {
  // Bounded by anything but a letter or digit, so that '_2026-03-02_' (emphasis in a
  // Markdown note) is a date too.
  static const Pattern pattern(
      std::string(R"((?<![A-Za-z0-9])(\d{1,2}\/\d{1,2}\/\d{2,4}|\d{4}-\d{2}-\d{2})") +
      R"(|\d{1,2}\.\d{1,2}\.\d{4})" + R"(|\d{1,2}-)" + kMonthWord + R"(-\d{2,4}|\d{1,2} )" +
      kMonthWord + R"(\.? \d{4}|)" + kMonthWord + R"(\.? \d{1,2}, \d{4})(?![A-Za-z0-9]))");
  return pattern;
}

// Anchored at both ends, so the whole line must be a date. Matching is caseless, so "DATE:" is
// accepted too.
const Pattern& dateLinePattern() {
  static const Pattern pattern(
      std::string(R"(^\s*(?:date(?: signed)?:?\s*)?(\d{1,2}\/\d{1,2}\/\d{2,4}|\d{4}-\d{2}-\d{2})") +
          R"(|\d{1,2}\.\d{1,2}\.\d{4}|\d{1,2}-[A-Z][a-z]{2,8}-\d{2,4}|\d{1,2} [A-Z][a-z]{2,8}\.? \d{4})" +
          R"(|[A-Z][a-z]{2,8}\.? \d{1,2}, \d{4})\s*$)",
      Pattern::kCaseless);
  return pattern;
}

// The order of tests matters. ISO, dotted, dashed-month and day-then-month-word forms are decided
// first. Any other date holding '/' is then classed as a slash form. Only what remains is read as
// a month-word-first form.
DateFormReading readDateForm(std::string_view text) {
  static const Pattern kIso(R"(^\d{4}-)");
  static const Pattern kPadded(R"(^\d{2}\/\d{2}\/\d{4}$)");
  static const Pattern kLongYear(R"(^\d{1,2}\/\d{1,2}\/\d{4}$)");
  static const Pattern kZeroPaddedShort(R"(^(?:0\d\/\d{2}|\d{2}\/0\d)\/\d{2}$)");
  static const Pattern kShortYear(R"(^\d{1,2}\/\d{1,2}\/\d{2}$)");
  static const Pattern kDotted(R"(^\d{1,2}\.\d{1,2}\.)");
  static const Pattern kTwoDigitDotted(R"(^\d{2}\.\d{2}\.)");
  static const Pattern kDashedMonth(R"(^\d{1,2}-[A-Za-z])");
  static const Pattern kDayMonthWord(R"(^\d{1,2} [A-Za-z])");
  static const Pattern kMonthName(R"(^[A-Z][a-z]{3,}\.? )");
  static const Pattern kShortMonthStart(
      R"(^(?:Sept?|Oct|Nov|Dec|Jan|Feb|Mar|Apr|Jun|Jul|Aug)\.? )");
  static const Pattern kThreeLetters(R"(^[A-Z][a-z]{2}\.? )");
  static const Pattern kDayThenShortMonth(R"(^\d{1,2} (?:[A-Z][a-z]{2}\.?|Sept\.?) )");

  std::vector<std::string> classes;
  int dayFirst = 0;
  int monthFirst = 0;
  bool slashDates = false;
  for (const Match& m : datePattern().findAll(text)) {
    const std::string_view date = m.group();
    if (kIso.test(date)) {
      classes.emplace_back("YYYY-MM-DD");
      continue;
    }
    if (kDotted.test(date)) {
      classes.emplace_back(kTwoDigitDotted.test(date) ? "DD.MM.YYYY" : "D.M.YYYY");
      continue;
    }
    if (kDashedMonth.test(date)) {
      classes.emplace_back("DD-Mon-YYYY");
      continue;
    }
    if (kDayMonthWord.test(date)) {
      classes.emplace_back(kDayThenShortMonth.test(date) ? "D Mon YYYY" : "D Month YYYY");
      continue;
    }
    if (date.find('/') != std::string_view::npos) {
      slashDates = true;
      const SlashDate numbers = leadingNumbers(date);
      // The first number above 12 with the second at most 12 proves day-first (17/03). The reverse
      // proves month-first (03/17). A date like 03/04 counts for neither.
      if (numbers.first > 12 && numbers.second <= 12) ++dayFirst;
      if (numbers.second > 12 && numbers.first <= 12) ++monthFirst;
      if (kPadded.test(date)) {
        classes.emplace_back("MM/DD/YYYY");
      } else if (kLongYear.test(date)) {
        classes.emplace_back("M/D/YYYY");
      } else if (kZeroPaddedShort.test(date)) {
        classes.emplace_back("MM/DD/YY");
      } else if (kShortYear.test(date)) {
        classes.emplace_back("M/D/YY");
      } else {
        classes.emplace_back("Month D, YYYY");  // a three-digit year
      }
      continue;
    }
    // "Sept 3, 2026" matches kMonthName but is excluded by kShortMonthStart, and it fails
    // kThreeLetters because of its fourth letter, so it falls to the last branch. "Feb. 3, 2026"
    // becomes "Mon D, YYYY".
    if (kMonthName.test(date) && !kShortMonthStart.test(date)) {
      classes.emplace_back("Month D, YYYY");
    } else if (kThreeLetters.test(date)) {
      classes.emplace_back("Mon D, YYYY");
    } else {
      classes.emplace_back("Month D, YYYY");
    }
  }
  DateFormReading reading;
  // Text with no dates falls back to "MM/DD/YYYY".
  reading.format = mostCommon(classes).value_or("MM/DD/YYYY");
  if (dayFirst > monthFirst) reading.format = dayFirstOf(reading.format);
  // A guess is flagged only when slash dates were seen, none decided the order, and the chosen
  // format is itself a slash form.
  reading.ambiguous = slashDates && dayFirst == 0 && monthFirst == 0 &&
                      reading.format.find('/') != std::string::npos;
  return reading;
}

}  // namespace quillary
