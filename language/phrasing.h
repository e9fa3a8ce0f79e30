#pragma once
// How a clinician writes clinical values, learned from their own notes, and the writing of any
// measurement in that way.
//
//   std::vector<quillary::PhrasingSample> samples{{noteText, roleAtOffset}};
//   quillary::PhrasingProfile profile = quillary::learnPhrasingProfile(samples);
//   for (const quillary::Measurement& m : quillary::extractMeasurements(sentence)) {
//     quillary::phraseMeasurement(m, profile);   // "C-rot (L): 55 deg", "Pain: 6/10", ...
//   }
//   quillary::Json stored = quillary::phrasingProfileToJson(profile);
//   auto back = quillary::phrasingProfileFromJson(stored);   // equal to profile
//
// Section roles ("objective", "vitals", ...) are carried as their stored names. Offsets handed
// to `roleAt` are byte offsets into the sample text, like a measurement's `start`. Every
// function here is pure and never fails: samples without values give the default profile.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/name_table.h"
#include "language/measurement.h"

namespace quillary {

// A map from text keys that remembers the order in which keys were first set, so a profile is
// stored, shown and exported in the order it was learned.
template <typename V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using value_type = Entry;
  using const_iterator = typename std::vector<Entry>::const_iterator;
  using iterator = const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) set(e.first, e.second);
  }

  const V* find(std::string_view key) const {
    for (const Entry& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  V* find(std::string_view key) {
    for (Entry& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // A new key goes to the end; an existing key keeps its place and takes the new value.
  V& set(std::string_view key, V value) {
    if (V* existing = find(key)) return *existing = std::move(value);
    entries_.emplace_back(std::string(key), std::move(value));
    return entries_.back().second;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

 private:
  std::vector<Entry> entries_;
};

// How a spinal region is named: "cervical" (Full), "C" (Letter), "Cx" (LetterX) or not at all.
enum class RegionForm { Full, Letter, LetterX, None };
inline constexpr NameTable<RegionForm, 4> kRegionFormNames{{{
    {RegionForm::Full, "full"},
    {RegionForm::Letter, "letter"},
    {RegionForm::LetterX, "letter-x"},
    {RegionForm::None, "none"},
}}};

// A motion written out ("rotation") or abbreviated ("rot").
enum class MotionForm { Full, Abbr };
inline constexpr NameTable<MotionForm, 2> kMotionFormNames{{{
    {MotionForm::Full, "full"},
    {MotionForm::Abbr, "abbr"},
}}};

// Where the side stands: just before the motion ("C left rot"), after it ("C-rot (L)") or before
// the region ("left C-rot").
enum class SidePosition { BeforeMotion, AfterMotion, BeforeRegion };
inline constexpr NameTable<SidePosition, 3> kSidePositionNames{{{
    {SidePosition::BeforeMotion, "before-motion"},
    {SidePosition::AfterMotion, "after-motion"},
    {SidePosition::BeforeRegion, "before-region"},
}}};

// How a side is written: "left", "L", "(L)" or "(left)".
enum class SideForm { Word, Letter, ParenLetter, ParenWord };
inline constexpr NameTable<SideForm, 4> kSideFormNames{{{
    {SideForm::Word, "word"},
    {SideForm::Letter, "letter"},
    {SideForm::ParenLetter, "paren-letter"},
    {SideForm::ParenWord, "paren-word"},
}}};

// The capitals of a value's name: the first letter raised, or all lower case.
enum class NameCaps { UpperFirst, Lower };
inline constexpr NameTable<NameCaps, 2> kNameCapsNames{{{
    {NameCaps::UpperFirst, "upper-first"},
    {NameCaps::Lower, "lower"},
}}};

// How a section's values are set: several on one line, or one a line.
enum class MeasureLayout { Inline, List };
inline constexpr NameTable<MeasureLayout, 2> kMeasureLayoutNames{{{
    {MeasureLayout::Inline, "inline"},
    {MeasureLayout::List, "list"},
}}};

// How a range of motion is written.
struct RomPhrasing {
  RegionForm regionForm = RegionForm::Full;
  std::string joiner = " ";  // between a region letter and the motion: "-", "/", " ", ""
  MotionForm motionForm = MotionForm::Full;
  OrderedMap<std::string> motionAbbr;  // canonical motion -> the clinician's abbreviation
  SidePosition sidePos = SidePosition::BeforeMotion;
  SideForm sideForm = SideForm::Word;
  std::string sep = " ";   // " ", ": " or " = " before the value
  std::string unit = "°";  // "°", " °", " deg", " degrees" or ""
  NameCaps caps = NameCaps::UpperFirst;
  // "region.motion" -> the normal the clinic writes a value over ("lumbar.flexion" -> "90" for
  // 'Lumbar flexion 60/90'); only motions the samples wrote that way.
  OrderedMap<std::string> normals;

  friend bool operator==(const RomPhrasing&, const RomPhrasing&) = default;
};

// How a strength grade is written: a pattern with the placeholders {grade}, {S}, {Side},
// {side}, {Muscle} and {muscle}.
struct StrengthPhrasing {
  std::string pattern = "{Side} {muscle} {grade}/5";

  friend bool operator==(const StrengthPhrasing&, const StrengthPhrasing&) = default;
};

struct PhrasingProfile {
  RomPhrasing rom;
  // Kind name (or "painq" for pain with a qualifier other than "current") -> exemplar with the
  // placeholders {v}, {v2}, {label}, {unit} and {q}.
  OrderedMap<std::string> exemplar;
  StrengthPhrasing strength;
  OrderedMap<std::string> home;        // kind name -> section role where such values stand
  OrderedMap<MeasureLayout> layout;    // section role -> how its values are set
  OrderedMap<std::string> inlineJoin;  // section role -> ", ", "; ", " | " or " / "
  // Kind name -> what the profile was learned from: sample texts for "rom" (up to 4) and
  // "strength" (up to 3), exemplars for the other kinds (up to 3).
  OrderedMap<std::vector<std::string>> evidence;

  friend bool operator==(const PhrasingProfile&, const PhrasingProfile&) = default;
};

// One sample note: its text (lines joined with "\n") and the section role of the section that
// contains a byte offset, none before the first section. An empty `roleAt` knows no roles.
struct PhrasingSample {
  std::string text;
  std::function<std::optional<std::string>(std::size_t offset)> roleAt;
};

// A fresh copy of the default profile, with the eleven built-in exemplars.
PhrasingProfile defaultPhrasingProfile();

// A value learned without a side still writes one: in the way most of the samples' values
// write sides, or, when none does, in `plainSideForm` (Letter or Word, as the clinic's prose
// writes sides) before the name.
PhrasingProfile learnPhrasingProfile(const std::vector<PhrasingSample>& samples,
                                     SideForm plainSideForm = SideForm::Word);

// The measurement written in the profile's way ("Worst pain 8/10", "C-rot (L): 55 deg").
std::string phraseMeasurement(const Measurement& measurement, const PhrasingProfile& profile);

// The exemplar a sample value teaches ("Pain: 4/10" -> "Pain: {v}/10"); for kinds other than
// range of motion and strength.
std::string exemplarFrom(const Measurement& measurement);

// The strength pattern a sample grade teaches ("Grip (L): 4+/5" -> "{Muscle} ({S}): {grade}/5").
std::string strengthPatternFrom(std::string_view raw);

// The range-of-motion phrasing most of the sample texts follow.
RomPhrasing learnRomPhrasing(const std::vector<std::string>& raws);

std::string writeRom(const Measurement& measurement, const RomPhrasing& phrasing);
std::string writeStrength(const Measurement& measurement, std::string_view pattern);

// The side ("L", "R" or "B") in a side form: "L", "(L)", "(left)" or "left"; empty without one.
std::string sideText(const std::optional<std::string>& side, SideForm sideForm);

// The stored form: fields rom, exemplar, strength, home, layout, inlineJoin, evidence, each map
// in its own order; rom.normals only when the clinic writes values over their normals.
Json phrasingProfileToJson(const PhrasingProfile& profile);
// Reads a stored profile; missing fields take their defaults (missing maps are empty). None
// when the value is not an object or a field has the wrong type. A name outside its set reads
// as the field's default (a region form as "full", the caps as "upper-first"); a layout
// other than "inline" reads as "list".
// phrasingProfileFromJson(phrasingProfileToJson(p)) == p for every p.
std::optional<PhrasingProfile> phrasingProfileFromJson(const Json& json);

}  // namespace quillary
