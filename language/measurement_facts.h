#pragma once
// What is known about each kind of measurement, said once: its stored name, its label, which way
// is better, whether it is a vital sign, where a note puts it, how it is written by default and
// beside its label, and how large a change has to be to count.
//
//   using quillary::MeasurementKind;
//   const quillary::MeasurementFacts& ndi = quillary::measurementFacts(MeasurementKind::Ndi);
//   ndi.name;       // "ndi" (stored and exported)
//   ndi.label;      // "Neck Disability Index"
//   ndi.better;     // ImprovementDirection::Down: a lower score is better
//   ndi.vital;      // false
//   ndi.homeRole;   // "objective"
//   ndi.phrasing;   // "NDI {v}%"
//   ndi.unit;       // "%": stored with every NDI score
//   quillary::meaningfulChange(MeasurementKind::Rom, 60);  // 6: a tenth, at least 5
//   quillary::kindFromName("bp");                          // MeasurementKind::Bp

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quillary {

// The thirteen kinds, in display order (progress series list values in this order).
enum class MeasurementKind {
  Pain,      // "pain": pain score out of 10
  Rom,       // "rom": range of motion in degrees
  Strength,  // "strength": manual muscle grade out of 5
  Odi,       // "odi": Oswestry Disability Index
  Ndi,       // "ndi": Neck Disability Index
  Girth,     // "girth": limb circumference
  Distance,  // "distance": walking distance
  Bp,        // "bp": blood pressure
  Hr,        // "hr": heart rate
  Rr,        // "rr": respiratory rate
  Spo2,      // "spo2": oxygen saturation
  Temp,      // "temp": body temperature
  Weight,    // "weight": body weight
};

// Which way a value of a kind moves when the patient gets better.
enum class ImprovementDirection {
  Up,    // "up": more is better (motion, strength, distance)
  Down,  // "down": less is better (pain, disability scores, swelling)
  None,  // "none": neither; vital signs are shown but not judged
};

// How the value of a kind is written beside its label.
enum class ValueShape {
  Single,  // the value: "6"
  Graded,  // the grade as said when there is one ("4+"), else the value
  Pair,    // the value over the second value: "132/84"
};

struct MeasurementFacts {
  MeasurementKind value;  // the kind
  std::string_view name;
  // The label of a measurement of this kind that adds no region, side, motion or qualifier of
  // its own.
  std::string_view label;
  ImprovementDirection better;
  // The unit a value of this kind is stored with when its words give none of their own ("/10",
  // "deg", "mmHg"); empty for girth and walking distance, whose unit is always read with them.
  std::string_view unit;
  // Vital signs and weight are shown in every view but never judged as progress.
  bool vital;
  // The stored name of the section role a composed note puts the kind in, unless the
  // clinician's own notes put it elsewhere.
  std::string_view homeRole;
  // The built-in way of writing one ("{v}", "{v2}", "{label}", "{unit}" are filled in); empty
  // for the kinds written from their own learned pattern (range of motion, strength).
  std::string_view phrasing;
  ValueShape shape;
  // Written right after the value in place of the unit ("/10", "°", "%"); empty when the unit
  // is written instead.
  std::string_view scale;
  // Whether the measurement's own unit follows the value, after a space ("76 bpm").
  bool writesUnit;
  // The smallest change that counts as real: at least `changeAtLeast`, and when
  // `changeDivisor` is not 0 at least the baseline divided by it (10: a tenth). A division
  // rather than a product keeps "a tenth of 60" exactly 6.
  double changeAtLeast;
  double changeDivisor;
};

// Every kind in display order.
const std::array<MeasurementKind, 13>& allMeasurementKinds();
// The facts of a kind. Every kind has a row.
const MeasurementFacts& measurementFacts(MeasurementKind kind);

// The stored name of a kind: "pain", "rom", ... "weight".
std::string_view kindName(MeasurementKind kind);
// The kind with that stored name (exact, lower-case); none for anything else.
std::optional<MeasurementKind> kindFromName(std::string_view name);

// "up", "down", "none".
std::string_view directionName(ImprovementDirection direction);
std::optional<ImprovementDirection> directionFromName(std::string_view name);

// Which way is better for a kind.
ImprovementDirection improvementDirection(MeasurementKind kind);
// The smallest change of a value of this kind that counts as real, given |earlier value|.
double meaningfulChange(MeasurementKind kind, double baseline);

}  // namespace quillary
