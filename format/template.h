#pragma once
// How one clinician writes a visit note: sections and their order, headings, header, sign-off,
// date format, how values are written and the clinician's recurring sentences.
//
//   NoteTemplate t = defaultTemplate();                 // five SOAP-like sections
//   Json stored = noteTemplateToJson(t);                // fields in table order
//   NoteTemplate back = noteTemplateFromJson(stored);   // back == t
//
// Reading a stored template never fails: a field that is missing or of the wrong type (a
// hand-written template, or one written by a later version) is completed from the default
// template, and an unknown role becomes "other". An unknown name of a closed set reads as that
// set's default: a section style as prose, a numbering as none, a case as the fallback's case,
// a header line kind as static.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "format/section_role.h"
#include "format/style.h"
#include "language/phrasing.h"

namespace quillary {

// One recurring sentence; each number in `text` is the placeholder "{n}".
struct StockPhrase {
  std::string text;
  int slots = 0;
  int count = 0;                     // sample notes it occurs in, at least 2
  std::vector<std::string> anchors;  // content-word stems used to recognise it in a dictation
  bool always = false;               // in every sample, and there were at least two

  friend bool operator==(const StockPhrase&, const StockPhrase&) = default;
};

// How a section's body is written: as running sentences or as one item a line.
enum class SectionStyle { Prose, Bullets };

// "prose", "bullets".
std::string_view sectionStyleName(SectionStyle style);
std::optional<SectionStyle> sectionStyleFromName(std::string_view name);

struct TemplateSection {
  std::string key;      // headingKey of the heading, unique within the template
  std::string heading;  // as written, without numbering, markdown marker or trailing colon
  SectionRole role = SectionRole::Other;
  double order = 0;     // 0 first .. 1 last, three decimals
  double presence = 1;  // share of the samples with this section
  SectionStyle style = SectionStyle::Prose;
  std::string bullet = "-";  // one of - • * · – ▪ ◦ ►, or "1." for numbered items
  int medianWords = 0;
  int medianSentences = 0;
  bool measuresFirst = false;
  std::vector<StockPhrase> stock;  // most frequent first
  std::string example;

  friend bool operator==(const TemplateSection&, const TemplateSection&) = default;
};

// How a heading is set off in the note's text beyond its words: bold mark-up around it
// ('**Plan:**'), a line of '-' (Underline) or of '=' (DoubleUnderline) under it, or nothing.
// Bold runs of a Word or PDF file need no mark: every heading of the note's PDF is bold, and
// plain text has no weight.
enum class HeadingMark { None, Bold, Underline, DoubleUnderline };

// "none", "bold", "underline", "double-underline".
std::string_view headingMarkName(HeadingMark mark);
std::optional<HeadingMark> headingMarkFromName(std::string_view name);

// How headings are numbered: not at all, "1." "2.", "1)" "2)", "I." "II." or "A." "B.".
enum class HeadingNumbering { None, ArabicDot, ArabicParen, Roman, Letter };

// "none", "arabic-dot", "arabic-paren", "roman", "letter".
std::string_view headingNumberingName(HeadingNumbering numbering);
std::optional<HeadingNumbering> headingNumberingFromName(std::string_view name);

// The letter case of headings: all capitals, capitalised words, or only the first word
// capitalised. Title and sentence case write the heading as learned; upper case raises it.
enum class HeadingCase { Upper, Title, Sentence };

// "upper", "title", "sentence".
std::string_view headingCaseName(HeadingCase headingCase);
std::optional<HeadingCase> headingCaseFromName(std::string_view name);

struct HeadingStyle {
  HeadingNumbering numbering = HeadingNumbering::None;
  HeadingCase caseStyle = HeadingCase::Title;  // stored as "case"
  bool colon = true;
  bool inlineText = false;  // stored as "inline"
  bool markdown = false;
  HeadingMark mark = HeadingMark::None;  // stored as "mark", and only when not none

  friend bool operator==(const HeadingStyle&, const HeadingStyle&) = default;
};

enum class HeaderSlot { Patient, Dob, Date, Visit, Provider, Other };

// "patient", "dob", "date", "visit", "provider", "other".
std::string_view headerSlotName(HeaderSlot slot);
std::optional<HeaderSlot> headerSlotFromName(std::string_view name);

struct HeaderField {
  std::string label;
  HeaderSlot slot = HeaderSlot::Other;
  std::string sep = ": ";
  std::optional<std::string> constant;  // a value identical in every sample

  friend bool operator==(const HeaderField&, const HeaderField&) = default;
};

// The gap used when a fields line has none.
inline constexpr std::string_view kDefaultHeaderGap = "    ";

// A header line is fixed text (a letterhead, a title) or a row of labelled fields.
enum class HeaderLineKind { Static, Fields };

// "static", "fields".
std::string_view headerLineKindName(HeaderLineKind kind);
std::optional<HeaderLineKind> headerLineKindFromName(std::string_view name);

struct HeaderLine {
  HeaderLineKind kind = HeaderLineKind::Static;
  std::string text;                 // static lines only
  std::vector<HeaderField> fields;  // fields lines only, at least one
  std::optional<std::string> gap;   // fields lines only: " | ", "\t" or four spaces

  friend bool operator==(const HeaderLine&, const HeaderLine&) = default;
};

struct OccasionalHeading {
  std::string heading;
  SectionRole role = SectionRole::Other;

  friend bool operator==(const OccasionalHeading&, const OccasionalHeading&) = default;
};

struct LearnedFromEntry {
  std::string name;
  int words = 0;
  int sections = 0;

  friend bool operator==(const LearnedFromEntry&, const LearnedFromEntry&) = default;
};

// The date format names: "YYYY-MM-DD", "MM/DD/YYYY", "M/D/YYYY", "M/D/YY", "Month D, YYYY",
// "Mon D, YYYY", then the day-first, dotted and day-month forms clinics also write
// ("DD/MM/YYYY", "DD.MM.YYYY", "D Month YYYY", "DD-Mon-YYYY", ...).
const std::vector<std::string>& dateFormatNames();
bool isDateFormatName(std::string_view name);

struct NoteTemplate {
  int version = 1;
  std::string createdAt;
  std::vector<LearnedFromEntry> learnedFrom;
  HeadingStyle headingStyle;
  std::vector<TemplateSection> sections;  // ascending order, never empty
  std::vector<OccasionalHeading> occasional;
  std::vector<HeaderLine> header;
  std::vector<std::string> signoff;  // "{date}" stands for the date of service
  std::string dateFormat = "MM/DD/YYYY";
  PhrasingProfile measureStyle;
  StyleProfile phrasing;
  std::vector<std::string> warnings;

  friend bool operator==(const NoteTemplate&, const NoteTemplate&) = default;
};

// The plain layout used until the clinician teaches a format. Always the same content.
NoteTemplate defaultTemplate();

// The five sections of the default template, also used when learning finds no headings.
std::vector<TemplateSection> defaultSections();

Json templateSectionToJson(const TemplateSection& section);
Json noteTemplateToJson(const NoteTemplate& noteTemplate);
// Completes missing or mistyped fields from the default template; never throws.
NoteTemplate noteTemplateFromJson(const Json& json);

}  // namespace quillary
