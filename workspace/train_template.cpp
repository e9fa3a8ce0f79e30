/*
 * Trains a note template from parsed notes and stores it under one fixed id, along with each
 * note's name and text, replacing any earlier record. currentTemplate reads that record back, or
 * falls back to the default template with `learned` false when none was stored. phrasingPreview
 * phrases a fixed list of five measurements in the measure style of whichever template
 * currentTemplate returns, so its output changes as soon as trainTemplate has run.
 */
#include "workspace/train_template.h"

#include "format/learn_template.h"
#include "format/read_note.h"
#include "language/measurement.h"
#include "language/phrasing.h"
#include "records/record_types.h"
#include "records/template_record.h"

namespace quillary {
namespace {

// Fills the fields every preview measurement has; the callers set the region, motion, side,
// qualifier, second value, muscle, and grade themselves.
Measurement previewMeasurement(MeasurementKind kind, const char* key, const char* label,
                               double value, const char* unit) {
  Measurement m;
  m.kind = kind;
  m.key = key;
  m.label = label;
  m.value = value;
  m.unit = unit;
  return m;
}

const std::vector<Measurement>& previewMeasurements() {
  // A function-local static built once, on first call, by an immediately invoked lambda; C++ makes
  // that initialization thread-safe, and the reference returned stays valid for the life of the
  // program.
  static const std::vector<Measurement> measurements = [] {
    Measurement flexion = previewMeasurement(MeasurementKind::Rom, "rom.cervical.flexion",
                                             "Cervical flexion", 40, "deg");
    flexion.region = "cervical";
    flexion.motion = "flexion";
    Measurement rotation = previewMeasurement(MeasurementKind::Rom, "rom.cervical.rotation.L",
                                              "Cervical left rotation", 60, "deg");
    rotation.region = "cervical";
    rotation.motion = "rotation";
    rotation.side = "L";
    Measurement pain = previewMeasurement(MeasurementKind::Pain, "pain.current", "Pain", 6, "/10");
    pain.qualifier = "current";
    Measurement bp = previewMeasurement(MeasurementKind::Bp, "bp", "Blood pressure", 128, "mmHg");
    // Systolic 128 in `value` and 82 in `value2` make the pressure pair.
    bp.value2 = 82;
    Measurement grip = previewMeasurement(MeasurementKind::Strength, "strength.grip.R",
                                          "Right grip strength", 4.3, "/5");
    grip.muscle = "grip";
    grip.side = "R";
    // Both a numeric value and a grade string are set; which of them the phrasing uses is left to
    // phraseMeasurement.
    grip.grade = "4+";
    return std::vector<Measurement>{flexion, rotation, pain, bp, grip};
  }();
  return measurements;
}

}  // namespace

NoteTemplate trainTemplate(const WorkspaceDb& db, const std::vector<ParsedNote>& notes) {
  TemplateRecord record;
  record.id = kCurrentTemplateId;
  record.noteTemplate = learnTemplate(notes);
  for (const ParsedNote& note : notes)
    record.samples.push_back({note.name, linesToText(note.lines)});
  // A put under the same fixed id replaces the earlier record whole, samples included.
  db.put(kTemplatesStore, record.toJson());
  return record.noteTemplate;
}

CurrentTemplate currentTemplate(const WorkspaceDb& db) {
  if (auto stored = db.get(kTemplatesStore, kCurrentTemplateId)) {
    return {TemplateRecord::fromJson(*stored).noteTemplate, true};
  }
  return {defaultTemplate(), false};
}

std::vector<std::string> phrasingPreview(const WorkspaceDb& db) {
  const PhrasingProfile profile = currentTemplate(db).noteTemplate.measureStyle;
  std::vector<std::string> chips;
  // The chips follow previewMeasurements' order, so the screen always shows the same five shapes
  // in the same order.
  for (const Measurement& m : previewMeasurements()) chips.push_back(phraseMeasurement(m, profile));
  return chips;
}

}  // namespace quillary
