#pragma once
// The vocabulary of note sections: which role a heading has, which role a sentence's cue words
// point to, which section a dictated sentence announces, and small tests on heading text.
//
//   roleOfHeading("TREATMENT RENDERED:");             // SectionRole::Treatment
//   bestCueRole("Pt reports pain is worse.", SectionRole::Other);   // {Subjective, 2}
//   spokenHeadingPrefix("Plan: continue care 2x/wk."); // {Plan, "continue care 2x/wk."}
//   headingKey("1. REASON FOR VISIT:");               // "reason for visit"
//   headingDisplayText("4. OBJECTIVE FINDINGS:");     // "OBJECTIVE FINDINGS"
//
// The line patterns are shared with template learning; use them through the accessors below.
// Every function is pure and never fails.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/pattern.h"
#include "format/section_role.h"

namespace quillary {

// A role reached by its cue words, with its score.
struct CueRole {
  SectionRole role = SectionRole::Other;
  double score = 0;

  friend bool operator==(const CueRole&, const CueRole&) = default;
};

// A section announced at the start of a spoken sentence, and what follows the announcement.
struct SpokenHeading {
  SectionRole role = SectionRole::Other;
  std::string rest;

  friend bool operator==(const SpokenHeading&, const SpokenHeading&) = default;
};

// The role of a heading's words; none when no row of the heading table matches.
std::optional<SectionRole> roleOfHeading(std::string_view heading);

// Count times weight of every cue-table row that matches, for the roles with at least one cue.
std::map<SectionRole, double> cueScores(std::string_view text);

// The highest-scoring role; ties go to the role earlier in the cue table, and a text without
// cues keeps the fallback with score 0.
CueRole bestCueRole(std::string_view text, SectionRole fallback);

// The role a sentence announces at its start ("Assessment: improving.") and the rest of it.
std::optional<SpokenHeading> spokenHeadingPrefix(std::string_view sentence);

// Where text of a role goes when a template has no section of that role, in order of preference.
const std::vector<SectionRole>& roleFallbacks(SectionRole role);

// At least two ASCII letters, all of them capitals.
bool isAllCaps(std::string_view text);

// Lower case, numbering, markdown marker and trailing colon removed, punctuation as spaces.
std::string headingKey(std::string_view heading);

// The heading as written, without markdown marker, capital numbering and trailing colon.
std::string headingDisplayText(std::string_view heading);

// True when clinical values make up more than 45% of the line.
bool isMeasurementDense(std::string_view line);

// A list marker at the start of a line; group 1 is the marker.
const Pattern& bulletPattern();
// A numbered heading line: group 1 number, 2 its punctuation, 3 Roman numeral, 4 letter, 5 text.
const Pattern& numberedHeadingPattern();
// A 'Label: text' line, optionally numbered: group 1 the label, group 2 the text.
const Pattern& inlineHeadingPattern();
// A label of the note header (matched against the whole label).
const Pattern& headerLabelPattern();

}  // namespace quillary
