#pragma once
// Measurements built by hand for tests, with the fields extraction would set for them.
//
//   using namespace quillary::measure;
//   Measurement a = pain(6);                                  // "Pain 6/10", qualifier "current"
//   Measurement b = rom("cervical", "rotation", "L", 55);     // 55 deg of left rotation
//   Measurement c = strength("grip", "R", "4+", 4.3);         // 4+/5, value 4.3
//   Measurement d = simple(MeasurementKind::Bp, 132, "mmHg", 84);
//   Measurement e = keyed(a);                                 // key "pain.current", label "Pain"
//   Measurement f = withRaw(a, "pain 6/10");
//
// The builders leave `key`, `label`, `raw` and the offsets empty; `keyed` fills in the key and
// label as extraction does once every pass has run.

#include <optional>
#include <string>
#include <utility>

#include "language/measurement.h"

namespace quillary::measure {

inline Measurement simple(MeasurementKind kind, double value, std::string unit,
                          std::optional<double> value2 = std::nullopt) {
  Measurement m;
  m.kind = kind;
  m.value = value;
  m.value2 = value2;
  m.unit = std::move(unit);
  return m;
}

inline Measurement pain(double score, std::optional<std::string> qualifier = "current") {
  Measurement m = simple(MeasurementKind::Pain, score, "/10");
  m.qualifier = std::move(qualifier);
  return m;
}

inline Measurement rom(std::optional<std::string> region, std::string motion,
                       std::optional<std::string> side, double degrees) {
  Measurement m = simple(MeasurementKind::Rom, degrees, "deg");
  m.region = std::move(region);
  m.motion = std::move(motion);
  m.side = std::move(side);
  return m;
}

inline Measurement strength(std::string muscle, std::optional<std::string> side,
                            std::optional<std::string> grade, double value) {
  Measurement m = simple(MeasurementKind::Strength, value, "/5");
  m.muscle = std::move(muscle);
  m.side = std::move(side);
  m.grade = std::move(grade);
  return m;
}

inline Measurement keyed(Measurement m) {
  m.key = measurementKey(m);
  m.label = measurementLabel(m);
  return m;
}

inline Measurement withRaw(Measurement m, std::string raw) {
  m.raw = std::move(raw);
  return m;
}

}  // namespace quillary::measure
