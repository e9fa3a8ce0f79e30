/*
 * Keeps the facts of every measurement kind in one compile-time table and answers all lookups from
 * it. Rows are indexed by the kind's enum value, which a static check enforces, so
 * measurementFacts reads a row directly without searching. Name lookups go through NameTable for
 * both kinds and directions. meaningfulChange combines a row's floor and baseline divisor into a
 * threshold.
 */
#include "language/measurement_facts.h"

#include <algorithm>

#include "common/name_table.h"

namespace quillary {

namespace {

using K = MeasurementKind;
using D = ImprovementDirection;
using S = ValueShape;

// Row order must match the enum, because lookups index rows by the kind's integer value. Adding a
// kind means adding a row here and raising the count 13 here, in allMeasurementKinds and in the
// header.
constexpr NameTable<MeasurementKind, 13, MeasurementFacts> kFacts{{{
    // kind, name, label, better, stored unit, vital, home role, built-in phrasing,
    // shape, scale, writes unit, meaningful change (at least, baseline divisor)
    {K::Pain, "pain", "Pain", D::Down, "/10", false, "subjective", "Pain {v}/10", S::Single, "/10",
     false, 2, 0},
    {K::Rom, "rom", "Range of motion", D::Up, "deg", false, "objective", "", S::Single, "°", false,
     5, 10},
    {K::Strength, "strength", "Strength", D::Up, "/5", false, "objective", "", S::Graded, "/5",
     false, 0.3, 0},
    {K::Odi, "odi", "Oswestry (ODI)", D::Down, "%", false, "objective", "ODI {v}%", S::Single, "%",
     false, 10, 0},
    {K::Ndi, "ndi", "Neck Disability Index", D::Down, "%", false, "objective", "NDI {v}%",
     S::Single, "%", false, 7.5, 0},
    {K::Girth, "girth", "Girth", D::Down, "", false, "objective", "{label} {v} {unit}", S::Single,
     "", true, 1, 20},
    {K::Distance, "distance", "Walking distance", D::Up, "", false, "objective",
     "{label} {v} {unit}", S::Single, "", true, 50, 10},
    // The vital signs: a change counts at a twentieth of the value, and at least 1.
    {K::Bp, "bp", "Blood pressure", D::None, "mmHg", true, "vitals", "BP {v}/{v2} mmHg", S::Pair,
     "", false, 1, 20},
    {K::Hr, "hr", "Heart rate", D::None, "bpm", true, "vitals", "HR {v} bpm", S::Single, "", true,
     1, 20},
    {K::Rr, "rr", "Respiratory rate", D::None, "/min", true, "vitals", "RR {v}/min", S::Single, "",
     true, 1, 20},
    {K::Spo2, "spo2", "SpO2", D::None, "%", true, "vitals", "SpO2 {v}%", S::Single, "%", false, 1,
     20},
    {K::Temp, "temp", "Temperature", D::None, "°F", true, "vitals", "Temp {v} °F", S::Single, "",
     true, 1, 20},
    {K::Weight, "weight", "Weight", D::None, "lb", true, "vitals", "Weight {v} lb", S::Single, "",
     true, 1, 20},
}}};
static_assert(kFacts.distinct());

// Every kind has its row, in the order of the enum.
constexpr bool rowsFollowTheEnum() {
  for (std::size_t i = 0; i < kFacts.rows.size(); ++i) {
    // Fails the build if any row sits at a position other than its kind's enum value, which
    // measurementFacts depends on.
    if (static_cast<std::size_t>(kFacts.rows[i].value) != i) return false;
  }
  return true;
}
static_assert(rowsFollowTheEnum());

constexpr NameTable<ImprovementDirection, 3> kDirectionNames{{{
    {D::Up, "up"},
    {D::Down, "down"},
    {D::None, "none"},
}}};
static_assert(kDirectionNames.distinct());

}  // namespace

const std::array<MeasurementKind, 13>& allMeasurementKinds() {
  // The kinds in row order, built once at compile time. The check above makes this the same as
  // enum order.
  static constexpr std::array<MeasurementKind, 13> kKinds = kFacts.values();
  return kKinds;
}

const MeasurementFacts& measurementFacts(MeasurementKind kind) {
  // A value outside the enum (only reachable by a cast) reads as the first kind.
  const auto index = static_cast<std::size_t>(kind);
  return kFacts.rows[index < kFacts.rows.size() ? index : 0];
}

std::string_view kindName(MeasurementKind kind) {
  return kFacts.name(kind);
}

std::optional<MeasurementKind> kindFromName(std::string_view name) {
  return kFacts.fromName(name);
}

std::string_view directionName(ImprovementDirection direction) {
  return kDirectionNames.name(direction);
}

std::optional<ImprovementDirection> directionFromName(std::string_view name) {
  return kDirectionNames.fromName(name);
}

ImprovementDirection improvementDirection(MeasurementKind kind) {
  return measurementFacts(kind).better;
}

double meaningfulChange(MeasurementKind kind, double baseline) {
  const MeasurementFacts& facts = measurementFacts(kind);
  // A divisor of 0 means a fixed threshold whatever the baseline: Pain always needs a change of 2,
  // and Strength needs 0.3.
  if (facts.changeDivisor == 0) return facts.changeAtLeast;
  // Otherwise the result is the larger of the floor and the baseline's share. Girth at baseline 40
  // gives max(1, 40/20 = 2) = 2, while at baseline 10 it gives max(1, 0.5) = 1.
  return std::max(facts.changeAtLeast, baseline / facts.changeDivisor);
}

}  // namespace quillary
