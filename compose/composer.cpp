/*
 * Turns a dictation into a note laid out by a learned template. composeNote cleans and splits the
 * dictation, and placeSentence then walks the sentences in order: it strips a spoken heading,
 * extracts values, picks a section and records everything in one Composition. A sentence holding
 * only values is kept as measurements for each value's home section. Any other sentence is
 * rewritten in the clinician's wording and cut into stock or free lines.
 * addLinesTheFormatAlwaysHas then adds required stock lines, writeSections renders every template
 * section from the Composition, and the header and signoff get the formatted date; the role
 * carries from sentence to sentence, so placement depends on order.
 */
#include "compose/composer.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "common/pattern.h"
#include "common/text.h"
#include "compose/wording.h"
#include "format/sections.h"
#include "format/style.h"
#include "language/extract.h"
#include "language/normalise.h"
#include "language/phrasing.h"
#include "language/text_utils.h"

namespace quillary {
namespace {

// One line bound for a section body. format marks a line added because the template always has it,
// and stock marks a dictated piece replaced by a learned stock phrase; writeSections copies such
// lines into fromFormat and standardWording.
struct PlacedLine {
  std::string text;
  bool format = false;
  bool stock = false;
};

// A learned home name in the profile wins when it names a valid role, then the kind's default home
// role, and Objective when neither resolves to a role.
SectionRole homeRoleOf(const Measurement& m, const PhrasingProfile& style) {
  if (const std::string* home = style.home.find(kindName(m.kind))) {
    if (auto role = roleFromName(*home)) return *role;
  }
  return roleFromName(measurementFacts(m.kind).homeRole).value_or(SectionRole::Objective);
}

// placeSentence drops sentences without any ASCII letter or digit, such as those made only of
// punctuation or non-ASCII bytes.
bool hasAsciiLetterOrDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Cuts at the first space, tab or newline after trimming; a text with none comes back whole, and
// an empty text comes back empty.
std::string firstWord(std::string_view text) {
  text = trimSpace(text);
  std::size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
  return std::string(text.substr(0, end));
}

// True when the sentence only says whom the dictation is about.
bool namesOnlyThePatient(std::string_view sentence, std::string_view patientName) {
  // Strips one leading intro phrase and trailing punctuation, then compares case-blind with the
  // full name or its first word, so a bare first name also counts as naming the patient.
  static const Pattern kIntro(R"(^(?:this is|patient is|patient|pt\.?)\s+)", Pattern::kCaseless);
  static const Pattern kTrailing(R"([.,!?]+$)");
  const std::string name = asciiLower(trimSpace(patientName));
  // A blank name never matches; without this, an empty remainder would equal it.
  if (name.empty()) return false;
  std::string rest = kIntro.replaceFirst(sentence, "");
  rest = kTrailing.replaceFirst(rest, "");
  rest = asciiLower(trimSpace(rest));
  return rest == name || rest == asciiLower(firstWord(name));
}

// Drops exactly one final period, so a text ending in '..' keeps one.
std::string withoutOneTrailingPeriod(std::string_view text) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

// Replaces left to right and resumes after the inserted text, so a replacement that contains
// `what` is not replaced again. An empty `what` returns the text unchanged, since it would match
// at every position.
std::string replaceAllText(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// Returns the first carried value, trimmed, whose label starts (after spaces, any case) with
// 'referr' and is not blank. The carried values' iteration order decides between several, and
// 'Colleague' is used when none qualifies.
std::string addresseeOf(const CarriedValues& carried) {
  static const Pattern kReferring(R"(^\s*referr)", Pattern::kCaseless);
  for (const auto& [label, value] : carried) {
    if (kReferring.test(label) && !isBlank(value)) return std::string(trimSpace(value));
  }
  return "Colleague";
}

// Builds a section's text from its dictated lines and the values gathered for it. A learned layout
// for the role decides whether values form one inline item, joined by the learned joiner (', ' by
// default), or one item each; without one, bullet sections list values and prose sections inline
// them. measuresFirst puts values before the dictated lines.
std::string sectionBody(const TemplateSection& section, const std::vector<PlacedLine>& lines,
                        const std::vector<Measurement>& gathered, const PhrasingProfile& style) {
  const std::string roleKey(roleName(section.role));
  const bool bullets = section.style == SectionStyle::Bullets;
  const MeasureLayout* learnedLayout = style.layout.find(roleKey);
  const MeasureLayout layout =
      learnedLayout ? *learnedLayout : (bullets ? MeasureLayout::List : MeasureLayout::Inline);
  const std::string* learnedJoin = style.inlineJoin.find(roleKey);
  const std::string joiner = learnedJoin ? *learnedJoin : ", ";

  std::vector<std::string> phrased;
  for (const Measurement& m : gathered) phrased.push_back(phraseMeasurement(m, style));
  std::vector<std::string> dictated;
  for (const PlacedLine& line : lines) dictated.push_back(line.text);

  // Each value item and dictated line becomes one bullet; the marker '1.' numbers items from 1,
  // any other marker repeats. E.g. two values inlined with ' | ', one dictated line and
  // measuresFirst false give '1. Line.' then '2. v1 | v2'.
  if (bullets) {
    std::vector<std::string> valueItems;
    if (!phrased.empty()) {
      if (layout == MeasureLayout::Inline) {
        valueItems.push_back(join(phrased, joiner));
      } else {
        valueItems = phrased;
      }
    }
    std::vector<std::string> items;
    const auto& firstPart = section.measuresFirst ? valueItems : dictated;
    const auto& secondPart = section.measuresFirst ? dictated : valueItems;
    items.insert(items.end(), firstPart.begin(), firstPart.end());
    items.insert(items.end(), secondPart.begin(), secondPart.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string marker =
          section.bullet == "1." ? std::to_string(i + 1) + "." : section.bullet;
      out.push_back(marker + " " + items[i]);
    }
    return join(out, "\n");
  }

  // In prose, values become one finished sentence, joined by the joiner for the inline layout and
  // by ', ' for a list. It goes before or after the dictated lines joined by spaces, and empty
  // parts are skipped so no stray space appears.
  std::string values;
  if (!phrased.empty())
    values = finishSentence(join(phrased, layout == MeasureLayout::Inline ? joiner : ", "));
  const std::string text = join(dictated, " ");
  std::vector<std::string> parts;
  const std::string& firstPart = section.measuresFirst ? values : text;
  const std::string& secondPart = section.measuresFirst ? text : values;
  if (!firstPart.empty()) parts.push_back(firstPart);
  if (!secondPart.empty()) parts.push_back(secondPart);
  return join(parts, " ");
}

}  // namespace

const TemplateSection& sectionForRole(SectionRole role, const NoteTemplate& noteTemplate) {
  // Returned when the template has no sections, so the caller gets a default-constructed section
  // instead of indexing into an empty list.
  static const TemplateSection kNone{};
  const auto& sections = noteTemplate.sections;
  if (sections.empty()) return kNone;
  for (const TemplateSection& section : sections) {
    if (section.role == role) return section;
  }
  // Each fallback role is tried against all sections before the next, so an earlier fallback
  // anywhere beats a later fallback in an earlier section.
  for (SectionRole fallback : roleFallbacks(role)) {
    for (const TemplateSection& section : sections) {
      if (section.role == fallback) return section;
    }
  }
  return sections.back();
}

// Removes the first occurrence of each value's raw text, then counts content words outside the
// filler list. E.g. 'grip strength is 40 lbs left', with a value whose raw text is '40 lbs',
// leaves only fillers and counts as values only.
bool isMeasurementOnly(std::string_view sentence, const std::vector<Measurement>& values) {
  static const std::set<std::string> kFillers{
      "is",       "are",      "was",      "were",       "at",         "of",
      "the",      "and",      "with",     "on",         "exam",       "today",
      "degrees",  "degree",   "deg",      "range",      "motion",     "rom",
      "strength", "grip",     "cervical", "lumbar",     "thoracic",   "shoulder",
      "knee",     "hip",      "left",     "right",      "bilateral",  "bilaterally",
      "score",    "index",    "measures", "measured",   "about",      "approximately",
      "his",      "her",      "their",    "vitals",     "vital",      "signs",
      "blood",    "pressure", "heart",    "rate",       "pulse",      "also",
      "then",     "now",      "sats",     "saturation", "disability", "neck",
      "oswestry", "ndi",      "odi"};
  // With no values a sentence is never values only, even if every word is a filler.
  if (values.empty()) return false;
  std::string rest(sentence);
  for (const Measurement& m : values) {
    if (m.raw.empty()) continue;
    const std::size_t at = rest.find(m.raw);
    if (at != std::string::npos) rest.replace(at, m.raw.size(), " ");
  }
  std::size_t left = 0;
  for (const std::string& word : contentWords(rest)) {
    if (kFillers.count(word) == 0) ++left;
  }
  // A single leftover non-filler word still counts as values only; two do not.
  return left <= 1;
}

std::vector<std::string> buildHeaderLines(const NoteTemplate& noteTemplate,
                                          const CompositionContext& context,
                                          std::string_view formattedDate) {
  // Without a header template, the note gets exactly two lines: patient and date of service.
  if (noteTemplate.header.empty()) {
    return {"Patient: " + context.patientName, "Date of service: " + std::string(formattedDate)};
  }
  // A label missing from the carried values gives an empty value, and the trim below then leaves
  // just the label and separator text, e.g. 'Insurance:'.
  auto carried = [&](const std::string& label) -> std::string {
    auto it = context.carried.find(label);
    return it == context.carried.end() ? std::string() : it->second;
  };
  std::vector<std::string> lines;
  for (const HeaderLine& line : noteTemplate.header) {
    if (line.kind != HeaderLineKind::Fields) {
      // A letter's date line and salutation: the visit's date, and the referring clinician
      // kept from earlier notes or, without one, a colleague.
      std::string text = replaceAllText(line.text, "{date}", formattedDate);
      // The carried values are scanned for an addressee only when the line asks for one.
      if (text.find("{addressee}") != std::string::npos) {
        text = replaceAllText(std::move(text), "{addressee}", addresseeOf(context.carried));
      }
      lines.push_back(std::move(text));
      continue;
    }
    std::vector<std::string> fields;
    for (const HeaderField& field : line.fields) {
      std::string value;
      switch (field.slot) {
        case HeaderSlot::Patient:
          value = context.patientName;
          break;
        case HeaderSlot::Dob:
          // A DOB given for this visit is reformatted in the template's date format; otherwise the
          // value carried under the field's label is used as stored.
          value = context.dob ? formatDate(*context.dob, noteTemplate.dateFormat)
                              : carried(field.label);
          break;
        case HeaderSlot::Date:
          value = std::string(formattedDate);
          break;
        case HeaderSlot::Visit:
          // A visit number of zero or below leaves the field empty.
          value = context.visitNumber > 0 ? std::to_string(context.visitNumber) : std::string();
          break;
        case HeaderSlot::Provider:
        case HeaderSlot::Other:
          // A template constant wins over any carried value.
          value = field.constant ? *field.constant : carried(field.label);
          break;
      }
      std::string text = field.label + field.sep + value;
      // Strips trailing whitespace, so an empty value leaves 'DOB:' rather than 'DOB: '.
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                               text.back() == '\r')) {
        text.pop_back();
      }
      // A field in parentheses follows the value before it: 'Ann Lee (DOB 03/02/1961)'.
      if (startsWith(field.label, "(") && !fields.empty()) {
        // The closing parenthesis is added here. A parenthesised field with no field before it is
        // kept as its own field, without one.
        fields.back() += " " + text + ")";
        continue;
      }
      fields.push_back(std::move(text));
    }
    // Fields are joined by the line's learned gap, or by kDefaultHeaderGap when none was learned.
    lines.push_back(join(fields, line.gap ? *line.gap : std::string(kDefaultHeaderGap)));
  }
  return lines;
}

namespace {

// What composing one note keeps while it walks through the dictation.
struct Composition {
  std::map<std::string, std::vector<PlacedLine>> placedLines;  // by section key
  std::map<std::string, std::vector<Measurement>> gathered;    // values of value-only sentences
  // The first value of each key in dictation order, and how many values there were: a copy of
  // every value found would cost several times the dictation's own size.
  std::vector<Measurement> firstValues;
  // Keys already seen, so firstValues keeps only the first value of each key.
  std::set<std::string> valueKeys;
  // Every value found, duplicates included, so it is never below firstValues.size().
  int valueCount = 0;
  std::optional<SectionRole> explicitRole;  // named by the last spoken heading
  // The previous sentence's role, which a sentence with neither heading nor cue inherits; starting
  // at Complaint sends a cue-less opening sentence to the complaint section.
  SectionRole lastRole = SectionRole::Complaint;
  // Sentences that reached a section, as lines or as gathered values; dropped sentences are not
  // counted.
  int placed = 0;
  // Dictated pieces replaced by a stock phrase; always-lines added by the format are not counted.
  int stockUsed = 0;
};

// The template's headings as patterns that find one said at the start of a sentence; none for
// a section without heading text, which would match every sentence.
std::vector<std::optional<Pattern>> spokenTemplateHeadings(const NoteTemplate& tmpl) {
  std::vector<std::optional<Pattern>> patterns;
  for (const TemplateSection& section : tmpl.sections) {
    if (isBlank(section.heading)) {
      patterns.emplace_back();
      continue;
    }
    // A heading that fails to compile gets no pattern, so composeNote does not throw on an unusual
    // heading.
    try {
      // Escaped and anchored at the start, matched case-blind. \b stops 'PLAN' matching 'planned',
      // and the trailing class eats spaces, commas, colons, periods and dashes so the rest starts
      // at the content.
      patterns.emplace_back(std::in_place,
                            "^" + escapeForPattern(section.heading) + R"(\b[\s,:.-]*)",
                            Pattern::kCaseless | Pattern::kInterpreted);
    } catch (const std::invalid_argument&) {
      patterns.emplace_back();
    }
  }
  return patterns;
}

// The dictation cleaned up and cut into sentences.
std::vector<std::string> dictatedSentences(std::string_view dictation) {
  // Carriage returns are removed first; filler removal and spoken-form rewriting run before the
  // split, so splitting sees the rewritten text.
  std::string cleaned;
  cleaned.reserve(dictation.size());
  for (char c : dictation) {
    if (c != '\r') cleaned += c;
  }
  return splitSentences(writeSpokenForms(removeFillers(cleaned)));
}

// Cuts a sentence written for a section into the pieces that may each be a stock sentence.
std::vector<std::string> piecesOf(const std::string& text, const TemplateSection& target) {
  // Splits at a comma plus space before a letter, or at a semicolon plus space. The pattern is
  // caseless, so capitals also start a piece, while a comma before a digit, as in '3, 4', stays
  // inside one piece.
  static const Pattern kStockPieces(R"(,\s+(?=[a-z])|;\s+)", Pattern::kCaseless);
  // A bulleted treatment section splits into treatment list items, each of which stays its own
  // bullet.
  if (target.style == SectionStyle::Bullets && target.role == SectionRole::Treatment) {
    return splitTreatmentList(withoutOneTrailingPeriod(text));
  }
  // Without stock phrases there is nothing to match pieces against, so the sentence stays whole.
  if (!target.stock.empty()) return kStockPieces.split(withoutOneTrailingPeriod(text));
  return {text};
}

// One sentence of the dictation: its section, its values and its wording.
void placeSentence(std::string sentence, std::size_t index, const NoteTemplate& tmpl,
                   const std::vector<std::optional<Pattern>>& headingPatterns,
                   const ClinicianWording& wording, const CompositionContext& context,
                   Composition& out) {
  static const Pattern kComplaintOpening(
      R"(\b(follow[- ]?up|here for|presents?|returns?|for (?:his|her|their)?\s*\w+ pain)\b)",
      Pattern::kCaseless);
  sentence = std::string(trimSpace(sentence));
  // A generic spoken heading is tried first, then the template's own headings in template order,
  // with the first match winning. Either way the heading's role holds for this and every later
  // sentence until another heading is found.
  if (auto spoken = spokenHeadingPrefix(sentence)) {
    out.explicitRole = spoken->role;
    sentence = spoken->rest;
  } else {
    for (std::size_t s = 0; s < tmpl.sections.size(); ++s) {
      if (!headingPatterns[s]) continue;
      if (auto m = headingPatterns[s]->search(sentence)) {
        out.explicitRole = tmpl.sections[s].role;
        sentence = sentence.substr(m->end());
        break;
      }
    }
  }
  sentence = std::string(trimSpace(sentence));
  // Sentences empty after the heading, or with no ASCII letter or digit, are dropped and not
  // counted as placed.
  if (sentence.empty() || !hasAsciiLetterOrDigit(sentence)) return;
  if (namesOnlyThePatient(sentence, context.patientName)) return;

  // Values are counted and first-of-key kept before the role is chosen, so every kept sentence's
  // values reach note.measures whichever section they land in.
  const std::vector<Measurement> values = extractMeasurements(sentence);
  out.valueCount += static_cast<int>(values.size());
  for (const Measurement& m : values) {
    if (out.valueKeys.insert(m.key).second) out.firstValues.push_back(m);
  }

  SectionRole role;
  // A heading overrides cue scoring. Otherwise the best cue role is used when it scored above
  // zero, else the previous role, and the first sentence goes to Complaint when it matches the
  // complaint-opening pattern (follow-up, here for, presents, returns, pain).
  if (out.explicitRole) {
    role = *out.explicitRole;
  } else {
    const CueRole best = bestCueRole(sentence, out.lastRole);
    role = best.score > 0 ? best.role : out.lastRole;
    if (index == 0 && kComplaintOpening.test(sentence)) role = SectionRole::Complaint;
  }
  out.lastRole = role;

  // Such a sentence adds no text of its own: each value goes to the section of its own home role,
  // which may differ from the sentence's role. lastRole was still updated above.
  if (isMeasurementOnly(sentence, values)) {
    for (const Measurement& m : values) {
      out.gathered[sectionForRole(homeRoleOf(m, tmpl.measureStyle), tmpl).key].push_back(m);
    }
    ++out.placed;
    return;
  }

  std::string text = sentence;
  // Values are replaced from last to first so earlier values' start and end offsets stay valid
  // after each replacement; offsets outside the text are skipped.
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    if (it->start > it->end || it->end > text.size()) continue;
    text.replace(it->start, it->end - it->start, phraseMeasurement(*it, tmpl.measureStyle));
  }

  const TemplateSection& target = sectionForRole(role, tmpl);
  // The wording is rewritten for the section actually chosen, whose role may be a fallback for the
  // sentence's role.
  text = wording.rewrite(text, target.role);

  const bool bulletedTreatment =
      target.style == SectionStyle::Bullets && target.role == SectionRole::Treatment;
  std::vector<PlacedLine> lines;
  // A piece matching a stock phrase becomes a stock line. Other pieces join the preceding free
  // line with ', ', or start a new line at the start, after a stock line, or in a bulleted
  // treatment section. E.g. 'a', a stock match, 'b', 'c' give 'a', the stock text, 'b, c'.
  for (const std::string& piece : piecesOf(text, target)) {
    if (auto stock = matchStockPhrase(piece, target.stock)) {
      lines.push_back({*stock, false, true});
      ++out.stockUsed;
    } else if (!lines.empty() && !lines.back().stock && !bulletedTreatment) {
      lines.back().text += ", " + piece;
    } else {
      lines.push_back({piece, false, false});
    }
  }
  auto& sectionLines = out.placedLines[target.key];
  for (PlacedLine& line : lines) {
    // Every line, stock lines included, is trimmed, capitalised and finished as a sentence.
    line.text = finishSentence(capitaliseFirstLetter(trimSpace(line.text)));
    sectionLines.push_back(std::move(line));
  }
  ++out.placed;
}

// Lines the format always has, for the treatment, assessment and plan sections that got
// something from the dictation.
void addLinesTheFormatAlwaysHas(const NoteTemplate& tmpl, Composition& out) {
  for (const TemplateSection& section : tmpl.sections) {
    if (section.role != SectionRole::Treatment && section.role != SectionRole::Assessment &&
        section.role != SectionRole::Plan) {
      continue;
    }
    auto& lines = out.placedLines[section.key];
    // Only sections that received dictated lines or gathered values get always-lines, so an
    // untouched section stays empty.
    if (lines.empty() && out.gathered[section.key].empty()) continue;
    std::set<std::string> dictatedTexts;
    for (const PlacedLine& line : lines) dictatedTexts.insert(line.text);
    for (const StockPhrase& phrase : section.stock) {
      // Only always-phrases without {n} slots are added, and one already present as a line is not
      // repeated.
      if (!phrase.always || phrase.text.find("{n}") != std::string::npos) continue;
      if (dictatedTexts.count(phrase.text) > 0) continue;
      // A stock list that repeats a text still adds it only once.
      dictatedTexts.insert(phrase.text);
      // Marked as a format line, not a stock line, so it is reported under fromFormat and not
      // counted in stockUsed.
      lines.push_back({phrase.text, true, false});
    }
  }
}

// Every template section written, in template order, empty ones included.
std::vector<VisitSection> writeSections(const NoteTemplate& tmpl, Composition& composition) {
  std::vector<VisitSection> sections;
  std::set<std::string> writtenKeys;
  for (std::size_t s = 0; s < tmpl.sections.size(); ++s) {
    const TemplateSection& section = tmpl.sections[s];
    VisitSection out;
    out.key = section.key;
    out.role = section.role;
    // Rendered from the section's index, so numbering follows template position.
    out.heading = renderHeading(section, static_cast<int>(s), tmpl.headingStyle);
    out.typicalWords = section.medianWords;
    // Keys are unique in a template; should two sections share one, the first takes its text.
    if (writtenKeys.insert(section.key).second) {
      // operator[] creates empty entries for sections that got nothing, which gives them an empty
      // body; this is why composition is not const.
      const auto& lines = composition.placedLines[section.key];
      out.body = sectionBody(section, lines, composition.gathered[section.key], tmpl.measureStyle);
      for (const PlacedLine& line : lines) {
        if (line.format) out.fromFormat.push_back(line.text);
        if (line.stock) out.standardWording.push_back(line.text);
      }
    }
    sections.push_back(std::move(out));
  }
  return sections;
}

}  // namespace

ComposedNote composeNote(std::string_view dictation, const NoteTemplate& givenTemplate,
                         const CompositionContext& context) {
  // A template always has sections; one built by hand without any gets the default ones.
  NoteTemplate fallbackTemplate;
  if (givenTemplate.sections.empty()) {
    // The copy keeps every other setting of the given template; only the sections are replaced.
    fallbackTemplate = givenTemplate;
    fallbackTemplate.sections = defaultSections();
  }
  const NoteTemplate& tmpl = givenTemplate.sections.empty() ? fallbackTemplate : givenTemplate;

  const std::vector<std::optional<Pattern>> headingPatterns = spokenTemplateHeadings(tmpl);
  // Built once per note from the template and patient name, and shared by all sentences.
  const ClinicianWording wording(tmpl, context.patientName);
  const std::vector<std::string> sentences = dictatedSentences(dictation);
  Composition composition;
  // Sentences must be placed strictly in order: heading roles and lastRole carry forward, and only
  // index 0 gets the complaint-opening rule.
  for (std::size_t index = 0; index < sentences.size(); ++index) {
    placeSentence(sentences[index], index, tmpl, headingPatterns, wording, context, composition);
  }
  // Must follow all placement, since it checks which sections got content.
  addLinesTheFormatAlwaysHas(tmpl, composition);

  ComposedNote note;
  note.sections = writeSections(tmpl, composition);
  // Formatted once and used for the header and every {date} in the signoff.
  const std::string date = formatDate(context.dateOfService, tmpl.dateFormat);
  note.header = buildHeaderLines(tmpl, context, date);
  for (const std::string& line : tmpl.signoff) {
    note.signoff.push_back(replaceAllText(line, "{date}", date));
  }
  note.measures = std::move(composition.firstValues);
  note.stats = {.sentences = static_cast<int>(sentences.size()),
                .placed = composition.placed,
                .stockUsed = composition.stockUsed,
                .values = composition.valueCount};
  return note;
}

Json composedNoteToJson(const ComposedNote& note) {
  Json json = Json::object();
  json["header"] = note.header;
  Json sections = Json::array();
  for (const VisitSection& section : note.sections) sections.push_back(section.toJson());
  json["sections"] = std::move(sections);
  json["signoff"] = note.signoff;
  Json measures = Json::array();
  for (const Measurement& m : note.measures) measures.push_back(measurementToJson(m));
  json["measures"] = std::move(measures);
  json["stats"] = Json{{"sentences", note.stats.sentences},
                       {"placed", note.stats.placed},
                       {"stockUsed", note.stats.stockUsed},
                       {"values", note.stats.values}};
  return json;
}

}  // namespace quillary
