/*
 * Turns measurements into JSON records and back, and derives the strings used to group and show
 * them: the series key, the label and the value text. `measurementToJson` writes optional fields
 * only when they hold something, and writes whole numbers as integers. `measurementFromJson` gives
 * nothing when the kind name is unknown or when reading any field throws `FieldError`.
 * `measurementKey` and `seriesKey` decide which series a reading joins, with Celsius temperatures
 * kept apart. Labels and value text take the kind's label, shape, scale and unit rule from
 * `measurementFacts`.
 */
#include "language/measurement.h"

#include <cmath>
#include <cstdint>

#include "common/json_read.h"
#include "common/numbers.h"

namespace quillary {

namespace {

// Only the codes "L", "R" and "B" are mapped; any other code, or no side, gives an empty view,
// which `joinPresent` then skips.
std::string_view sideWord(const std::optional<std::string>& side) {
  if (!side) return {};
  if (*side == "L") return "left";
  if (*side == "R") return "right";
  if (*side == "B") return "bilateral";
  return {};
}

// Upper-cases every lower-case ASCII letter that starts the text or follows a character other
// than a letter, digit or underscore ("6-minute walk" -> "6-Minute Walk").
std::string titleCase(std::string_view text) {
  std::string out(text);
  bool atWordStart = true;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool wordChar =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    // Bytes at or above 0x80 count as non-word characters, so a letter right after "°" is
    // capitalised too.
    if (atWordStart && u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    atWordStart = !wordChar;
  }
  return out;
}

// Joins the non-empty parts with single spaces.
std::string joinPresent(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::string_view orEmpty(const std::optional<std::string>& field) {
  return field ? std::string_view(*field) : std::string_view();
}

// Whole numbers are written as integers so that a stored record reads the same as one written by
// any other JSON writer ("6", not "6.0").
Json numberJson(double value) {
  // The bound is 2^53; below it the cast to int64 is exact, so 6.0 becomes 6, while 6.5, NaN and
  // infinity stay doubles.
  if (std::isfinite(value) && value == std::floor(value) &&
      std::fabs(value) < 9.007199254740992e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

}  // namespace

Json measurementToJson(const Measurement& m) {
  Json j = Json::object();
  j["kind"] = std::string(kindName(m.kind));
  // An empty key or label is left out, and `measurementFromJson` reads the missing field back as
  // "" through its default.
  if (!m.key.empty()) j["key"] = m.key;
  if (!m.label.empty()) j["label"] = m.label;
  j["value"] = numberJson(m.value);
  if (m.value2) j["value2"] = numberJson(*m.value2);
  j["unit"] = m.unit;
  if (m.qualifier) j["qualifier"] = *m.qualifier;
  if (m.region) j["region"] = *m.region;
  if (m.motion) j["motion"] = *m.motion;
  if (m.muscle) j["muscle"] = *m.muscle;
  if (m.side) j["side"] = *m.side;
  if (m.grade) j["grade"] = *m.grade;
  j["raw"] = m.raw;
  j["start"] = static_cast<std::uint64_t>(m.start);
  j["end"] = static_cast<std::uint64_t>(m.end);
  return j;
}

std::optional<Measurement> measurementFromJson(const Json& json) {
  const std::optional<std::string> kindText = json::readOptionalString(json, "kind");
  const std::optional<MeasurementKind> kind = kindText ? kindFromName(*kindText) : std::nullopt;
  if (!kind) return std::nullopt;
  // The kind is checked before the try, so a `FieldError` from any read below yields nullopt
  // instead of a partly filled measurement.
  try {
    Measurement m;
    m.kind = *kind;
    m.key = json::optionalString(json, "key", "");
    m.label = json::optionalString(json, "label", "");
    m.value = json::requireNumber(json, "value");
    m.value2 = json::optionalNumber(json, "value2");
    m.unit = json::optionalString(json, "unit", "");
    m.qualifier = json::optionalString(json, "qualifier");
    m.region = json::optionalString(json, "region");
    m.motion = json::optionalString(json, "motion");
    m.muscle = json::optionalString(json, "muscle");
    m.side = json::optionalString(json, "side");
    m.grade = json::optionalString(json, "grade");
    m.raw = json::optionalString(json, "raw", "");
    // A missing start or end reads as 0.
    m.start = json::optionalWholeNumber(json, "start").value_or(0);
    m.end = json::optionalWholeNumber(json, "end").value_or(0);
    return m;
  } catch (const json::FieldError&) {
    return std::nullopt;
  }
}

namespace {

// A temperature taken in Celsius: kept apart from the Fahrenheit readings, so that a patient's
// series never mixes the two scales.
bool isCelsius(const Measurement& m) {
  return m.kind == MeasurementKind::Temp && m.unit == "°C";
}

}  // namespace

std::string measurementKey(const Measurement& m) {
  // Every Celsius temperature shares this one key, whatever region, side or qualifier it carries.
  if (isCelsius(m)) return "temp.celsius";
  std::string key(kindName(m.kind));
  // The parts are joined in this fixed order, skipping absent or empty ones: region "knee", motion
  // "flexion" and side "L" give the kind's name followed by ".knee.flexion.L".
  for (const std::optional<std::string>* part :
       {&m.region, &m.motion, &m.muscle, &m.qualifier, &m.side}) {
    if (*part && !(*part)->empty()) {
      key += '.';
      key += **part;
    }
  }
  return key;
}

std::string seriesKey(const Measurement& m) {
  // A Celsius reading stored while it still shared the Fahrenheit key joins its own series.
  if (m.key.empty() || (isCelsius(m) && m.key == kindName(m.kind))) return measurementKey(m);
  return m.key;
}

std::string measurementLabel(const Measurement& m) {
  const MeasurementFacts& facts = measurementFacts(m.kind);
  // Kinds whose label is made of what the measurement adds; without any of it, the kind's label.
  std::string own;
  switch (m.kind) {
    case MeasurementKind::Pain:
      // An empty qualifier, or the qualifier "current", falls through to the kind's plain label.
      if (m.qualifier && !m.qualifier->empty() && *m.qualifier != "current") {
        own = std::string(facts.label) + " (" + *m.qualifier + ")";
      }
      break;
    case MeasurementKind::Rom:
      // Region "cervical", side "L" and motion "rotation" give "Cervical Left Rotation"; with all
      // three empty, the kind's label is used.
      own = titleCase(joinPresent({orEmpty(m.region), sideWord(m.side), orEmpty(m.motion)}));
      break;
    case MeasurementKind::Strength:
      own = titleCase(joinPresent({sideWord(m.side), orEmpty(m.muscle), "strength"}));
      break;
    case MeasurementKind::Girth:
      own = titleCase(joinPresent({sideWord(m.side), orEmpty(m.region), "girth"}));
      break;
    case MeasurementKind::Distance:
      own = titleCase(orEmpty(m.qualifier));
      break;
    case MeasurementKind::Temp:
      // Only a Celsius reading names its unit in the label, e.g. the kind's label followed by "
      // (°C)", so the two scales read apart.
      if (isCelsius(m)) own = std::string(facts.label) + " (" + m.unit + ")";
      break;
    default:
      break;
  }
  return own.empty() ? std::string(facts.label) : own;
}

std::string valueText(const Measurement& m) {
  const MeasurementFacts& facts = measurementFacts(m.kind);
  // A graded kind with a non-empty grade shows the grade text in place of the number; a pair kind
  // then adds "/" and the second value, followed by the scale, then the unit after a space when
  // the kind writes one.
  std::string text = facts.shape == ValueShape::Graded && m.grade && !m.grade->empty()
                         ? *m.grade
                         : formatNumber(m.value);
  if (facts.shape == ValueShape::Pair && m.value2) text += "/" + formatNumber(*m.value2);
  text += facts.scale;
  if (facts.writesUnit && !m.unit.empty()) text += " " + m.unit;
  return text;
}

bool spansOverlap(const std::vector<Measurement>& measurements, std::size_t start,
                  std::size_t end) {
  for (const Measurement& m : measurements) {
    // Spans are half-open, so [0,5) and [5,9) touch without overlapping.
    if (m.start < end && m.end > start) return true;
  }
  return false;
}

}  // namespace quillary
