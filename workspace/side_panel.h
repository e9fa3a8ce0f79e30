#pragma once
// What the side panel shows beside a note or a patient: the trend series, the visit the open
// note is compared with, and per value of the note its previous value and the change.
//
//   std::vector<Visit> visits = quillary::patientVisits(db, visit.patientId);
//   quillary::SidePanelData panel = quillary::notePanelData(visits, visit);
//   if (panel.previous) show("Beside visit", panel.previous->visitNumber);
//   for (const quillary::PanelValue& v : panel.values) badge(v.measurement, v.previous, v.change);
//
//   quillary::SidePanelData trend = quillary::patientPanelData(visits);   // series only
//
// Pure: no visits give no series, no previous visit and no values.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "continuity/progress.h"
#include "language/measurement.h"
#include "records/visit.h"

namespace quillary {

// Where a value was said in the visit's dictation: offsets in UTF-16 code units, as the page
// counts them, end exclusive, and the words themselves.
struct SpokenSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string words;
};

struct PanelValue {
  Measurement measurement;              // this visit's value
  std::optional<Measurement> previous;  // the previous visit's value with the same key
  std::optional<ValueChange> change;    // none without a previous value, and for blood pressure
  std::optional<SpokenSpan> span;       // none when the dictation does not say this value
};

struct SidePanelData {
  std::vector<ProgressSeries> series;
  std::optional<Visit> previous;  // the visit the open note is compared with
  std::vector<PanelValue> values;
};

// The values of the note as the panel shows them: for a draft, its values as its sections read
// now when they hold any, else the stored ones.
std::vector<Measurement> panelValues(const Visit& note);

// `visits`: the patient's visits (others are ignored). Drafts count only when they are `note`
// itself, whose copy in `visits`, if any, is replaced by `note`. Each value of the note that its
// transcript says (the same key and value, found in the cleaned-up dictation) gets its span.
SidePanelData notePanelData(const std::vector<Visit>& visits, const Visit& note);

// The trend of every value over the patient's visits that are not drafts.
SidePanelData patientPanelData(const std::vector<Visit>& visits);

// {series, previous: {id, visitNumber, date} | null,
//  values: [{measurement, previous, change, text, previousText, span}]}: `text` and
// `previousText` are the values as shown (valueText), previousText null without a previous
// value; `span` is {start, end, words} or null.
Json toJson(const SidePanelData& panel);

}  // namespace quillary
