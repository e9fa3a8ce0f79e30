#pragma once
// The labelled values at the top of a note: reading them from a line, which fact a label
// stands for, and learning the header a clinic writes from the tops of its notes.
//
//   parseHeaderFields("Patient: Mara Quintrell    DOB: 03/14/1979");
//   // {{"Patient", "Mara Quintrell"}, {"DOB", "03/14/1979"}}
//   parseHeaderFields("**Patient:** Mara Quintrell");     // {{"Patient", "Mara Quintrell"}}
//   parseHeaderFields("Patient: Ann Lee (DOB 03/02/1961)");
//   // {{"Patient", "Ann Lee"}, {"DOB", "03/02/1961", inParentheses}}
//   headerSlotOf("Date of Service");                      // HeaderSlot::Date
//   learnHeader({{"CLINIC", "Patient: A    DOB: 01/02/1990"}, {"CLINIC", "Patient: B"}});
//
// Only what recurs in every note is learned as a fixed text: a value that differs between the
// notes (a name, a chart number, a referring doctor) leaves its field empty, to be filled for
// each new note.

#include <string>
#include <string_view>
#include <vector>

#include "format/template.h"

namespace quillary {

// A label and its value on a header line.
struct HeaderFieldValue {
  std::string label;
  std::string value;
  bool inParentheses = false;  // written after the previous value: 'Ann Lee (DOB 03/02/1961)'

  friend bool operator==(const HeaderFieldValue&, const HeaderFieldValue&) = default;
};

// Every 'Label: value' on one header line, labels and values trimmed. Bold mark-up around a
// label ("**DOB:**") is not part of it; a birth date or chart number in parentheses after a
// name ('Patient: Ann Lee (DOB 03/02/1961)') is a field of its own.
std::vector<HeaderFieldValue> parseHeaderFields(std::string_view line);

// Which fact a header label stands for.
HeaderSlot headerSlotOf(std::string_view label);

// The header lines common to the samples, from each sample's non-blank lines above its first
// section. A date in a fixed line becomes "{date}", the date of service, and a letter's
// salutation "Dear {addressee},".
std::vector<HeaderLine> learnHeader(const std::vector<std::vector<std::string>>& headers);

}  // namespace quillary
