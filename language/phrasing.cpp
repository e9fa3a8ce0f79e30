/*
 * Learns how a clinic writes its measurements from sample notes and writes new measurements the
 * same way. learnPhrasingProfile extracts every measurement from each sample and gathers votes.
 * Range-of-motion texts go through readRomText and learnRomPhrasing, strength texts through
 * strengthPatternFrom and withSide, and other kinds through exemplarFrom templates; the most
 * common vote wins in each case. The line scan adds votes for each role's home, layout and inline
 * separator. phraseMeasurement then turns a profile back into text with writeRom, writeStrength or
 * a template whose {v}, {v2}, {label}, {unit} and {q} placeholders are filled.
 * phrasingProfileToJson and phrasingProfileFromJson store and restore the profile by the names in
 * the name tables.
 */
#include "language/phrasing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <string>
#include <system_error>
#include <type_traits>

#include "common/json_read.h"
#include "common/numbers.h"
#include "common/pattern.h"
#include "common/text.h"
#include "language/extract.h"
#include "language/text_utils.h"
#include "language/vocabulary.h"

namespace quillary {
namespace {

// Each name table must give distinct names, because phrasingProfileFromJson turns stored names
// back into values with fromName, and a shared name would be ambiguous.
static_assert(kRegionFormNames.distinct() && kMotionFormNames.distinct() &&
              kSidePositionNames.distinct() && kSideFormNames.distinct() &&
              kNameCapsNames.distinct() && kMeasureLayoutNames.distinct());

// At most this many distinct range-of-motion sample texts are kept as evidence.
constexpr std::size_t kRomEvidence = 4;
// At most this many distinct sample texts are kept as evidence for strength and for each other
// kind.
constexpr std::size_t kOtherEvidence = 3;
// A line whose single value leaves fewer characters than this is a list item.
constexpr std::size_t kListRemainder = 12;

// ---- small text helpers -------------------------------------------------------------------

// Every whitespace run becomes one space.
std::string collapseWhitespace(std::string_view text) {
  // Compiled once, on first use, and reused by every later call.
  static const Pattern p(R"(\s+)");
  return p.replaceAll(text, " ");
}

// Every run of two or more whitespace characters becomes one space.
std::string collapseWhitespaceRuns(std::string_view text) {
  static const Pattern p(R"(\s{2,})");
  return p.replaceAll(text, " ");
}

// Replaces the first occurrence of `what`, if any.
void replaceFirstText(std::string& text, std::string_view what, std::string_view with) {
  // Only the first match is replaced, so a template fills each placeholder once; a second copy of
  // the same placeholder stays in the text.
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

// ASCII only: any other byte, including digits, punctuation and UTF-8 bytes, is returned
// unchanged.
char asciiUpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char asciiLowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Maps the side codes to words; any other code gives empty text, which makes sideText and
// writeStrength write no side.
std::string sideWord(std::string_view side) {
  if (side == "L") return "left";
  if (side == "R") return "right";
  if (side == "B") return "bilateral";
  return "";
}

// The letter a spinal region is written with; empty for every other region.
std::string_view regionLetter(std::string_view region) {
  if (region == "cervical") return "C";
  if (region == "thoracic") return "T";
  if (region == "lumbar") return "L";
  return "";
}

// The fallback abbreviation writeRom uses when the profile has learned none of its own for the
// motion; a motion outside the table gets none.
std::optional<std::string_view> standardMotionAbbreviation(std::string_view motion) {
  static const std::map<std::string_view, std::string_view> table{
      {"flexion", "flex"},         {"extension", "ext"},
      {"rotation", "rot"},         {"lateral flexion", "lat flex"},
      {"abduction", "abd"},        {"adduction", "add"},
      {"internal rotation", "IR"}, {"external rotation", "ER"},
      {"dorsiflexion", "DF"},      {"plantarflexion", "PF"}};
  const auto it = table.find(motion);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Pain with a qualifier such as "worst" uses the separate "painq" exemplar. A "current" qualifier,
// or none, is treated as plain pain.
bool isQualifiedPain(const Measurement& m) {
  return m.kind == MeasurementKind::Pain && m.qualifier && *m.qualifier != "current";
}

// The whole text must parse as a number: "12a" and an empty text give none. The caller compares
// the result numerically, so "4.0" matches a value of 4.
std::optional<double> parseNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A weight is written in the unit it was said in: an exemplar learned from (or built for) one
// unit must not put the other unit's name beside the number.
std::string matchWeightUnit(std::string text, std::string_view unit) {
  // Only the first unit word is swapped. For example, "Weight {v} lbs" written for a "kg" value
  // becomes "Weight {v} kg". Any other unit leaves the text as it is.
  static const Pattern pounds(R"(\b(?:lbs?|pounds?)\b)", Pattern::kCaseless);
  static const Pattern kilograms(R"(\b(?:kgs?|kilograms?)\b)", Pattern::kCaseless);
  if (unit == "kg") return pounds.replaceFirst(text, "kg");
  if (unit == "lb") return kilograms.replaceFirst(text, "lb");
  return text;
}

// A temperature is written in the scale it was taken in: an exemplar learned from (or built for)
// one scale must not put the other scale's sign beside the number.
std::string matchTemperatureScale(std::string text, std::string_view unit) {
  // For a "°C" value, the first Fahrenheit sign becomes "°C", and the reverse for "°F"; any other
  // unit leaves the text unchanged.
  static const Pattern fahrenheit(R"([°º]\s*F\b|\bdegrees\s+F(?:ahrenheit)?\b|\bF\b)");
  static const Pattern celsius(R"([°º]\s*C\b|\bdegrees\s+C(?:elsius)?\b|\bC\b)");
  if (unit == "°C") return fahrenheit.replaceFirst(text, "°C");
  if (unit == "°F") return celsius.replaceFirst(text, "°F");
  return text;
}

// ---- range-of-motion reading ---------------------------------------------------------------

const Pattern& motionPattern() {
  // Group 1 holds the motion as written. The pattern is shared by readRomText and readSide.
  static const Pattern p("\\b(" + std::string(kMotionWords) + ")\\b", Pattern::kCaseless);
  return p;
}

// The form of a side as a value's text writes it: "(L)", "(left)", "L" or "left".
SideForm sideFormOf(std::string_view text) {
  // Only upper-case "L" or "R" count as letters: "(l)" is read as a parenthesised word and "l" as
  // a word.
  if (text == "(L)" || text == "(R)") return SideForm::ParenLetter;
  if (!text.empty() && text.front() == '(') return SideForm::ParenWord;
  if (text == "L" || text == "R") return SideForm::Letter;
  return SideForm::Word;
}

// The phrasing read from one range-of-motion text, plus whether the text names a side at all;
// learnRomPhrasing votes on the side fields only among readings where this is set.
struct RomReading {
  RomPhrasing phrasing;
  bool mentionsSide = false;
};

// Reads one sample's motion, region, unit, separator, side and capitals into a RomPhrasing. For
// "Cx-flex: 60°", "flex" is an abbreviation, "Cx" a LetterX region with joiner "-", the separator
// is ": " and the unit "°".
RomReading readRomText(std::string_view raw) {
  static const Pattern regionAtEnd(
      R"(\b(cervical|thoracic|lumbar|shoulder|knee|hip|elbow|wrist|ankle|C|T|L|Cx|Tx|Lx)\b([-/ ]?)\s*$)",
      Pattern::kCaseless);
  static const Pattern regionAtStart(
      R"(^(cervical|thoracic|lumbar|shoulder|knee|hip|elbow|wrist|ankle|C|T|L|Cx|Tx|Lx)([-/ ]?))",
      Pattern::kCaseless);
  // The value, over its normal when written so ('60/90 deg'), and its unit.
  static const Pattern numberAtEnd(R"((\d{1,3})(?:\s*\/\s*\d{1,3})?\s*(°|deg(?:rees)?)?\s*$)",
                                   Pattern::kCaseless);
  static const Pattern spaceBeforeDegree(R"(\s°)");
  static const Pattern separatorAtEnd(R"((\s*[:=]\s*|\s+)$)");
  static const Pattern sidePattern(R"(\(([LR]|left|right)\)|\b(left|right|L|R)\b)",
                                   Pattern::kCaseless);
  static const Pattern mentionsSide(R"(\b(left|right|L|R)\b|\([LR]\))", Pattern::kCaseless);

  RomReading reading;
  RomPhrasing& r = reading.phrasing;
  // Clears any default abbreviations, so that a reading carries only the abbreviation its own text
  // uses.
  r.motionAbbr = {};

  // Motion.
  const auto motion = motionPattern().search(raw);
  // Without a motion, the whole text counts as the part before the motion when the region is
  // looked for.
  const std::size_t motionStart = motion ? motion->start() : raw.size();
  r.motionForm = MotionForm::Full;
  if (motion) {
    const std::string written = motion->str(1);
    const auto canonical = canonicalMotion(written);
    // A motion is an abbreviation only when its lower-cased text differs from the canonical name:
    // "flex" records flexion→"flex", while "Flexion" stays Full.
    if (canonical && asciiLower(written) != *canonical) {
      r.motionForm = MotionForm::Abbr;
      r.motionAbbr.set(*canonical, written);
    }
  }

  // Region, in the text before the motion: at its end first, then at its start.
  const std::string_view beforeMotion = raw.substr(0, motionStart);
  // The end is tried first, so in "L cervical rot" the region nearest the motion wins.
  auto region = regionAtEnd.search(beforeMotion);
  if (!region) region = regionAtStart.search(beforeMotion);
  std::string regionText;
  if (region) {
    regionText = region->str(1);
    // One character, such as "C", gives Letter; "Cx" or "CX" gives LetterX; a word such as
    // "cervical" or "knee" gives Full.
    if (regionText.size() == 1) {
      r.regionForm = RegionForm::Letter;
    } else if (regionText.size() == 2 && (regionText[1] == 'x' || regionText[1] == 'X')) {
      r.regionForm = RegionForm::LetterX;
    } else {
      r.regionForm = RegionForm::Full;
    }
    // The '-', '/' or space right after the region, or empty; writeRom puts it between a letter
    // region and the motion.
    r.joiner = region->str(2);
  } else {
    r.regionForm = RegionForm::None;
  }

  // Unit, after the final number.
  const auto number = numberAtEnd.search(raw);
  r.unit = "";
  if (number && number->has(2)) {
    const std::string unitText = number->str(2);
    if (unitText == "°") {
      // A space before any "°" in the text makes the unit " °".
      r.unit = spaceBeforeDegree.test(raw) ? " °" : "°";
    } else {
      // Word units keep a leading space and are lower-cased: "60 Degrees" gives " degrees".
      r.unit = " " + asciiLower(unitText);
    }
  }

  // Separator between the name and the number.
  const std::string_view beforeNumber = number ? raw.substr(0, number->start()) : raw;
  // The default is a single space. A colon wins over an equals sign when the gap holds both.
  r.sep = " ";
  if (const auto sep = separatorAtEnd.search(beforeNumber)) {
    const std::string_view s = sep->group();
    if (s.find(':') != std::string_view::npos) {
      r.sep = ": ";
    } else if (s.find('=') != std::string_view::npos) {
      r.sep = " = ";
    }
  }

  // Side.
  if (const auto side = sidePattern.search(raw)) {
    r.sideForm = sideFormOf(side->group());
    // A side written after the start of the motion follows it. Otherwise the side's place is
    // judged against where the region text sits.
    if (motion && side->start() > motion->start()) {
      r.sidePos = SidePosition::AfterMotion;
    } else if (region) {
      std::size_t regionAt = beforeMotion.find(regionText);
      // When the region text cannot be found, the position 0 is used, so no side can come before
      // it and the side is read as before the motion.
      if (regionAt == std::string_view::npos) regionAt = 0;
      r.sidePos =
          side->start() < regionAt ? SidePosition::BeforeRegion : SidePosition::BeforeMotion;
    } else {
      r.sidePos = SidePosition::BeforeMotion;
    }
  }
  // When no side matches, sidePos and sideForm keep their defaults; this flag keeps those readings
  // out of the side votes.
  reading.mentionsSide = mentionsSide.test(raw);

  // Capitals: digits and punctuation count as upper-case.
  const std::string_view trimmedText = trimSpace(raw);
  // asciiUpperChar leaves non-letters unchanged, so a text starting with a digit or bracket counts
  // as UpperFirst, and so does an empty text.
  r.caps = (trimmedText.empty() || trimmedText[0] == asciiUpperChar(trimmedText[0]))
               ? NameCaps::UpperFirst
               : NameCaps::Lower;
  return reading;
}

// The most common value of one field over the readings.
template <typename T, typename Field>
T commonField(const std::vector<const RomReading*>& readings, Field field, T fallback) {
  // Gathers one field from every reading. With no readings, mostCommonValue yields none and the
  // fallback is returned.
  std::vector<T> values;
  values.reserve(readings.size());
  for (const RomReading* reading : readings) values.push_back(field(reading->phrasing));
  return mostCommonValue(values).value_or(std::move(fallback));
}

// ---- profile learning ----------------------------------------------------------------------

// How one sample value writes its side: the side form, and whether the side follows the name of
// what was measured (the motion, the muscle). Unknown when the text names neither.
struct SideReading {
  // The form defaults to Word. `after` stays empty when neither a motion nor a muscle name is
  // found.
  SideForm form = SideForm::Word;
  std::optional<bool> after;
};

// The side as a value's text writes it, for a value that has a side; none when the text does
// not show it.
std::optional<SideReading> readSide(const Measurement& m) {
  static const Pattern sidePattern(R"(\(([LR]|left|right)\)|\b(left|right|L|R)\b)",
                                   Pattern::kCaseless);
  static const Pattern musclePattern("\\b(" + std::string(kMuscleWords) + ")\\b",
                                     Pattern::kCaseless);
  // A value with no side, or a bilateral one, gives no reading, so it casts no vote on the
  // clinic's side habit.
  if (!m.side || *m.side == "B") return std::nullopt;
  const std::string_view raw = m.raw;
  const auto side = sidePattern.search(raw);
  if (!side) return std::nullopt;
  SideReading reading;
  reading.form = sideFormOf(side->group());
  // The side is placed against the motion for range of motion, and against a muscle word for every
  // other kind.
  const auto name =
      m.kind == MeasurementKind::Rom ? motionPattern().search(raw) : musclePattern.search(raw);
  if (name) reading.after = side->start() > name->start();
  return reading;
}

// The clinic's way of writing sides: the form, and whether the side follows the name.
struct SideHabit {
  // The clinic's side habit: the form of side writing, and whether the side follows the name
  // (false places it before).
  SideForm form = SideForm::Word;
  bool after = false;
};

// The most common way over the values' readings; without any, the form the clinic's prose uses,
// before the name.
SideHabit sideHabit(const std::vector<SideReading>& readings, SideForm plainSideForm) {
  // Without any readings, the side takes the form the clinic's prose uses and goes before the
  // name.
  if (readings.empty()) return {plainSideForm, false};
  std::vector<SideForm> forms;
  std::vector<std::string> places;
  for (const SideReading& r : readings) {
    forms.push_back(r.form);
    // Only readings whose place is known vote on before or after. With no such votes the side goes
    // before the name.
    if (r.after) places.push_back(*r.after ? "after" : "before");
  }
  // Dereferencing the form vote is sound because readings is not empty at this point, so forms has
  // at least one entry.
  return {*mostCommonValue(forms), mostCommon(places).value_or("before") == "after"};
}

bool hasSidePlaceholder(std::string_view pattern) {
  return pattern.find("{S}") != std::string_view::npos ||
         pattern.find("{Side}") != std::string_view::npos ||
         pattern.find("{side}") != std::string_view::npos;
}

// A learned strength pattern that does not write the side ("{Muscle} strength {grade}/5"), given
// the side in the clinic's way: after the name, just before the grade and its separator, or
// before the name, where it takes the capital of the line's start.
std::string withSide(std::string pattern, const SideHabit& habit) {
  // A pattern that already writes a side is returned unchanged.
  if (hasSidePlaceholder(pattern)) return pattern;
  if (habit.after) {
    std::string placeholder = "{side}";
    if (habit.form == SideForm::Letter) placeholder = "{S}";
    if (habit.form == SideForm::ParenLetter) placeholder = "({S})";
    if (habit.form == SideForm::ParenWord) placeholder = "({side})";
    // The side goes just before the grade, after stepping back over spaces, colons and equals
    // signs. "Quads: {grade}/5" with the Letter form becomes "Quads {S}: {grade}/5"; "{Muscle}
    // strength {grade}/5" becomes "{Muscle} strength {S} {grade}/5".
    std::size_t at = pattern.find("{grade}");
    // A pattern without a grade gets the side at its end.
    if (at == std::string::npos) return pattern + " " + placeholder;
    while (at > 0 && (pattern[at - 1] == ' ' || pattern[at - 1] == ':' || pattern[at - 1] == '=')) {
      --at;
    }
    return pattern.insert(at, " " + placeholder);
  }
  // Before the name, the side takes over the line's capital, and a leading {Muscle} drops to
  // {muscle}. With the Word form, "{Muscle} {grade}/5" becomes "{Side} {muscle} {grade}/5".
  const bool capital = pattern.starts_with("{Muscle}") ||
                       (!pattern.empty() && pattern[0] >= 'A' && pattern[0] <= 'Z');
  if (pattern.starts_with("{Muscle}")) pattern.replace(0, 8, "{muscle}");
  std::string placeholder = capital ? "{Side}" : "{side}";
  if (habit.form == SideForm::Letter) placeholder = "{S}";
  if (habit.form == SideForm::ParenLetter) placeholder = "({S})";
  if (habit.form == SideForm::ParenWord) placeholder = "({side})";
  return placeholder + " " + pattern;
}

// The first `limit` distinct texts, in order.
std::vector<std::string> firstDistinct(const std::vector<std::string>& texts, std::size_t limit) {
  // Keeps the first occurrence of each text, stops at `limit`, and keeps the input order.
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    if (out.size() >= limit) break;
    bool seen = false;
    for (const std::string& o : out) seen = seen || o == text;
    if (!seen) out.push_back(text);
  }
  return out;
}

// Votes per key, keys in the order first voted for.
using Votes = OrderedMap<std::vector<std::string>>;

// type_identity_t keeps T from being deduced from the value, so T comes from the map alone; a
// string literal or enum value then converts to the map's element type.
template <typename T>
void vote(OrderedMap<std::vector<T>>& votes, std::string_view key, std::type_identity_t<T> value) {
  if (std::vector<T>* existing = votes.find(key)) {
    existing->push_back(std::move(value));
  } else {
    votes.set(key, {std::move(value)});
  }
}

// Gives none when the sample has no roleAt function; otherwise it asks that function for the role
// of the text at `offset`.
std::optional<std::string> roleOf(const PhrasingSample& sample, std::size_t offset) {
  if (!sample.roleAt) return std::nullopt;
  return sample.roleAt(offset);
}

// What separates the first two values written on one line.
std::string joinBetween(std::string_view between) {
  // Only the first punctuation mark after any leading whitespace counts: " ; " gives "; ".
  // Anything else, including plain words or an empty gap, gives ", ".
  static const Pattern p(R"(^\s*([,;|/]))");
  const auto m = p.search(between);
  if (!m) return ", ";
  switch (m->group(1).front()) {
    case ';':
      return "; ";
    case '|':
      return " | ";
    case '/':
      return " / ";
    default:
      return ", ";
  }
}

// The line without its one value and its list marker is short: the value stands alone.
bool isListItem(std::string_view line, std::string_view raw) {
  // Removes the first copy of the value's text, then leading dashes, bullets and spaces, and
  // counts the code points left. "- Pain 4/10" leaves 0 and is a list item; "Patient reports Pain
  // 4/10 today" leaves far more than 12 and is not.
  static const Pattern leadingMarkers(R"(^[\s\-*•·–]+)");
  std::string rest(line);
  if (!raw.empty()) {
    const std::size_t at = rest.find(raw);
    if (at != std::string::npos) rest.erase(at, raw.size());
  }
  rest = leadingMarkers.replaceFirst(rest, "");
  return codePointLength(trimSpace(rest)) < kListRemainder;
}

// ---- JSON ----------------------------------------------------------------------------------

// A named value. A name outside the table keeps `fallback` (the field's default).
template <class E, std::size_t N>
E namedOr(const Json& object, const char* key, const NameTable<E, N>& table, E fallback) {
  // Both a missing key and an unknown name give the fallback, so an unrecognised stored name never
  // fails the read.
  const std::optional<std::string> name = json::optionalString(object, key);
  return name ? table.fromName(*name).value_or(fallback) : fallback;
}

// Adds the texts stored by name under `key`, over those already in `out`.
void addTexts(OrderedMap<std::string>& out, const Json& object, const char* key) {
  // A stored name that is already in `out` replaces the text held there.
  for (auto& [name, text] : json::optionalTextMap(object, key)) out.set(name, std::move(text));
}

// Writes the map as a JSON object of string fields, one per key, in the map's order.
Json textMapToJson(const OrderedMap<std::string>& map) {
  Json out = Json::object();
  for (const auto& [k, v] : map) out[k] = v;
  return out;
}

}  // namespace

// ---- public operations ---------------------------------------------------------------------

PhrasingProfile defaultPhrasingProfile() {
  // The order in which a template has always stored the built-in phrasings.
  using K = MeasurementKind;
  // Built-in phrasings are stored in this fixed order, so every default profile lists its
  // exemplars the same way.
  constexpr K kStoredOrder[] = {K::Pain, K::Bp,  K::Hr,    K::Rr,       K::Spo2,  K::Temp,
                                K::Odi,  K::Ndi, K::Girth, K::Distance, K::Weight};
  PhrasingProfile p;
  for (K kind : kStoredOrder) {
    const MeasurementFacts& facts = measurementFacts(kind);
    p.exemplar.set(facts.name, std::string(facts.phrasing));
  }
  return p;
}

// Both a missing side and an unknown code give empty text. The Letter forms write the code exactly
// as stored, so "B" is written as "B" or "(B)".
std::string sideText(const std::optional<std::string>& side, SideForm sideForm) {
  if (!side) return "";
  const std::string word = sideWord(*side);
  if (word.empty()) return "";
  switch (sideForm) {
    case SideForm::Letter:
      return *side;
    case SideForm::ParenLetter:
      return "(" + *side + ")";
    case SideForm::ParenWord:
      return "(" + word + ")";
    case SideForm::Word:
      break;
  }
  return word;
}

// Builds the name from the region, link, side and motion, ordered by sidePos, then adds the
// separator, value, normal and unit. Cervical rotation, left side, at 60, with the LetterX form,
// an empty joiner, an abbreviated motion, the Letter side form, BeforeRegion, ": " and "°" gives
// "L Cx-rot: 60°".
std::string writeRom(const Measurement& m, const RomPhrasing& r) {
  const std::string motion = m.motion.value_or("");

  std::string motionText = motion;
  if (r.motionForm == MotionForm::Abbr) {
    // The clinic's own abbreviation wins. After it comes the standard table, and a motion found in
    // neither is written in full.
    if (const std::string* own = r.motionAbbr.find(motion)) {
      motionText = *own;
    } else if (const auto standard = standardMotionAbbreviation(motion)) {
      motionText = std::string(*standard);
    }
  }

  std::string regionText;
  if (m.region && *m.region != "unspecified") {
    const std::string_view letter = regionLetter(*m.region);
    // Regions without a letter, such as "knee", are always written in full. A spinal region under
    // RegionForm::None is left out of the name.
    if (letter.empty() || r.regionForm == RegionForm::Full) {
      regionText = *m.region;
    } else if (r.regionForm == RegionForm::Letter) {
      regionText = letter;
    } else if (r.regionForm == RegionForm::LetterX) {
      regionText = std::string(letter) + "x";
    }
  }

  const std::string side = sideText(m.side, r.sideForm);
  const bool letterJoin = r.regionForm == RegionForm::Letter || r.regionForm == RegionForm::LetterX;
  // The link only joins a region to the motion; without region text there is nothing to join.
  const std::string link =
      regionText.empty() ? "" : (letterJoin ? (r.joiner.empty() ? "-" : r.joiner) : " ");
  const std::string sideBefore = side.empty() ? "" : side + " ";

  std::string name;
  if (r.sidePos == SidePosition::AfterMotion) {
    name = regionText + link + motionText + (side.empty() ? "" : " " + side);
  } else if (r.sidePos == SidePosition::BeforeRegion) {
    name = sideBefore + regionText + link + motionText;
  } else {
    name = regionText + link + sideBefore + motionText;
  }

  // The capital rule covers the whole name: Lower lower-cases every letter, so "L Cx-rot" becomes
  // "l cx-rot".
  if (r.caps == NameCaps::Lower) {
    name = asciiLower(name);
  } else {
    name = upperFirst(std::move(name));
  }
  // The value over its normal: the one said with it, else the one the clinic writes.
  std::string normal;
  // A second value said with the measurement wins. Otherwise the learned normal stored under
  // "region.motion" is used, with "unspecified" standing in for a missing region.
  if (m.value2) {
    normal = "/" + formatNumber(*m.value2);
  } else if (const std::string* own =
                 r.normals.find(m.region.value_or("unspecified") + "." + motion)) {
    normal = "/" + *own;
  }
  // Collapsing only runs of two or more whitespace characters tidies the double spaces that empty
  // parts can leave, and leaves single spaces alone.
  return collapseWhitespaceRuns(name + r.sep + formatNumber(m.value) + normal + r.unit);
}

// Fills each placeholder once, then removes parentheses left empty and tidies the spaces. "({S})
// {Muscle} {grade}/5" with no side gives "() Quads 4/5", which ends as "Quads 4/5".
std::string writeStrength(const Measurement& m, std::string_view pattern) {
  static const Pattern emptyParentheses(R"(\(\s*\))");
  static const Pattern surroundingSpace(R"(^\s+|\s+$)");
  std::string text(pattern);
  const std::string side = m.side ? sideWord(*m.side) : "";
  // The side code is written only when it maps to a word, so an unknown code writes nothing for
  // {S} either.
  const std::string sideLetter = side.empty() ? "" : *m.side;
  const std::string muscle = m.muscle.value_or("");

  // The grade as said, such as "4+", is preferred to the formatted numeric value.
  replaceFirstText(text, "{grade}", m.grade ? *m.grade : formatNumber(m.value));
  replaceFirstText(text, "{S}", sideLetter);
  replaceFirstText(text, "{Side}", upperFirst(side));
  replaceFirstText(text, "{side}", side);
  replaceFirstText(text, "{Muscle}", upperFirst(muscle));
  replaceFirstText(text, "{muscle}", muscle);

  text = emptyParentheses.replaceAll(text, "");
  text = collapseWhitespaceRuns(text);
  return std::string(trimSpace(text));
}

// Range of motion and strength have their own writers. Other kinds fill the clinic's exemplar,
// falling back to the built-in phrasing and then to a generic template.
std::string phraseMeasurement(const Measurement& m, const PhrasingProfile& profile) {
  if (m.kind == MeasurementKind::Rom) return writeRom(m, profile.rom);
  if (m.kind == MeasurementKind::Strength) return writeStrength(m, profile.strength.pattern);

  const std::string_view kind = kindName(m.kind);
  std::string text;
  // Qualified pain tries the "painq" exemplar first and falls back to the plain pain exemplar.
  const std::string* own = isQualifiedPain(m) ? profile.exemplar.find("painq") : nullptr;
  if (!own) own = profile.exemplar.find(kind);
  if (own) {
    text = *own;
  } else if (const std::string_view builtIn = measurementFacts(m.kind).phrasing; !builtIn.empty()) {
    text = builtIn;
  } else {
    text = "{label} {v} {unit}";
  }
  if (m.kind == MeasurementKind::Weight) text = matchWeightUnit(std::move(text), m.unit);
  if (m.kind == MeasurementKind::Temp) text = matchTemperatureScale(std::move(text), m.unit);

  // {v2} is emptied when there is no second value, and the whitespace it leaves is collapsed at
  // the end.
  replaceFirstText(text, "{v2}", m.value2 ? formatNumber(*m.value2) : "");
  replaceFirstText(text, "{v}", formatNumber(m.value));
  replaceFirstText(text, "{label}", m.label.empty() ? measurementLabel(m) : m.label);
  replaceFirstText(text, "{unit}", m.unit);

  // A template with {q} gets the qualifier in place, or an empty text for unqualified pain.
  // Otherwise the qualifier is put in front and takes the capital: "Pain 7/10" with "worst"
  // becomes "Worst pain 7/10".
  if (m.kind == MeasurementKind::Pain) {
    const std::string qualifier = isQualifiedPain(m) ? *m.qualifier : "";
    if (text.find("{q}") != std::string::npos) {
      replaceFirstText(text, "{q}", qualifier);
    } else if (!qualifier.empty()) {
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = asciiLowerChar(text[0]);
        text = upperFirst(qualifier) + " " + text;
      } else {
        text = qualifier + " " + text;
      }
    }
  }
  // Collapsing first and then trimming removes the space left by an empty placeholder at either
  // end.
  return std::string(trimSpace(collapseWhitespace(text)));
}

// Turns one sample value's raw text into a template for its kind by swapping its numbers and
// qualifier for placeholders.
std::string exemplarFrom(const Measurement& m) {
  // Girth and distance always get the generic template rather than their sample text.
  if (m.kind == MeasurementKind::Girth || m.kind == MeasurementKind::Distance) {
    return "{label} {v} {unit}";
  }
  std::string text = collapseWhitespace(trimSpace(m.raw));

  if (m.kind == MeasurementKind::Bp) {
    // Only the first copy of each number is replaced: "BP 120/80" becomes "BP {v}/{v2}".
    replaceFirstText(text, formatNumber(m.value), "{v}");
    if (m.value2) replaceFirstText(text, formatNumber(*m.value2), "{v2}");
    return text;
  }

  if (isQualifiedPain(m)) {
    // The qualifier is found case-insensitively, by searching a lower-cased copy of the text.
    std::size_t at = asciiLower(text).find(asciiLower(*m.qualifier));
    std::size_t length = m.qualifier->size();
    // "avg" is read as "average"; left in place it would put "avg" before every worst or best
    // score written with this exemplar.
    static const Pattern avg(R"(\bavg\b)", Pattern::kCaseless);
    if (at == std::string::npos && *m.qualifier == "average") {
      if (const auto found = avg.search(text)) {
        at = found->start();
        length = found->end() - found->start();
      }
    }
    if (at != std::string::npos) text.replace(at, length, "{q}");
  }

  // The value is the last number that reads as the value and is not the "/10" or "out of 10"
  // of a score: in "Pain: 1/10" the value is not the "1" of "10". Only when no number reads as
  // the value does its text stand in.
  static const Pattern number(R"(\d+(?:\.\d+)?)");
  static const Pattern denominator(R"((?:\/|\bout of)\s*$)", Pattern::kCaseless);
  std::optional<std::pair<std::size_t, std::size_t>> valueSpan;
  // Every match that parses to the value and does not follow "/" or "out of" overwrites the span,
  // so the last such number is the one used. In "Pain 4/4" the second 4 follows "/", so the result
  // is "Pain {v}/4".
  for (const Match& n : number.findAll(text)) {
    const auto read = parseNumber(n.group());
    if (!read || *read != m.value) continue;
    if (denominator.test(std::string_view(text).substr(0, n.start()))) continue;
    valueSpan = {n.start(), n.end() - n.start()};
  }
  // The fallback takes the last copy of the formatted value anywhere in the text, even inside a
  // longer number.
  if (!valueSpan) {
    const std::string valueText = formatNumber(m.value);
    const std::size_t at = text.rfind(valueText);
    if (at != std::string::npos) valueSpan = {at, valueText.size()};
  }
  if (valueSpan) text.replace(valueSpan->first, valueSpan->second, "{v}");

  // Linking words are removed wherever they appear: "Pain is {v}/10 today" becomes "Pain {v}/10 ".
  // phraseMeasurement trims the space that is left.
  static const Pattern linkingWords(R"(\b(is|was|of|at|today|currently|now|rated)\b\s*)",
                                    Pattern::kCaseless);
  return collapseWhitespace(linkingWords.replaceAll(text, ""));
}

// Turns one strength text into a pattern, in order: the grade, a parenthesised side, a side word,
// a lone side letter, then the muscle, and finally linking words are removed. "Left quads is 4+/5"
// becomes "{Side} {muscle} {grade}/5" when "quads" is a listed muscle word.
std::string strengthPatternFrom(std::string_view raw) {
  static const Pattern grade(R"(\b(\d)([+-])?\s*\/\s*5\b)");
  static const Pattern parenSide(R"(\((?:L|R|B|left|right)\))", Pattern::kCaseless);
  static const Pattern upperParenSide(R"([LR]\)$|\(B\))");
  static const Pattern sideWordPattern(R"(\b(?:left|right|bilateral)\b)", Pattern::kCaseless);
  static const Pattern loneSideLetter(R"((^|\s)([LR])(?=\s))");
  static const Pattern musclePattern("\\b(" + std::string(kMuscleWords) + ")\\b",
                                     Pattern::kCaseless);
  static const Pattern linkingWords(R"(\b(is|was|at|graded)\b\s*)", Pattern::kCaseless);

  std::string text(trimSpace(raw));
  // Only the first "n/5" grade is replaced, and any "+" or "-" is taken into {grade}.
  text = grade.replaceFirst(text, "{grade}/5");
  if (const auto m = parenSide.search(text)) {
    // "(L)", "(R)" and "(B)" keep the letter form ({S}); "(left)" and "(l)" keep the word form
    // ({Side}).
    const char* with = upperParenSide.test(m->group()) ? "({S})" : "({Side})";
    text.replace(m->start(), m->end() - m->start(), with);
  }
  if (const auto m = sideWordPattern.search(text)) {
    const bool upper = m->group().front() >= 'A' && m->group().front() <= 'Z';
    text.replace(m->start(), m->end() - m->start(), upper ? "{Side}" : "{side}");
  }
  // Only an upper-case L or R standing alone between spaces, or at the start before a space,
  // becomes {S}.
  text = loneSideLetter.replaceFirst(text, "$1{S}");
  if (const auto m = musclePattern.search(text)) {
    const bool upper = m->group().front() >= 'A' && m->group().front() <= 'Z';
    text.replace(m->start(), m->end() - m->start(), upper ? "{Muscle}" : "{muscle}");
  }
  return linkingWords.replaceAll(text, "");
}

RomPhrasing learnRomPhrasing(const std::vector<std::string>& raws) {
  // With no texts, the default phrasing is returned.
  if (raws.empty()) return RomPhrasing{};
  std::vector<RomReading> readings;
  readings.reserve(raws.size());
  for (const std::string& raw : raws) readings.push_back(readRomText(raw));

  std::vector<const RomReading*> all;
  // Side fields are voted on only among readings that name a side, so texts without one cannot
  // outvote the side form of those that have it.
  std::vector<const RomReading*> withSide;
  for (const RomReading& reading : readings) {
    all.push_back(&reading);
    if (reading.mentionsSide) withSide.push_back(&reading);
  }

  RomPhrasing out;
  const RomPhrasing defaults;
  out.regionForm = commonField(
      all, [](const RomPhrasing& r) { return r.regionForm; }, defaults.regionForm);
  out.joiner = commonField(
      all, [](const RomPhrasing& r) { return r.joiner; }, defaults.joiner);
  out.motionForm = commonField(
      all, [](const RomPhrasing& r) { return r.motionForm; }, defaults.motionForm);
  out.sep = commonField(
      all, [](const RomPhrasing& r) { return r.sep; }, defaults.sep);
  out.unit = commonField(
      all, [](const RomPhrasing& r) { return r.unit; }, defaults.unit);
  out.caps = commonField(
      all, [](const RomPhrasing& r) { return r.caps; }, defaults.caps);
  // Abbreviations are merged from every reading; when two readings abbreviate the same motion, the
  // later one wins.
  for (const RomReading& reading : readings) {
    for (const auto& [motion, abbr] : reading.phrasing.motionAbbr) out.motionAbbr.set(motion, abbr);
  }
  out.sidePos = commonField(
      withSide, [](const RomPhrasing& r) { return r.sidePos; }, SidePosition::BeforeMotion);
  out.sideForm = commonField(
      withSide, [](const RomPhrasing& r) { return r.sideForm; }, SideForm::Word);
  return out;
}

// Starts from the built-in profile, so kinds without samples keep their default phrasing, then
// applies the winning vote in each category.
PhrasingProfile learnPhrasingProfile(const std::vector<PhrasingSample>& samples,
                                     SideForm plainSideForm) {
  PhrasingProfile profile = defaultPhrasingProfile();
  std::vector<std::string> romTexts;
  std::vector<std::string> strengthTexts;
  std::vector<SideReading> sides;
  bool romWithSide = false;
  Votes normalVotes;
  Votes candidates;
  Votes homeVotes;
  OrderedMap<std::vector<MeasureLayout>> layoutVotes;
  Votes joinVotes;

  for (const PhrasingSample& sample : samples) {
    const std::vector<Measurement> found = extractMeasurements(sample.text);

    for (const Measurement& m : found) {
      // Each measurement votes for the role (section) its kind was found in, when the sample can
      // report roles.
      if (auto role = roleOf(sample, m.start)) vote(homeVotes, kindName(m.kind), std::move(*role));
      if (auto side = readSide(m)) sides.push_back(std::move(*side));
      if (m.kind == MeasurementKind::Rom) {
        if (m.value2) {
          // Normals are voted on per "region.motion" key, as writeRom looks them up.
          vote(normalVotes, m.region.value_or("unspecified") + "." + m.motion.value_or(""),
               formatNumber(*m.value2));
        }
        romTexts.push_back(m.raw);
        romWithSide = romWithSide || m.side.has_value();
      } else if (m.kind == MeasurementKind::Strength) {
        strengthTexts.push_back(m.raw);
      } else {
        // Every other kind votes its sample as an exemplar; qualified pain votes under "painq" so
        // it does not replace the plain pain template.
        vote(candidates, isQualifiedPain(m) ? "painq" : kindName(m.kind), exemplarFrom(m));
      }
    }

    // Line by line: several values on a line are written inline, a value alone is a list item.
    const std::string_view text = sample.text;
    std::size_t lineStart = 0;
    std::size_t next = 0;  // first measurement not yet before the current line
    // `<=` lets a final line without a newline, and an empty text, still be scanned; the loop ends
    // once lineStart passes the end.
    while (lineStart <= text.size()) {
      std::size_t lineEnd = text.find('\n', lineStart);
      if (lineEnd == std::string_view::npos) lineEnd = text.size();

      std::vector<const Measurement*> onLine;
      while (next < found.size() && found[next].start < lineStart) ++next;
      for (std::size_t i = next; i < found.size() && found[i].start <= lineEnd; ++i) {
        // A value that runs past the end of the line is not counted on it.
        if (found[i].end <= lineEnd) onLine.push_back(&found[i]);
      }

      if (!onLine.empty()) {
        // Lines are grouped by the role of their first value; without roles, every line counts as
        // "objective".
        const std::string role = roleOf(sample, onLine[0]->start).value_or("objective");
        if (onLine.size() >= 2) {
          vote(layoutVotes, role, MeasureLayout::Inline);
          const std::size_t from = onLine[0]->end;
          // The max guards against overlapping values; the empty gap it then gives joins with ",
          // ".
          const std::size_t to = std::max(from, onLine[1]->start);
          vote(joinVotes, role, joinBetween(text.substr(from, to - from)));
        } else if (isListItem(text.substr(lineStart, lineEnd - lineStart), onLine[0]->raw)) {
          vote(layoutVotes, role, MeasureLayout::List);
        }
      }
      lineStart = lineEnd + 1;
    }
  }

  for (const auto& [key, texts] : candidates) {
    // Every key here has at least one vote, so the dereference is sound. "painq" keeps no evidence
    // of its own.
    profile.exemplar.set(key, *mostCommon(texts));
    if (key != "painq") profile.evidence.set(key, firstDistinct(texts, kOtherEvidence));
  }
  for (const auto& [kind, roles] : homeVotes) profile.home.set(kind, *mostCommon(roles));
  for (const auto& [role, layouts] : layoutVotes) {
    profile.layout.set(role, mostCommonValue(layouts).value_or(MeasureLayout::List));
  }
  for (const auto& [role, joins] : joinVotes) {
    profile.inlineJoin.set(role, mostCommon(joins).value_or(", "));
  }
  // With no range-of-motion samples, the built-in range-of-motion phrasing stays.
  if (!romTexts.empty()) {
    profile.rom = learnRomPhrasing(romTexts);
    profile.evidence.set("rom", firstDistinct(romTexts, kRomEvidence));
  }
  // The normals are set after learnRomPhrasing replaces profile.rom; set earlier, they would be
  // lost.
  for (const auto& [motion, normals] : normalVotes) {
    profile.rom.normals.set(motion, *mostCommon(normals));
  }
  // Values learned without a side still write one when a value has it, the way the clinic
  // writes sides elsewhere.
  const SideHabit habit = sideHabit(sides, plainSideForm);
  // Only when no range-of-motion sample showed a side is the side taken from the clinic's habit
  // elsewhere.
  if (!romTexts.empty() && !romWithSide) {
    profile.rom.sideForm = habit.form;
    const bool letterRegion = profile.rom.regionForm == RegionForm::Letter ||
                              profile.rom.regionForm == RegionForm::LetterX;
    // Sides that follow the name go after the motion. Otherwise a letter region puts the side
    // before the region ("L Cx-rot"), and a full region puts it before the motion.
    profile.rom.sidePos = habit.after    ? SidePosition::AfterMotion
                          : letterRegion ? SidePosition::BeforeRegion
                                         : SidePosition::BeforeMotion;
  }
  if (!strengthTexts.empty()) {
    std::vector<std::string> patterns;
    patterns.reserve(strengthTexts.size());
    for (const std::string& raw : strengthTexts) patterns.push_back(strengthPatternFrom(raw));
    // A pattern that already writes a side keeps it; otherwise withSide adds one in the clinic's
    // way.
    profile.strength.pattern =
        withSide(mostCommon(patterns).value_or(StrengthPhrasing{}.pattern), habit);
    profile.evidence.set("strength", firstDistinct(strengthTexts, kOtherEvidence));
  }
  return profile;
}

// Enum fields are stored by their table names; "normals" is written only when some were learned.
Json phrasingProfileToJson(const PhrasingProfile& p) {
  const RomPhrasing& r = p.rom;
  Json rom = Json::object();
  rom["regionForm"] = kRegionFormNames.name(r.regionForm);
  rom["joiner"] = r.joiner;
  rom["motionForm"] = kMotionFormNames.name(r.motionForm);
  rom["motionAbbr"] = textMapToJson(r.motionAbbr);
  rom["sidePos"] = kSidePositionNames.name(r.sidePos);
  rom["sideForm"] = kSideFormNames.name(r.sideForm);
  rom["sep"] = r.sep;
  rom["unit"] = r.unit;
  rom["caps"] = kNameCapsNames.name(r.caps);
  if (!r.normals.empty()) rom["normals"] = textMapToJson(r.normals);

  Json evidence = Json::object();
  for (const auto& [kind, texts] : p.evidence) evidence[kind] = texts;

  Json out = Json::object();
  out["rom"] = std::move(rom);
  out["exemplar"] = textMapToJson(p.exemplar);
  out["strength"] = Json{{"pattern", p.strength.pattern}};
  out["home"] = textMapToJson(p.home);
  Json layout = Json::object();
  for (const auto& [role, how] : p.layout) layout[role] = kMeasureLayoutNames.name(how);
  out["layout"] = std::move(layout);
  out["inlineJoin"] = textMapToJson(p.inlineJoin);
  out["evidence"] = std::move(evidence);
  return out;
}

// Builds a fresh profile from the JSON, so exemplars come only from the stored data;
// phraseMeasurement still falls back to the built-in phrasings. Missing fields keep their
// defaults.
std::optional<PhrasingProfile> phrasingProfileFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  PhrasingProfile p;
  try {
    if (const Json* rom = json::field(json, "rom")) {
      // A present section of the wrong type rejects the whole profile rather than being ignored.
      if (!rom->is_object()) return std::nullopt;
      RomPhrasing& r = p.rom;
      r.regionForm = namedOr(*rom, "regionForm", kRegionFormNames, r.regionForm);
      r.joiner = json::optionalString(*rom, "joiner", r.joiner);
      r.motionForm = namedOr(*rom, "motionForm", kMotionFormNames, r.motionForm);
      addTexts(r.motionAbbr, *rom, "motionAbbr");
      r.sidePos = namedOr(*rom, "sidePos", kSidePositionNames, r.sidePos);
      r.sideForm = namedOr(*rom, "sideForm", kSideFormNames, r.sideForm);
      r.sep = json::optionalString(*rom, "sep", r.sep);
      r.unit = json::optionalString(*rom, "unit", r.unit);
      r.caps = namedOr(*rom, "caps", kNameCapsNames, r.caps);
      addTexts(r.normals, *rom, "normals");
    }
    if (const Json* strength = json::field(json, "strength")) {
      if (!strength->is_object()) return std::nullopt;
      p.strength.pattern = json::optionalString(*strength, "pattern", p.strength.pattern);
    }
    addTexts(p.exemplar, json, "exemplar");
    addTexts(p.home, json, "home");
    // A stored layout other than "inline" sets its values one a line, as any layout but
    // "inline" always has.
    for (const auto& [role, name] : json::optionalTextMap(json, "layout")) {
      // An unknown layout name falls back to List.
      p.layout.set(role, kMeasureLayoutNames.fromName(name).value_or(MeasureLayout::List));
    }
    addTexts(p.inlineJoin, json, "inlineJoin");
    if (const Json* evidence = json::field(json, "evidence")) {
      if (!evidence->is_object()) return std::nullopt;
      for (const auto& [kind, texts] : evidence->items()) {
        // A kind whose evidence is not a list of strings throws a FieldError, which rejects the
        // whole profile.
        p.evidence.set(kind, json::requireStringList(*evidence, kind.c_str()));
      }
    }
  } catch (const json::FieldError&) {
    return std::nullopt;
  }
  return p;
}

}  // namespace quillary
