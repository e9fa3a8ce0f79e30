#pragma once
// One clinical value found in text, and what every consumer needs to know about it.
//
//   for (const quillary::Measurement& m : quillary::extractMeasurements("BP 118/76 mmHg")) {
//     m.key;                           // "bp"
//     m.label;                         // "Blood pressure"
//     quillary::valueText(m);          // "118/76"
//     quillary::Json j = quillary::measurementToJson(m);
//     auto back = quillary::measurementFromJson(j);   // equal to m
//   }
//
// Offsets (`start`, `end`) are BYTE offsets into the UTF-8 text that was searched, end
// exclusive; they always fall on code point boundaries, so `text.substr(start, end - start)` is
// the matched text (`raw`, except where a pass trims it).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "language/measurement_facts.h"

namespace quillary {

struct Measurement {
  MeasurementKind kind = MeasurementKind::Pain;
  // Identity of the measured thing across visits ("rom.cervical.rotation.L"). Set by the
  // extractor after all passes; empty means absent.
  std::string key;
  // Human label ("Cervical Left Rotation"). Set with `key`; empty means absent.
  std::string label;
  // For a strength grade the grade number plus 0.3 for "+" or minus 0.3 for "-".
  double value = 0;
  // Blood pressure: the diastolic pressure. Range of motion: the normal the value was written
  // over ('flexion 60/90' is 60 of a normal 90), when it was.
  std::optional<double> value2;
  std::string unit;
  // Pain: "current", "worst", "best", "average", "at rest", "with activity";
  // distance: "6-minute walk" or "walking distance".
  std::optional<std::string> qualifier;
  // Range of motion: canonical region or "unspecified"; girth: the limb word.
  std::optional<std::string> region;
  std::optional<std::string> motion;  // range of motion: canonical motion
  std::optional<std::string> muscle;  // strength: canonical muscle
  std::optional<std::string> side;    // "L", "R" or "B"
  std::optional<std::string> grade;   // strength: "4+", "5", "3-"
  std::string raw;                    // the matched text
  std::size_t start = 0;              // byte offset of the match, see above
  std::size_t end = 0;                // byte offset just past the match

  bool operator==(const Measurement&) const = default;
};

// The record as stored and exported: fields in the order kind, key, label, value, value2, unit,
// qualifier, region, motion, muscle, side, grade, raw, start, end; absent fields (and an empty
// key or label) are left out. Whole numbers are written without a fraction ("6", not "6.0").
Json measurementToJson(const Measurement& measurement);
// Reads a stored measurement; none when the object lacks a known kind or a field has the wrong
// type. measurementFromJson(measurementToJson(m)) == m for every m.
std::optional<Measurement> measurementFromJson(const Json& json);

// Present values of kind, region, motion, muscle, qualifier and side joined with "."; a
// temperature in Celsius is "temp.celsius", apart from the Fahrenheit "temp".
std::string measurementKey(const Measurement& measurement);
// The key of the series a stored measurement belongs to: its `key`, or measurementKey when the
// key is empty or is the shared "temp" of a Celsius reading stored before Celsius had its own.
std::string seriesKey(const Measurement& measurement);
// The human label: the kind's label with what the measurement adds ("Pain (worst)", "Cervical
// Left Rotation", "Right Grip Strength", "Blood pressure", ...); "Temperature (°C)" for a
// temperature in Celsius.
std::string measurementLabel(const Measurement& measurement);
// The value as shown beside the label: "6/10", "55°", "4+/5", "32%", "40 cm", "132/84", ...
std::string valueText(const Measurement& measurement);
// True when some measurement in the list starts before `end` and ends after `start` (spans that
// merely touch do not overlap).
bool spansOverlap(const std::vector<Measurement>& measurements, std::size_t start, std::size_t end);

}  // namespace quillary
