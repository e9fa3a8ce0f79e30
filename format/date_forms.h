#pragma once
// The ways clinics write dates, and which one a set of notes uses.
//
//   readDateForm("Seen 17/03/2026, DOB 02/11/1961.");   // {"DD/MM/YYYY", ambiguous false}
//   readDateForm("Seen 03/04/2026.");                   // {"MM/DD/YYYY", ambiguous true}
//   datePattern().replaceAll("Signed 03-Feb-2026", "{date}");   // "Signed {date}"
//
// Month-first and day-first slash dates look alike until a day above 12 stands in one of the
// two places; until then the month is taken first and the reading says it was a guess.

#include <string>
#include <string_view>

#include "common/pattern.h"

namespace quillary {

// Every date a note may hold, in any of the forms below (global search).
const Pattern& datePattern();

// A line that holds nothing but a date, optionally after "Date:" or "Date signed:".
const Pattern& dateLinePattern();

struct DateFormReading {
  std::string format;      // one of dateFormatNames()
  bool ambiguous = false;  // slash dates that never said whether the day or the month is first
};

// The date format most of the text's dates follow; "MM/DD/YYYY" when there is none.
DateFormReading readDateForm(std::string_view text);

}  // namespace quillary
