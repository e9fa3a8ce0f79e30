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

#include <optional>
#include <vector>

#include "common/json.h"
#include "continuity/progress.h"
#include "language/measurement.h"
#include "records/visit.h"

namespace quillary {

struct PanelValue {
  Measurement measurement;              // this visit's value
  std::optional<Measurement> previous;  // the previous visit's value with the same key
  std::optional<ValueChange> change;    // none without a previous value, and for blood pressure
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
// itself, whose copy in `visits`, if any, is replaced by `note`.
SidePanelData notePanelData(const std::vector<Visit>& visits, const Visit& note);

// The trend of every value over the patient's visits that are not drafts.
SidePanelData patientPanelData(const std::vector<Visit>& visits);

// {series, previous: {id, visitNumber, date} | null,
//  values: [{measurement, previous, change, text, previousText}]}: `text` and `previousText`
// are the values as shown (valueText), previousText null without a previous value.
Json toJson(const SidePanelData& panel);

}  // namespace quillary
