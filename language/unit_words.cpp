/*
 * Recognises the unit word after a number by reading the next run of ASCII letters, rejecting
 * words that run on or form slash abbreviations, and looking the lower-cased word up in a fixed
 * table of spellings. Each spelling maps to a quantity and a short unit form, which the result
 * returns as a view of a string literal. The entries "in" and "min" are also checked against the
 * word that follows, and gradesAFinding decides when "min" means minimal rather than minutes.
 */
#include "language/unit_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/text.h"

namespace quillary {

namespace {

// One spelling in kUnits: word is the lower-case form matched exactly, and unit is the short form
// returned. All spellings of one unit share that form, so kilos, kg and kilogramme all give "kg".
struct UnitName {
  std::string_view word;
  Quantity quantity;
  std::string_view unit;
};

// Every word a clinician writes for a unit after a number, lower-case.
constexpr std::array kUnits = {
    UnitName{"mm", Quantity::Length, "mm"},
    UnitName{"mms", Quantity::Length, "mm"},
    UnitName{"millimeter", Quantity::Length, "mm"},
    UnitName{"millimeters", Quantity::Length, "mm"},
    UnitName{"millimetre", Quantity::Length, "mm"},
    UnitName{"millimetres", Quantity::Length, "mm"},
    UnitName{"cm", Quantity::Length, "cm"},
    UnitName{"cms", Quantity::Length, "cm"},
    UnitName{"centimeter", Quantity::Length, "cm"},
    UnitName{"centimeters", Quantity::Length, "cm"},
    UnitName{"centimetre", Quantity::Length, "cm"},
    UnitName{"centimetres", Quantity::Length, "cm"},
    UnitName{"m", Quantity::Length, "m"},
    UnitName{"meter", Quantity::Length, "m"},
    UnitName{"meters", Quantity::Length, "m"},
    UnitName{"metre", Quantity::Length, "m"},
    UnitName{"metres", Quantity::Length, "m"},
    UnitName{"km", Quantity::Length, "km"},
    UnitName{"kms", Quantity::Length, "km"},
    UnitName{"kilometer", Quantity::Length, "km"},
    UnitName{"kilometers", Quantity::Length, "km"},
    UnitName{"kilometre", Quantity::Length, "km"},
    UnitName{"kilometres", Quantity::Length, "km"},
    UnitName{"in", Quantity::Length, "in"},
    UnitName{"inch", Quantity::Length, "in"},
    UnitName{"inches", Quantity::Length, "in"},
    UnitName{"ft", Quantity::Length, "ft"},
    UnitName{"foot", Quantity::Length, "ft"},
    UnitName{"feet", Quantity::Length, "ft"},
    UnitName{"yd", Quantity::Length, "yd"},
    UnitName{"yds", Quantity::Length, "yd"},
    UnitName{"yard", Quantity::Length, "yd"},
    UnitName{"yards", Quantity::Length, "yd"},
    UnitName{"mi", Quantity::Length, "mi"},
    UnitName{"mile", Quantity::Length, "mi"},
    UnitName{"miles", Quantity::Length, "mi"},
    UnitName{"block", Quantity::Length, "blocks"},
    UnitName{"blocks", Quantity::Length, "blocks"},
    UnitName{"kg", Quantity::Mass, "kg"},
    UnitName{"kgs", Quantity::Mass, "kg"},
    UnitName{"kilo", Quantity::Mass, "kg"},
    UnitName{"kilos", Quantity::Mass, "kg"},
    UnitName{"kilogram", Quantity::Mass, "kg"},
    UnitName{"kilograms", Quantity::Mass, "kg"},
    UnitName{"kilogramme", Quantity::Mass, "kg"},
    UnitName{"kilogrammes", Quantity::Mass, "kg"},
    UnitName{"lb", Quantity::Mass, "lb"},
    UnitName{"lbs", Quantity::Mass, "lb"},
    UnitName{"pound", Quantity::Mass, "lb"},
    UnitName{"pounds", Quantity::Mass, "lb"},
    UnitName{"g", Quantity::Mass, "g"},
    UnitName{"gm", Quantity::Mass, "g"},
    UnitName{"gms", Quantity::Mass, "g"},
    UnitName{"gram", Quantity::Mass, "g"},
    UnitName{"grams", Quantity::Mass, "g"},
    UnitName{"gramme", Quantity::Mass, "g"},
    UnitName{"grammes", Quantity::Mass, "g"},
    UnitName{"mg", Quantity::Mass, "mg"},
    UnitName{"mcg", Quantity::Mass, "mcg"},
    UnitName{"oz", Quantity::Mass, "oz"},
    UnitName{"ounce", Quantity::Mass, "oz"},
    UnitName{"ounces", Quantity::Mass, "oz"},
    UnitName{"st", Quantity::Mass, "st"},
    UnitName{"stone", Quantity::Mass, "st"},
    UnitName{"stones", Quantity::Mass, "st"},
    UnitName{"s", Quantity::Time, "s"},
    UnitName{"sec", Quantity::Time, "s"},
    UnitName{"secs", Quantity::Time, "s"},
    UnitName{"second", Quantity::Time, "s"},
    UnitName{"seconds", Quantity::Time, "s"},
    UnitName{"min", Quantity::Time, "min"},
    UnitName{"mins", Quantity::Time, "min"},
    UnitName{"minute", Quantity::Time, "min"},
    UnitName{"minutes", Quantity::Time, "min"},
    UnitName{"h", Quantity::Time, "h"},
    UnitName{"hr", Quantity::Time, "h"},
    UnitName{"hrs", Quantity::Time, "h"},
    UnitName{"hour", Quantity::Time, "h"},
    UnitName{"hours", Quantity::Time, "h"},
    UnitName{"day", Quantity::Time, "d"},
    UnitName{"days", Quantity::Time, "d"},
    UnitName{"wk", Quantity::Time, "wk"},
    UnitName{"wks", Quantity::Time, "wk"},
    UnitName{"week", Quantity::Time, "wk"},
    UnitName{"weeks", Quantity::Time, "wk"},
    UnitName{"mo", Quantity::Time, "mo"},
    UnitName{"mos", Quantity::Time, "mo"},
    UnitName{"month", Quantity::Time, "mo"},
    UnitName{"months", Quantity::Time, "mo"},
    UnitName{"yr", Quantity::Time, "yr"},
    UnitName{"yrs", Quantity::Time, "yr"},
    UnitName{"year", Quantity::Time, "yr"},
    UnitName{"years", Quantity::Time, "yr"},
    UnitName{"deg", Quantity::Angle, "deg"},
    UnitName{"degs", Quantity::Angle, "deg"},
    UnitName{"degree", Quantity::Angle, "deg"},
    UnitName{"degrees", Quantity::Angle, "deg"},
    UnitName{"fahrenheit", Quantity::Temperature, "°F"},
    UnitName{"celsius", Quantity::Temperature, "°C"},
    UnitName{"centigrade", Quantity::Temperature, "°C"},
    UnitName{"percent", Quantity::Share, "%"},
    UnitName{"pct", Quantity::Share, "%"},
    UnitName{"x", Quantity::Count, "x"},
    UnitName{"rep", Quantity::Count, "reps"},
    UnitName{"reps", Quantity::Count, "reps"},
    UnitName{"repetitions", Quantity::Count, "reps"},
    UnitName{"set", Quantity::Count, "sets"},
    UnitName{"sets", Quantity::Count, "sets"},
    UnitName{"times", Quantity::Count, "times"},
};

// Only spaces and tabs are skipped, so a unit on the next line is not read: "weight 64\nkg" gives
// none.
std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The word at `at` is one that "min" (minimal) grades: pain, discomfort, assistance, ...
bool gradesAFinding(std::string_view text, std::size_t at) {
  // The word is the run of ASCII letters starting at the given offset. If there is none (a comma,
  // a digit or the end of the text), nothing is graded, so "10 min, then" stays minutes.
  std::size_t end = at;
  while (end < text.size() && isAsciiLetter(text[end])) ++end;
  if (end == at) return false;
  // Exact words only, so plurals need their own entries: "symptoms" is listed, "pains" is not.
  static constexpr std::string_view kGraded[] = {
      "assist",   "assistance", "pain",       "painful",     "discomfort",   "tenderness",
      "tender",   "guarding",   "swelling",   "edema",       "effusion",     "spasm",
      "crepitus", "difficulty", "limitation", "restriction", "compensation", "symptoms",
      "sx",       "deviation",  "increase",   "loss",        "soreness"};
  // The word is compared lower-cased and whole, so "Pain" matches but "painless" does not.
  const std::string word = asciiLower(text.substr(at, end - at));
  return std::find(std::begin(kGraded), std::end(kGraded), word) != std::end(kGraded);
}

}  // namespace

std::optional<UnitWord> unitWordAfter(std::string_view text, std::size_t numberEnd) {
  // Letters may follow the number directly: in "weight 64KG", start is 9 and "KG" reads as kg
  // ending at 11.
  const std::size_t start = skipBlanks(text, numberEnd);
  std::size_t end = start;
  while (end < text.size() && isAsciiLetter(text[end])) ++end;
  // Longest unit word: "kilogrammes".
  if (end == start || end - start > 11) return std::nullopt;
  // A word that runs on ("x_ray") names no unit, nor does an abbreviation with a slash ("s/p",
  // "h/o"); a number may follow a count ("3x10").
  if (end < text.size() && text[end] == '_') return std::nullopt;
  // In "flexion 95 s/p MUA", the word "s" would be seconds, but the "/" and the letter after it
  // reject it.
  if (end + 1 < text.size() && text[end] == '/' && isAsciiLetter(text[end + 1])) {
    return std::nullopt;
  }
  // Lower-casing lets "Centimetres" and "KG" match the table. The end returned is just past the
  // letters, so "girth 42 Centimetres" from 8 gives 20.
  const std::string word = asciiLower(text.substr(start, end - start));
  for (const UnitName& u : kUnits) {
    // The first entry with this exact spelling wins, and a longer word such as "minimal" matches
    // none.
    if (u.word != word) continue;
    // "in" before a word places the limb ("90 in supine"); "min" before a word of what was
    // found grades it ("100 min pain", "min assist"), before any other word it is minutes ("30
    // min TID", "10 min walk").
    if (word == "in") {
      const std::size_t next = skipBlanks(text, end);
      // "90 in supine" finds the letter 's' after the blank and gives none. "10 in, to floor"
      // finds a comma and gives inches ending at 13.
      if (next < text.size() && isAsciiLetter(text[next])) return std::nullopt;
    }
    // After "min" the blanks are skipped and the next word is checked: "100 min pain" and "90 min
    // assist" give none, while "30 min TID" and "30 min a day" give minutes.
    if (word == "min" && gradesAFinding(text, skipBlanks(text, end))) return std::nullopt;
    return UnitWord{u.quantity, u.unit, end};
  }
  // A letter run that is no table spelling, such as "today", is no unit.
  return std::nullopt;
}

}  // namespace quillary
