#pragma once
// The clinician's habits of wording, and how a template writes its dates and headings.
//
//   StyleProfile style = learnStyleProfile(allSampleText);   // style.patientTerm == "Pt"
//   formatDate("2026-09-21", "Month D, YYYY");                // "September 21, 2026"
//   renderHeading(section, 4, template.headingStyle);         // "V. PLAN:"
//
// A StyleProfile is stored inside the template (field `phrasing`) and comes back unchanged from
// styleProfileToJson / styleProfileFromJson. Reading is forgiving: a missing or mistyped field
// takes its value from defaultStyleProfile, so a stored profile is completed, never rejected.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace quillary {

struct TemplateSection;
struct HeadingStyle;

// The clinician's forms for frequencies and doses. Placeholders: "{n}" a number, "{w}" a spoken
// count (once, twice, three times), "{s}" sets, "{r}" repetitions. An absent form leaves the
// dictated wording of that kind as it is.
struct ExpressionForms {
  std::optional<std::string> freq;
  std::optional<std::string> duration;
  std::optional<std::string> minutes;
  std::optional<std::string> setsReps;
  std::optional<std::string> perDay;

  friend bool operator==(const ExpressionForms&, const ExpressionForms&) = default;
};

// One learned abbreviation: the phrase in full and how the clinician shortens it.
struct Abbreviation {
  std::string phrase;
  std::string abbreviation;

  friend bool operator==(const Abbreviation&, const Abbreviation&) = default;
};

struct StyleProfile {
  std::string patientTerm = "Patient";  // "Pt", "Patient", "The patient" or "Client"
  std::string opener = "Patient reports";
  bool denies = true;
  std::vector<Abbreviation> abbreviations;  // in the order of abbreviationTable()
  ExpressionForms expressions;
  bool sideLetters = false;
  std::vector<std::string> slashPairs;  // lower case, "sprain/strain"
  std::vector<std::string> hyphenated;  // as written, "Re-eval"

  friend bool operator==(const StyleProfile&, const StyleProfile&) = default;
};

// The profile of the default template.
StyleProfile defaultStyleProfile();

// The 27 (phrase, abbreviation) pairs that learning looks for, in order.
const std::vector<Abbreviation>& abbreviationTable();

// Learns the profile from all sample notes joined by line feeds. Never fails; an empty text
// gives the patient term "Patient" and the opener "Patient reports".
StyleProfile learnStyleProfile(std::string_view text);

// JSON with the fields in table order; an abbreviation is written as the pair
// [phrase, abbreviation]; absent expression forms are left out.
Json styleProfileToJson(const StyleProfile& profile);
StyleProfile styleProfileFromJson(const Json& json);

// Writes a date given as text beginning with YYYY-MM-DD (a full timestamp is written by its UTC
// calendar date) in one of the six date formats; an unknown format name writes "MM/DD/YYYY".
// Text that does not begin with a readable calendar date is returned unchanged.
std::string formatDate(std::string_view isoDate, std::string_view dateFormat);

// The heading of the section at `index` (from 0) as the heading style writes it. Beyond 26
// letter-numbered or 39 Roman-numbered sections the prefix falls back to arabic numbers.
std::string renderHeading(const TemplateSection& section, int index, const HeadingStyle& style);

// Roman numeral of a whole number (intended for 1 to 39); empty for numbers below 1.
std::string toRoman(int number);

}  // namespace quillary
