/*
 * Converts note templates to and from JSON and builds the built-in default template. Each closed
 * enum has a name table that supplies its stored names, and the public name and fromName functions
 * only forward to those tables. Writing emits a template's fields as they stand. Reading starts
 * from defaultTemplate() as the fallback and passes each part through a private reader that
 * replaces missing or mistyped values, skips array items that are not objects and drops header
 * lines that would write nothing. After reading, the sections are stable-sorted by order, and the
 * two style profiles are handled by their own serialisers.
 */
#include "format/template.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/json_read.h"
#include "common/name_table.h"
#include "format/learn_template.h"
#include "format/sections.h"

namespace quillary {

namespace {

using namespace json;

// Stored names of the header slots. The static_assert below stops the build if the table fails its
// distinct() check, and each table after it is guarded the same way.
constexpr NameTable<HeaderSlot, 6> kSlots{{{
    {HeaderSlot::Patient, "patient"},
    {HeaderSlot::Dob, "dob"},
    {HeaderSlot::Date, "date"},
    {HeaderSlot::Visit, "visit"},
    {HeaderSlot::Provider, "provider"},
    {HeaderSlot::Other, "other"},
}}};
static_assert(kSlots.distinct());

// "none" is listed even though headingStyleToJson leaves a None mark out, so a mark stored
// explicitly as "none" still reads back as None.
constexpr NameTable<HeadingMark, 4> kMarks{{{
    {HeadingMark::None, "none"},
    {HeadingMark::Bold, "bold"},
    {HeadingMark::Underline, "underline"},
    {HeadingMark::DoubleUnderline, "double-underline"},
}}};
static_assert(kMarks.distinct());

constexpr NameTable<SectionStyle, 2> kSectionStyles{{{
    {SectionStyle::Prose, "prose"},
    {SectionStyle::Bullets, "bullets"},
}}};
static_assert(kSectionStyles.distinct());

constexpr NameTable<HeadingNumbering, 5> kNumberings{{{
    {HeadingNumbering::None, "none"},
    {HeadingNumbering::ArabicDot, "arabic-dot"},
    {HeadingNumbering::ArabicParen, "arabic-paren"},
    {HeadingNumbering::Roman, "roman"},
    {HeadingNumbering::Letter, "letter"},
}}};
static_assert(kNumberings.distinct());

constexpr NameTable<HeadingCase, 3> kCases{{{
    {HeadingCase::Upper, "upper"},
    {HeadingCase::Title, "title"},
    {HeadingCase::Sentence, "sentence"},
}}};
static_assert(kCases.distinct());

constexpr NameTable<HeaderLineKind, 2> kHeaderLineKinds{{{
    {HeaderLineKind::Static, "static"},
    {HeaderLineKind::Fields, "fields"},
}}};
static_assert(kHeaderLineKinds.distinct());

// The value named by a text field; the fallback when the field is missing, not a text or a name
// outside the table.
template <class E, std::size_t N>
E readNamed(const Json& object, const char* key, const NameTable<E, N>& table, E fallback) {
  // An absent or non-text field and an unknown name all end at the fallback; for example, "style":
  // "table" reads as Prose in sectionFromJson.
  auto name = readOptionalString(object, key);
  return name ? table.fromName(*name).value_or(fallback) : fallback;
}

// Whole numbers are written without a fraction ("1", not "1.0"), as every record does.
Json numberJson(double value) {
  // Only finite whole values below 9e15 in magnitude are cast. That bound lies under 2^53, where
  // every whole double is exact, so the cast loses nothing. Example: 1.0 is written as 1, while
  // 0.25 and 1e16 stay doubles.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15) {
    return Json(static_cast<long long>(value));
  }
  return Json(value);
}

int readInt(const Json& object, const char* key, int fallback) {
  long long value = readInteger(object, key, fallback);
  // A stored integer outside ±2147483647 gives the fallback rather than passing through the
  // narrowing cast; for example, 3000000000 for "medianWords" reads as 40.
  if (value < -2147483647LL || value > 2147483647LL) return fallback;
  return static_cast<int>(value);
}

SectionRole readRole(const Json& object, const char* key, SectionRole fallback) {
  // A missing role and a wrong one are told apart: a missing role takes the caller's fallback,
  // while a non-text value or a name roleFromName does not know becomes Other.
  const Json* value = field(object, key);
  if (!value) return fallback;
  if (!value->is_string()) return SectionRole::Other;
  return roleFromName(value->get<std::string>()).value_or(SectionRole::Other);
}

// Writes all five fields every time, an empty anchor list included, matching the keys
// stockFromJson reads.
Json stockToJson(const StockPhrase& phrase) {
  Json json = Json::object();
  json["text"] = phrase.text;
  json["slots"] = phrase.slots;
  json["count"] = phrase.count;
  json["anchors"] = phrase.anchors;
  json["always"] = phrase.always;
  return json;
}

StockPhrase stockFromJson(const Json& json) {
  StockPhrase phrase;
  phrase.text = readString(json, "text", "");
  // The counts pass through readInt, so a missing or out-of-range value becomes 0.
  phrase.slots = readInt(json, "slots", 0);
  phrase.count = readInt(json, "count", 0);
  phrase.anchors = readStringList(json, "anchors", {});
  phrase.always = readBool(json, "always", false);
  return phrase;
}

TemplateSection defaultSection(std::string heading, SectionRole role, double order,
                               SectionStyle style, bool measuresFirst) {
  TemplateSection section;
  // The key is derived before the heading is moved into the section. Swapping these two lines
  // would take the key from a moved-from string.
  section.key = headingKey(heading);
  section.heading = std::move(heading);
  section.role = role;
  section.order = order;
  // These fixed figures (presence 1, a "-" bullet, 40 words, 3 sentences) match the fallbacks
  // sectionFromJson uses for the same fields.
  section.presence = 1;
  section.style = style;
  section.bullet = "-";
  section.medianWords = 40;
  section.medianSentences = 3;
  section.measuresFirst = measuresFirst;
  return section;
}

TemplateSection sectionFromJson(const Json& json) {
  TemplateSection section;
  // The heading is read first because the role's fallback is derived from it.
  section.heading = readString(json, "heading", "");
  // Example: {"heading": "Plan"} with no role takes roleOfHeading's answer, and Other if
  // roleOfHeading finds none.
  section.role =
      readRole(json, "role", roleOfHeading(section.heading).value_or(SectionRole::Other));
  // An empty heading is filled from the key, or else from the role's display name. The role is
  // already settled by then, so a heading filled in this way never changes it. Example: {"role":
  // "plan"} alone gets Plan's display name as its heading.
  if (section.heading.empty()) {
    section.heading = readString(json, "key", std::string(roleDisplayName(section.role)));
  }
  // The key is derived only once the heading is final, so a section stored with nothing but a role
  // still gets a key.
  section.key = readString(json, "key", headingKey(section.heading));
  // The defaults a section of the default template carries.
  section.order = readNumber(json, "order", 0);
  section.presence = readNumber(json, "presence", 1);
  section.style = readNamed(json, "style", kSectionStyles, SectionStyle::Prose);
  section.bullet = readString(json, "bullet", "-");
  section.medianWords = readInt(json, "medianWords", 40);
  section.medianSentences = readInt(json, "medianSentences", 3);
  section.measuresFirst = readBool(json, "measuresFirst", false);
  // Stock phrases keep their stored order. Items that are not objects are skipped instead of
  // becoming empty phrases.
  if (const Json* stock = readArray(json, "stock")) {
    for (const Json& item : *stock) {
      if (item.is_object()) section.stock.push_back(stockFromJson(item));
    }
  }
  section.example = readString(json, "example", "");
  return section;
}

Json headingStyleToJson(const HeadingStyle& style) {
  Json json = Json::object();
  json["numbering"] = headingNumberingName(style.numbering);
  json["case"] = headingCaseName(style.caseStyle);
  json["colon"] = style.colon;
  json["inline"] = style.inlineText;
  json["markdown"] = style.markdown;
  // A None mark is left out, so a template without marks stores no "mark" key; reading then gives
  // back the fallback's mark.
  if (style.mark != HeadingMark::None) json["mark"] = headingMarkName(style.mark);
  return json;
}

HeadingStyle headingStyleFromJson(const Json& json, const HeadingStyle& fallback) {
  // Each field falls back separately to `fallback`. A stored style holding only "colon" keeps the
  // fallback's numbering, case, inline, markdown and mark.
  HeadingStyle style;
  style.numbering = readNamed(json, "numbering", kNumberings, fallback.numbering);
  style.caseStyle = readNamed(json, "case", kCases, fallback.caseStyle);
  style.colon = readBool(json, "colon", fallback.colon);
  style.inlineText = readBool(json, "inline", fallback.inlineText);
  style.markdown = readBool(json, "markdown", fallback.markdown);
  style.mark = readNamed(json, "mark", kMarks, fallback.mark);
  return style;
}

Json headerLineToJson(const HeaderLine& line) {
  Json json = Json::object();
  json["kind"] = headerLineKindName(line.kind);
  // Only the members of the line's kind are written: a fields line never stores text, and a static
  // line never stores fields or a gap.
  if (line.kind == HeaderLineKind::Fields) {
    Json fields = Json::array();
    for (const HeaderField& f : line.fields) {
      Json field = Json::object();
      field["label"] = f.label;
      field["slot"] = std::string(headerSlotName(f.slot));
      field["sep"] = f.sep;
      // The constant is written only when present, so reading leaves it empty for fields that had
      // none.
      if (f.constant) field["constant"] = *f.constant;
      fields.push_back(std::move(field));
    }
    json["fields"] = std::move(fields);
    if (line.gap) json["gap"] = *line.gap;
  } else {
    json["text"] = line.text;
  }
  return json;
}

std::optional<HeaderLine> headerLineFromJson(const Json& json) {
  // A non-object entry gives no line, and the caller drops it instead of keeping a blank line.
  if (!json.is_object()) return std::nullopt;
  HeaderLine line;
  // A line with fields and no kind is a fields line; anything else, a kind of another name
  // included, is a fixed line.
  const auto kindName = readOptionalString(json, "kind");
  // Example: {"kind": "banner", "text": "X"} reads as a static line, and {"fields": [...]} with no
  // kind reads as a fields line.
  if (kindName) {
    line.kind = headerLineKindFromName(*kindName).value_or(HeaderLineKind::Static);
  } else {
    line.kind = readArray(json, "fields") ? HeaderLineKind::Fields : HeaderLineKind::Static;
  }
  if (line.kind == HeaderLineKind::Fields) {
    if (const Json* fields = readArray(json, "fields")) {
      for (const Json& item : *fields) {
        if (!item.is_object()) continue;
        HeaderField f;
        f.label = readString(item, "label", "");
        auto slotName = readOptionalString(item, "slot");
        // A missing slot is read from the label, as learning would have set it.
        f.slot = slotName ? headerSlotFromName(*slotName).value_or(HeaderSlot::Other)
                          : headerSlotOf(f.label);
        // A missing separator reads as ": ", the separator the default template's fields use.
        f.sep = readString(item, "sep", ": ");
        f.constant = readOptionalString(item, "constant");
        line.fields.push_back(std::move(f));
      }
    }
    // A fields line without fields writes nothing; it is left out rather than kept broken.
    if (line.fields.empty()) return std::nullopt;
    // The gap is read only for lines that survive the check above; a missing gap stays empty here.
    line.gap = readOptionalString(json, "gap");
  } else {
    // A static line without text reads as an empty line of text.
    line.text = readString(json, "text", "");
  }
  return line;
}

}  // namespace

// Each name and fromName pair below only forwards to its table; fromName gives an empty optional
// for a name the table does not hold.
std::string_view headingMarkName(HeadingMark mark) {
  return kMarks.name(mark);
}

std::optional<HeadingMark> headingMarkFromName(std::string_view name) {
  return kMarks.fromName(name);
}

std::string_view sectionStyleName(SectionStyle style) {
  return kSectionStyles.name(style);
}

std::optional<SectionStyle> sectionStyleFromName(std::string_view name) {
  return kSectionStyles.fromName(name);
}

std::string_view headingNumberingName(HeadingNumbering numbering) {
  return kNumberings.name(numbering);
}

std::optional<HeadingNumbering> headingNumberingFromName(std::string_view name) {
  return kNumberings.fromName(name);
}

std::string_view headingCaseName(HeadingCase headingCase) {
  return kCases.name(headingCase);
}

std::optional<HeadingCase> headingCaseFromName(std::string_view name) {
  return kCases.fromName(name);
}

std::string_view headerLineKindName(HeaderLineKind kind) {
  return kHeaderLineKinds.name(kind);
}

std::optional<HeaderLineKind> headerLineKindFromName(std::string_view name) {
  return kHeaderLineKinds.fromName(name);
}

std::string_view headerSlotName(HeaderSlot slot) {
  return kSlots.name(slot);
}

std::optional<HeaderSlot> headerSlotFromName(std::string_view name) {
  return kSlots.fromName(name);
}

const std::vector<std::string>& dateFormatNames() {
  // The list is built once, on the first call, and the returned reference stays valid for the rest
  // of the program.
  static const std::vector<std::string> names{
      "YYYY-MM-DD", "MM/DD/YYYY",   "M/D/YYYY",   "M/D/YY",     "Month D, YYYY", "Mon D, YYYY",
      "DD/MM/YYYY", "D/M/YYYY",     "D/M/YY",     "MM/DD/YY",   "DD/MM/YY",      "DD.MM.YYYY",
      "D.M.YYYY",   "D Month YYYY", "D Mon YYYY", "DD-Mon-YYYY"};
  return names;
}

bool isDateFormatName(std::string_view name) {
  const auto& names = dateFormatNames();
  // Compares exactly and case-sensitively against the sixteen names, so "mm/dd/yyyy" is not a
  // format name.
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<TemplateSection> defaultSections() {
  // The orders are spread evenly over 0 to 1 in steps of 0.25. Only Objective writes measures
  // first, and only Treatment is bulleted.
  return {
      defaultSection("Subjective", SectionRole::Subjective, 0, SectionStyle::Prose, false),
      defaultSection("Objective", SectionRole::Objective, 0.25, SectionStyle::Prose, true),
      defaultSection("Treatment", SectionRole::Treatment, 0.5, SectionStyle::Bullets, false),
      defaultSection("Assessment", SectionRole::Assessment, 0.75, SectionStyle::Prose, false),
      defaultSection("Plan", SectionRole::Plan, 1, SectionStyle::Prose, false),
  };
}

NoteTemplate defaultTemplate() {
  NoteTemplate t;
  t.version = 1;
  // A fixed timestamp keeps every call equal under operator==, which the promise of always giving
  // the same content depends on.
  t.createdAt = "1970-01-01T00:00:00.000Z";
  // The fields are positional: no numbering, title case, a colon, no inline text, no markdown and
  // no mark.
  t.headingStyle = HeadingStyle{HeadingNumbering::None, HeadingCase::Title, true, false, false,
                                HeadingMark::None};
  t.sections = defaultSections();
  HeaderLine line;
  line.kind = HeaderLineKind::Fields;
  // The gap is set explicitly, so writing and then reading the default template keeps it.
  line.gap = std::string(kDefaultHeaderGap);
  line.fields.push_back(HeaderField{"Patient", HeaderSlot::Patient, ": ", std::nullopt});
  line.fields.push_back(HeaderField{"Date of service", HeaderSlot::Date, ": ", std::nullopt});
  t.header.push_back(std::move(line));
  t.dateFormat = "MM/DD/YYYY";
  // The built-in phrasings and sections of each kind of value apply: only the range-of-motion
  // and strength entries are set.
  t.measureStyle = defaultPhrasingProfile();
  t.measureStyle.exemplar = {};
  t.measureStyle.home = {};
  t.measureStyle.layout = {};
  t.measureStyle.inlineJoin = {};
  t.measureStyle.evidence = {};
  t.phrasing = defaultStyleProfile();
  // noteTemplateFromJson reads warnings with an empty fallback, so a stored template without
  // warnings never gains this one.
  t.warnings = {"This is the plain layout Quillary uses until you upload three of your own notes."};
  return t;
}

Json templateSectionToJson(const TemplateSection& section) {
  Json json = Json::object();
  json["key"] = section.key;
  json["heading"] = section.heading;
  json["role"] = std::string(roleName(section.role));
  // Goes through numberJson, so an order of 1.0 is stored as 1 and 0.25 as 0.25.
  json["order"] = numberJson(section.order);
  json["presence"] = numberJson(section.presence);
  json["style"] = sectionStyleName(section.style);
  json["bullet"] = section.bullet;
  json["medianWords"] = section.medianWords;
  json["medianSentences"] = section.medianSentences;
  json["measuresFirst"] = section.measuresFirst;
  Json stock = Json::array();
  // The stock array is written even when it is empty.
  for (const StockPhrase& phrase : section.stock) stock.push_back(stockToJson(phrase));
  json["stock"] = std::move(stock);
  json["example"] = section.example;
  return json;
}

Json noteTemplateToJson(const NoteTemplate& t) {
  Json json = Json::object();
  // Every field is written on each call, empty arrays included; the two profiles are written by
  // their own serialisers.
  json["version"] = t.version;
  json["createdAt"] = t.createdAt;
  Json learnedFrom = Json::array();
  for (const LearnedFromEntry& entry : t.learnedFrom) {
    Json item = Json::object();
    item["name"] = entry.name;
    item["words"] = entry.words;
    item["sections"] = entry.sections;
    learnedFrom.push_back(std::move(item));
  }
  json["learnedFrom"] = std::move(learnedFrom);
  json["headingStyle"] = headingStyleToJson(t.headingStyle);
  Json sections = Json::array();
  for (const TemplateSection& section : t.sections) {
    sections.push_back(templateSectionToJson(section));
  }
  json["sections"] = std::move(sections);
  Json occasional = Json::array();
  for (const OccasionalHeading& heading : t.occasional) {
    Json item = Json::object();
    item["heading"] = heading.heading;
    item["role"] = std::string(roleName(heading.role));
    occasional.push_back(std::move(item));
  }
  json["occasional"] = std::move(occasional);
  Json header = Json::array();
  for (const HeaderLine& line : t.header) header.push_back(headerLineToJson(line));
  json["header"] = std::move(header);
  json["signoff"] = t.signoff;
  json["dateFormat"] = t.dateFormat;
  json["measureStyle"] = phrasingProfileToJson(t.measureStyle);
  json["phrasing"] = styleProfileToJson(t.phrasing);
  json["warnings"] = t.warnings;
  return json;
}

NoteTemplate noteTemplateFromJson(const Json& json) {
  // Computed once and used as the fallback for every field below.
  const NoteTemplate fallback = defaultTemplate();
  NoteTemplate t;
  t.version = readInt(json, "version", fallback.version);
  t.createdAt = readString(json, "createdAt", fallback.createdAt);
  // Without a learnedFrom array the fallback's list is used; defaultTemplate sets none, so that
  // list is empty.
  if (const Json* entries = readArray(json, "learnedFrom")) {
    for (const Json& item : *entries) {
      if (!item.is_object()) continue;
      t.learnedFrom.push_back(LearnedFromEntry{
          readString(item, "name", ""), readInt(item, "words", 0), readInt(item, "sections", 0)});
    }
  } else {
    t.learnedFrom = fallback.learnedFrom;
  }
  if (const Json* style = field(json, "headingStyle")) {
    // A present headingStyle value is read key by key against the default style, not replaced as a
    // whole.
    t.headingStyle = headingStyleFromJson(*style, fallback.headingStyle);
  } else {
    t.headingStyle = fallback.headingStyle;
  }
  if (const Json* sections = readArray(json, "sections")) {
    for (const Json& item : *sections) {
      if (item.is_object()) t.sections.push_back(sectionFromJson(item));
    }
  }
  // A template always has sections to write into.
  if (t.sections.empty()) t.sections = fallback.sections;
  // The sort is stable, so sections with equal order keep their stored order; two sections both at
  // 0.5 stay as listed. The default sections are already ascending.
  std::stable_sort(
      t.sections.begin(), t.sections.end(),
      [](const TemplateSection& a, const TemplateSection& b) { return a.order < b.order; });
  if (const Json* occasional = readArray(json, "occasional")) {
    for (const Json& item : *occasional) {
      if (!item.is_object()) continue;
      t.occasional.push_back(OccasionalHeading{readString(item, "heading", ""),
                                               readRole(item, "role", SectionRole::Other)});
    }
  }
  // A stored empty header array stays empty, so a template may have no header at all, while a
  // missing header takes the default Patient and Date line. Lines that headerLineFromJson rejects
  // are dropped.
  if (const Json* header = readArray(json, "header")) {
    for (const Json& item : *header) {
      if (auto line = headerLineFromJson(item)) t.header.push_back(std::move(*line));
    }
  } else {
    t.header = fallback.header;
  }
  t.signoff = readStringList(json, "signoff", fallback.signoff);
  // The date format is kept as stored, without a check against dateFormatNames; formatDate writes
  // an unknown name as "MM/DD/YYYY".
  t.dateFormat = readString(json, "dateFormat", fallback.dateFormat);
  if (const Json* measureStyle = field(json, "measureStyle")) {
    // phrasingProfileFromJson may decline the value, and the default measure style then stands.
    t.measureStyle = phrasingProfileFromJson(*measureStyle).value_or(fallback.measureStyle);
  } else {
    t.measureStyle = fallback.measureStyle;
  }
  if (const Json* phrasing = field(json, "phrasing")) {
    // No fallback is needed here because styleProfileFromJson completes a partial profile itself.
    t.phrasing = styleProfileFromJson(*phrasing);
  } else {
    t.phrasing = fallback.phrasing;
  }
  // Warnings fall back to none rather than to the default template's warning.
  t.warnings = readStringList(json, "warnings", {});
  return t;
}

}  // namespace quillary
