#pragma once
// Learning a clinician's note format from a few of their own notes.
//
//   std::vector<ParsedNote> notes = ...;                  // read with readNoteFiles
//   NoteTemplate learned = learnTemplate(notes);          // sections, header, sign-off, style
//
//   detectDateFormat("Seen 08/03/2026.");                 // "MM/DD/YYYY"
//
// Everything is decided by repetition across the notes, layout hints and the section
// vocabulary; nothing here knows a particular clinic. All functions are pure and never fail.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/header_fields.h"
#include "format/sample_line.h"
#include "format/template.h"

namespace quillary {

// A line of a note that may be a section heading.
struct HeadingCandidate {
  std::size_t line = 0;                   // index in the note's lines
  std::string key;                        // headingKey of the heading (or of the label)
  std::string raw;                        // the trimmed line
  std::optional<std::string> inlineBody;  // for a 'Label: text' line, the text after the colon
  bool own = false;                       // a line of its own; false for a 'Label: text' line
  bool strong = false;                    // a heading or bold hint, a "#" marker, or capitals

  friend bool operator==(const HeadingCandidate&, const HeadingCandidate&) = default;
};

// The lines of a note that may be headings, in line order.
std::vector<HeadingCandidate> headingCandidates(const ParsedNote& note);

// The template of the notes (one or more; three give a steadier read). Notes without headings
// give the default sections and a warning.
NoteTemplate learnTemplate(const std::vector<ParsedNote>& notes);

// The recurring sentences of one section: `bodies` holds the section's lines, one list per
// sample that has the section; `sampleCount` is the number of samples learned from.
std::vector<StockPhrase> learnStockPhrases(const std::vector<std::vector<std::string>>& bodies,
                                           std::size_t sampleCount);

// The sign-off most samples share, with each date replaced by "{date}".
std::vector<std::string> learnSignoff(const std::vector<std::vector<std::string>>& signoffs);

// The date format most dates in the text follow; "MM/DD/YYYY" when there is no date.
std::string detectDateFormat(std::string_view text);

}  // namespace quillary
