#pragma once
// Turning one dictation into a note in the clinician's learned format.
//
//   quillary::CompositionContext context{.patientName = "Jonah Whitlock", .dob = "1975-05-09",
//                                        .dateOfService = "2026-09-21", .visitNumber = 1};
//   quillary::ComposedNote note = quillary::composeNote(dictation, tmpl, context);
//   note.header;     // "Patient: Jonah Whitlock    DOB: 05/09/1975", ...
//   note.sections;   // one VisitSection per template section, empty bodies included
//   quillary::composedNoteToJson(note);
//
// composeNote keeps nothing between calls and never fails: the same dictation, template and
// context always give the same note.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "format/template.h"
#include "language/measurement.h"
#include "records/record_types.h"
#include "records/visit.h"

namespace quillary {

struct CompositionContext {
  std::string patientName;
  std::optional<std::string> dob;  // YYYY-MM-DD
  std::string dateOfService;       // YYYY-MM-DD
  int visitNumber = 0;             // 0: none
  CarriedValues carried;           // header label -> value kept from earlier notes
};

struct CompositionStats {
  int sentences = 0;
  int placed = 0;
  int stockUsed = 0;
  int values = 0;
  bool operator==(const CompositionStats&) const = default;
};

struct ComposedNote {
  std::vector<std::string> header;
  std::vector<VisitSection> sections;
  std::vector<std::string> signoff;
  std::vector<Measurement> measures;  // one per key, the first found
  CompositionStats stats;
  bool operator==(const ComposedNote&) const = default;
};

ComposedNote composeNote(std::string_view dictation, const NoteTemplate& noteTemplate,
                         const CompositionContext& context);

// The section that takes text of a role: the first of that role, else the first of its
// fallbacks' roles, else the template's last section. The template must have sections.
const TemplateSection& sectionForRole(SectionRole role, const NoteTemplate& noteTemplate);

// True when the sentence says nothing but the values found in it.
bool isMeasurementOnly(std::string_view sentence, const std::vector<Measurement>& values);

// The template's header lines filled for this patient and visit; two plain lines when the
// template has no header.
std::vector<std::string> buildHeaderLines(const NoteTemplate& noteTemplate,
                                          const CompositionContext& context,
                                          std::string_view formattedDate);

// Fields in the order header, sections, signoff, measures, stats.
Json composedNoteToJson(const ComposedNote& note);

}  // namespace quillary
