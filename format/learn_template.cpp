#include "format/learn_template.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/clock.h"
#include "common/pattern.h"
#include "common/text.h"
#include "format/date_forms.h"
#include "format/sections.h"
#include "format/style.h"
#include "language/normalise.h"
#include "language/phrasing.h"
#include "language/text_utils.h"

namespace quillary {

namespace {

constexpr auto kCaseless = Pattern::kCaseless;

// Lines that sign a note: signatures, attestations, closings of a letter, licence lines.
const Pattern& signatureLinePattern() {
  static const Pattern pattern(
      R"(\b(electronically signed|e-?signed|signed(?: by)?|signature|attest\w*|provider signature|rendering provider)\b|^_{3,}|^\s*\/s\/)"
      R"(|^(?:yours (?:sincerely|faithfully|truly)|sincerely|respectfully|(?:with )?(?:(?:kind|best|warm|warmest) )?regards),?$)"
      R"(|^licen[cs]e\b|^lic\.?\s*(?:#|no\b)|^npi\b)",
      kCaseless);
  return pattern;
}

const Pattern& clinicianLinePattern() {
  static const Pattern pattern(
      R"(^(?:dr\.?\s+)?[A-Z][a-z]+(?:\s+[A-Z]\.?)?\s+[A-Z][A-Za-z'-]+,?\s+(?:DC|MD|DO|DPT|PT|PTA|NP|PA-C|PA|OT|OTR|ATC|LAc|RN)\b)");
  return pattern;
}

// A signer's own line: a name with a title and credentials, optionally after a label such as
// "Therapist:" ('Dr. Harlan Brooks, DC', 'Marcus Feld, PT, DPT', 'Therapist: Jonas Eberle, PT').
const Pattern& signerLinePattern() {
  static const Pattern pattern(
      R"(^(?:(?i:therapist|provider|clinician|physician|treating (?:therapist|provider|clinician)|rendering provider|signed by)\s*:\s*)?)"
      R"((?:(?i:dr)\.?\s+)?[A-Z][a-z]+(?:\s+[A-Z]\.)?(?:\s+[A-Z][A-Za-z'-]+){1,2})"
      R"((?:,\s*(?:[A-Z]{2,6}|PA-C|LAc|OTR\/L|MSc|PhD|MPT|MSPT))"
      R"(|\s+(?:DC|MD|DO|DPT|PT|PTA|NP|PA-C|PA|OT|OTR|ATC|LAc|RN|MCSP)))"
      R"((?:,\s*(?:[A-Z]{2,6}|PA-C|LAc|OTR\/L|MSc|PhD|MPT|MSPT))*\.?$)");
  return pattern;
}

// The line under a signer's name that says what they are ('Registered Chiropractor').
const Pattern& signerRolePattern() {
  static const Pattern pattern(
      R"(^(?:[A-Z][a-z]+\s+){0,3}(?:Chiropractor|Physiotherapist|Physical Therapist|Therapist|Osteopath|Practitioner|Physician|Clinician|Doctor of Chiropractic)$)");
  return pattern;
}

// A time of day, with an optional "at" before it: not part of a learned line.
const Pattern& timeOfDayPattern() {
  static const Pattern pattern(
      R"(\s*(?:\bat\s+)?\b\d{1,2}:\d{2}(?::\d{2})?(?:\s?[AaPp]\.?[Mm]\.?)?(?=\s|$|[,;)]))",
      kCaseless);
  return pattern;
}

// Words of a personal sentence that the next patient may not share.
const Pattern& personalWordPattern() {
  static const Pattern pattern(R"(\b(?:she|he|her|hers|herself|him|his|himself|mrs?|ms|miss)\b)",
                               kCaseless);
  return pattern;
}

// The common stems that say nothing about which recurring sentence was meant.
const std::set<std::string>& commonAnchorStems() {
  static const std::set<std::string> stems{"repor", "state", "note",  "notes", "today", "visit",
                                           "right", "left",  "level", "since", "about"};
  return stems;
}

// The words section headings are made of; a heading seen in one note only is learned only when
// it is made of these.
const std::set<std::string>& headingVocabulary() {
  static const std::set<std::string> words{"chief",
                                           "complaint",
                                           "complaints",
                                           "reason",
                                           "for",
                                           "the",
                                           "visit",
                                           "encounter",
                                           "presenting",
                                           "problem",
                                           "purpose",
                                           "of",
                                           "referral",
                                           "vital",
                                           "vitals",
                                           "signs",
                                           "home",
                                           "exercise",
                                           "exercises",
                                           "program",
                                           "programme",
                                           "instructions",
                                           "patient",
                                           "self",
                                           "care",
                                           "goal",
                                           "goals",
                                           "stg",
                                           "ltg",
                                           "short",
                                           "long",
                                           "term",
                                           "treatment",
                                           "treatments",
                                           "procedure",
                                           "procedures",
                                           "intervention",
                                           "interventions",
                                           "rendered",
                                           "services",
                                           "modalities",
                                           "therapy",
                                           "provided",
                                           "performed",
                                           "adjustment",
                                           "adjustments",
                                           "manipulation",
                                           "cmt",
                                           "tx",
                                           "subjective",
                                           "history",
                                           "hpi",
                                           "interval",
                                           "report",
                                           "symptoms",
                                           "since",
                                           "last",
                                           "objective",
                                           "exam",
                                           "examination",
                                           "findings",
                                           "physical",
                                           "observation",
                                           "palpation",
                                           "range",
                                           "motion",
                                           "rom",
                                           "measurement",
                                           "measurements",
                                           "outcome",
                                           "outcomes",
                                           "measures",
                                           "neuro",
                                           "neurological",
                                           "orthopedic",
                                           "orthopaedic",
                                           "test",
                                           "tests",
                                           "special",
                                           "assessment",
                                           "impression",
                                           "diagnosis",
                                           "diagnoses",
                                           "dx",
                                           "clinical",
                                           "progress",
                                           "prognosis",
                                           "plan",
                                           "recommendation",
                                           "recommendations",
                                           "follow",
                                           "up",
                                           "followup",
                                           "disposition",
                                           "next",
                                           "order",
                                           "orders",
                                           "referrals",
                                           "and",
                                           "&",
                                           "/",
                                           "s",
                                           "o",
                                           "a",
                                           "p",
                                           "hep",
                                           "education",
                                           "today",
                                           "daily",
                                           "current",
                                           "medications",
                                           "review",
                                           "given"};
  return words;
}

std::string removeListMarker(std::string_view line) {
  return bulletPattern().replaceFirst(line, "");
}

bool startsWithListMarker(std::string_view line) {
  return bulletPattern().test(line);
}

std::size_t words(std::string_view text) {
  return wordCount(text);
}

int roundedMedian(std::vector<double> values) {
  return static_cast<int>(median(std::move(values)));
}

bool blankLine(const ParsedNote& note, std::size_t index) {
  return index >= note.lines.size() || trimSpace(note.lines[index].text).empty();
}

// Title Case: capitals start the first word and every word of more than three letters, and
// nothing of a sentence's punctuation.
bool isTitleCase(std::string_view text) {
  static const Pattern kWord(R"([A-Za-z]+)");
  static const Pattern kSentencePunctuation(R"([.,;!?])");
  if (kSentencePunctuation.test(text)) return false;
  const std::vector<Match> found = kWord.findAll(text);
  if (found.empty()) return false;
  bool first = true;
  for (const Match& m : found) {
    const std::string_view word = m.group();
    const bool capital = word[0] >= 'A' && word[0] <= 'Z';
    if ((first || word.size() > 3) && !capital) return false;
    first = false;
  }
  return true;
}

// A candidate made from a 'Label: text' line.
HeadingCandidate inlineCandidate(std::size_t index, const std::string& trimmedLine,
                                 std::string_view label, std::string_view body, bool strong) {
  HeadingCandidate candidate;
  candidate.line = index;
  candidate.key = headingKey(label);
  candidate.raw = trimmedLine;
  candidate.inlineBody = std::string(body);
  candidate.own = false;
  candidate.strong = strong;
  return candidate;
}

// A 'Label: text' line dressed as a heading: "## Reason for visit: Knee pain", "**Plan:** rest",
// or one of the SOAP letters, "S: Pt reports ...". Gives the label and the text.
std::optional<std::pair<std::string, std::string>> dressedInlineHeading(std::string_view text) {
  static const Pattern kMarked(
      R"(^(?:#{1,6}\s+(?:\*\*)?|\*\*)([A-Za-z][A-Za-z /&()'-]{1,48}?)\s*(?::\s*\*\*|\*\*\s*:|:)\s+(\S.*)$)");
  static const Pattern kSoapLetter(R"(^([SOAP])\s*:\s+(\S.*)$)");
  if (auto m = kMarked.search(text)) return std::make_pair(trimmed(m->group(1)), m->str(2));
  if (auto m = kSoapLetter.search(text)) return std::make_pair(m->str(1), m->str(2));
  return std::nullopt;
}

struct Span {
  std::size_t candidate = 0;  // index into the sample's candidates
  std::size_t start = 0;      // heading line
  std::size_t end = 0;        // exclusive
};

struct Sample {
  std::vector<HeadingCandidate> candidates;
  std::vector<Span> spans;
  std::vector<std::string> signoff;
};

struct KeyGroup {
  std::string key;
  std::vector<std::size_t> samples;                             // distinct, in order met
  std::vector<std::pair<std::size_t, std::size_t>> candidates;  // (sample, candidate index)
  std::optional<SectionRole> role;                              // roleOfHeading of the key
  bool accepted = false;
};

// The shown heading of a span's heading line: of the whole line, or of the label before the
// first colon.
std::string shownHeading(const HeadingCandidate& candidate) {
  if (candidate.own) return headingDisplayText(candidate.raw);
  if (auto dressed = dressedInlineHeading(candidate.raw)) return dressed->first;
  std::size_t colon = candidate.raw.find(':');
  return headingDisplayText(std::string_view(candidate.raw).substr(0, colon));
}

HeadingCase caseOfHeading(const std::string& shown) {
  if (isAllCaps(shown)) return HeadingCase::Upper;
  static const Pattern kWord(R"([A-Za-z]+)");
  bool longWords = false;
  for (const Match& m : kWord.findAll(shown)) {
    std::string_view word = m.group();
    if (word.size() <= 3) continue;
    longWords = true;
    if (!(word[0] >= 'A' && word[0] <= 'Z')) return HeadingCase::Sentence;
  }
  return longWords ? HeadingCase::Title : HeadingCase::Sentence;
}

HeadingNumbering numberingOf(std::string_view headingLine) {
  auto m = numberedHeadingPattern().search(headingLine);
  if (!m) return HeadingNumbering::None;
  if (m->has(1))
    return m->group(2) == ")" ? HeadingNumbering::ArabicParen : HeadingNumbering::ArabicDot;
  if (m->has(3)) return HeadingNumbering::Roman;
  return HeadingNumbering::Letter;
}

bool signoffLine(const std::string& line, bool collectedAny) {
  // Emphasis around a whole line ('_Signed: Noor Haddad, PT_') is no part of what it says.
  static const Pattern kEmphasis(R"(^[_*]+(?=[A-Za-z0-9])|(?<=[A-Za-z0-9.])[_*]+$)");
  const std::string text = kEmphasis.replaceAll(line, "");
  return signatureLinePattern().test(text) || dateLinePattern().test(text) ||
         signerLinePattern().test(text) || signerRolePattern().test(text) ||
         (collectedAny && clinicianLinePattern().test(text));
}

// Walks up from the end of the note and collects the sign-off; returns the collected lines
// and the line where the walk stopped.
std::vector<std::string> findSignoff(const std::vector<SampleLine>& lines, std::size_t floor,
                                     std::optional<std::size_t>& stoppedAt) {
  std::vector<std::string> collected;
  stoppedAt.reset();
  for (std::size_t i = lines.size(); i-- > floor;) {
    const std::string text = trimmed(lines[i].text);
    if (text.empty()) continue;
    if (!signoffLine(text, !collected.empty())) {
      stoppedAt = i;
      break;
    }
    collected.push_back(text);
  }
  std::reverse(collected.begin(), collected.end());
  return collected;
}

std::string sampleText(const ParsedNote& note) {
  std::string text;
  for (std::size_t i = 0; i < note.lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += note.lines[i].text;
  }
  return text;
}

// A line of '-' or '=' under a heading is its decoration: the heading gets the hint a word
// processor would have given it, and the rule becomes a blank line.
std::vector<ParsedNote> withoutUnderlines(const std::vector<ParsedNote>& notes) {
  static const Pattern kRule(R"(^\s*(?:-{3,}|={3,})\s*$)");
  std::vector<ParsedNote> out = notes;
  for (ParsedNote& note : out) {
    for (std::size_t i = 0; i < note.lines.size(); ++i) {
      if (!kRule.test(note.lines[i].text)) continue;
      if (i > 0 && !blankLine(note, i - 1) && !note.lines[i - 1].hint &&
          words(note.lines[i - 1].text) <= 7) {
        note.lines[i - 1].hint = LineHint::Heading;
      }
      note.lines[i].text.clear();
      note.lines[i].hint.reset();
    }
  }
  return out;
}

// The end (exclusive) of a note's header block: through the first blank line after a line of
// patient, birth date, date or visit fields, or up to the first line with a section's role
// that stands on its own after such a line. Titles and labelled lines in it ('Treatment Note',
// 'Dx: ...', 'Date of Exam: ...') belong to the header, not to the sections. Zero when the
// note has no such fields near its top.
std::size_t headerEnd(const ParsedNote& note, const std::vector<HeadingCandidate>& candidates) {
  constexpr std::size_t kHeaderReach = 16;
  std::optional<std::size_t> lastFields;
  for (std::size_t i = 0; i < note.lines.size() && i < kHeaderReach; ++i) {
    if (blankLine(note, i)) {
      if (lastFields) return i;
      continue;
    }
    bool knownField = false;
    for (const HeaderFieldValue& field : parseHeaderFields(note.lines[i].text)) {
      const HeaderSlot slot = headerSlotOf(field.label);
      knownField = knownField || (slot != HeaderSlot::Other && slot != HeaderSlot::Provider);
    }
    if (knownField) {
      lastFields = i;
      continue;
    }
    if (lastFields) {
      for (const HeadingCandidate& c : candidates) {
        if (c.line == i && c.own && roleOfHeading(c.key)) return i;
      }
    }
  }
  return lastFields ? *lastFields + 1 : 0;
}

// What the samples say about their own patients, to keep it out of what is learned as format.
class SampleWords {
 public:
  explicit SampleWords(const std::vector<ParsedNote>& notes) : sampleCount_(notes.size()) {
    for (std::size_t s = 0; s < notes.size(); ++s) {
      std::set<std::string> seen;
      for (const SampleLine& line : notes[s].lines) {
        for (std::string& word : tokens(line.text)) seen.insert(std::move(word));
        if (auto m = salutationPattern().search(line.text)) {
          for (std::string& word : tokens(m->group(1))) names_.insert(std::move(word));
        }
        for (const HeaderFieldValue& field : parseHeaderFields(line.text)) {
          if (headerSlotOf(field.label) != HeaderSlot::Patient && asciiLower(field.label) != "re") {
            continue;
          }
          for (std::string& word : tokens(field.value)) names_.insert(std::move(word));
        }
      }
      for (const std::string& word : seen) ++samplesWith_[word];
    }
  }

  // True when every word of the text occurs in at least two of the samples (or there is only
  // one sample) and none is a patient's name.
  bool shared(std::string_view text) const {
    for (const std::string& word : tokens(text)) {
      if (names_.count(word) > 0) return false;
      if (sampleCount_ < 2) continue;
      auto it = samplesWith_.find(word);
      if (it == samplesWith_.end() || it->second < 2) return false;
    }
    return true;
  }

  static bool personal(std::string_view text) { return personalWordPattern().test(text); }

  static const Pattern& salutationPattern() {
    static const Pattern pattern(R"(^\s*Dear\s+(.+?),?\s*$)");
    return pattern;
  }

 private:
  static std::vector<std::string> tokens(std::string_view text) {
    static const Pattern kToken(R"([A-Za-z0-9][A-Za-z0-9'-]*)");
    static const std::set<std::string> kPlaceholders{"n", "date"};
    std::vector<std::string> out;
    for (const Match& m : kToken.findAll(text)) {
      std::string word = asciiLower(m.group());
      if (word.size() < 2 || kPlaceholders.count(word) > 0) continue;
      if (word == "dr" || word == "pt") continue;
      out.push_back(std::move(word));
    }
    return out;
  }

  std::size_t sampleCount_;
  std::unordered_map<std::string, std::size_t> samplesWith_;
  std::set<std::string> names_;
};

bool madeOfHeadingWords(const std::string& key) {
  static const Pattern kToken(R"([^ /]+)");
  for (const Match& m : kToken.findAll(key)) {
    if (headingVocabulary().count(std::string(m.group())) == 0) return false;
  }
  return true;
}

const Pattern& closingLinePattern() {
  static const Pattern pattern(
      R"(^\s*(?:yours (?:sincerely|faithfully|truly)|sincerely|respectfully|(?:with )?(?:(?:kind|best|warm|warmest) )?regards),?\s*$)",
      kCaseless);
  return pattern;
}

// A note written as a letter: its paragraphs between the salutation ('Dear Dr. Okafor,') and
// the closing ('Yours sincerely,') stand where sections would, one candidate each, keyed by
// their place. Nothing when the note is not a letter.
std::optional<std::vector<HeadingCandidate>> letterParagraphs(const ParsedNote& note) {
  std::optional<std::size_t> salutation;
  for (std::size_t i = 0; i < note.lines.size() && !salutation; ++i) {
    if (SampleWords::salutationPattern().test(note.lines[i].text)) salutation = i;
  }
  if (!salutation) return std::nullopt;
  std::optional<std::size_t> closing;
  for (std::size_t i = *salutation + 1; i < note.lines.size() && !closing; ++i) {
    if (closingLinePattern().test(note.lines[i].text)) closing = i;
  }
  if (!closing) return std::nullopt;
  std::vector<HeadingCandidate> paragraphs;
  for (std::size_t i = *salutation + 1; i < *closing; ++i) {
    if (blankLine(note, i) || !blankLine(note, i - 1)) continue;
    HeadingCandidate paragraph;
    paragraph.line = i;
    paragraph.key = "paragraph " + std::to_string(paragraphs.size() + 1);
    paragraph.raw = trimmed(note.lines[i].text);
    paragraph.inlineBody = paragraph.raw;
    paragraphs.push_back(std::move(paragraph));
  }
  if (paragraphs.empty()) return std::nullopt;
  return paragraphs;
}

// Step 1: every sample's candidates grouped by key, in the order first met.
std::vector<KeyGroup> groupCandidates(const std::vector<Sample>& samples,
                                      std::unordered_map<std::string, std::size_t>& groupOf) {
  std::vector<KeyGroup> groups;
  groupOf.clear();
  for (std::size_t s = 0; s < samples.size(); ++s) {
    for (std::size_t c = 0; c < samples[s].candidates.size(); ++c) {
      const std::string& key = samples[s].candidates[c].key;
      if (key.empty()) continue;
      auto [it, added] = groupOf.try_emplace(key, groups.size());
      if (added) groups.push_back(KeyGroup{key, {}, {}, roleOfHeading(key), false});
      KeyGroup& group = groups[it->second];
      if (std::find(group.samples.begin(), group.samples.end(), s) == group.samples.end()) {
        group.samples.push_back(s);
      }
      group.candidates.emplace_back(s, c);
    }
  }
  return groups;
}

// Steps 2 and 3: the keys that recur, or that stand out strongly in one note, without a clinic's
// name above the first real heading.
void acceptKeys(std::vector<KeyGroup>& groups, const std::vector<Sample>& samples,
                const SampleWords& sampleWords) {
  const std::size_t n = samples.size();
  const std::size_t minimum = n >= 3 ? 2 : 1;
  for (KeyGroup& group : groups) {
    bool anyOwn = false;
    bool anyStrong = false;
    for (const auto& [s, c] : group.candidates) {
      anyOwn = anyOwn || samples[s].candidates[c].own;
      anyStrong = anyStrong || samples[s].candidates[c].strong;
    }
    // A heading seen in one of several notes may carry that note's own words ('LEFT KNEE PAIN -
    // FOLLOW UP'); it is learned only when it is made of heading words.
    const bool fromOneOfSeveral = group.samples.size() == 1 && n >= 2;
    const bool ownWords =
        fromOneOfSeveral && !madeOfHeadingWords(group.key) && !sampleWords.shared(group.key);
    group.accepted =
        !ownWords && ((group.samples.size() >= minimum && (anyOwn || group.role)) ||
                      (group.samples.size() == 1 && group.role && anyOwn && anyStrong));
  }

  std::vector<std::optional<std::size_t>> firstRoleLine(n);
  for (const KeyGroup& group : groups) {
    if (!group.accepted || !group.role) continue;
    for (const auto& [s, c] : group.candidates) {
      const std::size_t line = samples[s].candidates[c].line;
      if (!firstRoleLine[s] || line < *firstRoleLine[s]) firstRoleLine[s] = line;
    }
  }
  for (KeyGroup& group : groups) {
    if (!group.accepted || group.role) continue;
    const bool allAbove =
        std::all_of(group.candidates.begin(), group.candidates.end(), [&](const auto& member) {
          const auto& [s, c] = member;
          return firstRoleLine[s] && samples[s].candidates[c].line < *firstRoleLine[s];
        });
    if (allAbove) group.accepted = false;
  }
}

// Step 5: the spans of each sample, from its accepted candidates.
void makeSpans(std::vector<Sample>& samples, const std::vector<KeyGroup>& groups,
               const std::unordered_map<std::string, std::size_t>& groupOf,
               const std::vector<ParsedNote>& notes) {
  for (std::size_t s = 0; s < samples.size(); ++s) {
    Sample& sample = samples[s];
    sample.spans.clear();
    for (std::size_t c = 0; c < sample.candidates.size(); ++c) {
      const std::string& key = sample.candidates[c].key;
      if (key.empty() || !groups[groupOf.at(key)].accepted) continue;
      sample.spans.push_back(Span{c, sample.candidates[c].line, notes[s].lines.size()});
    }
    for (std::size_t i = 0; i + 1 < sample.spans.size(); ++i) {
      sample.spans[i].end = sample.spans[i + 1].start;
    }
  }
}

// Step 6: each sample's sign-off, walking up from the end of the note.
void findSignoffs(std::vector<Sample>& samples, const std::vector<ParsedNote>& notes) {
  for (std::size_t s = 0; s < samples.size(); ++s) {
    Sample& sample = samples[s];
    const std::size_t floor = sample.spans.empty() ? 0 : sample.spans.back().start + 1;
    std::optional<std::size_t> stoppedAt;
    sample.signoff = findSignoff(notes[s].lines, floor, stoppedAt);
    if (!sample.signoff.empty() && !sample.spans.empty()) {
      sample.spans.back().end = stoppedAt ? *stoppedAt + 1 : floor;
    }
  }
}

// Step 7: one section of an accepted key.
TemplateSection learnSection(const KeyGroup& group, const std::vector<Sample>& samples,
                             const std::vector<ParsedNote>& notes, const SampleWords& sampleWords,
                             bool letter) {
  const std::size_t n = samples.size();
  std::vector<std::string> shownHeadings;
  std::vector<std::vector<std::string>> bodies;
  std::vector<double> positions;
  for (std::size_t s : group.samples) {
    const Sample& sample = samples[s];
    for (std::size_t i = 0; i < sample.spans.size(); ++i) {
      const Span& span = sample.spans[i];
      const HeadingCandidate& heading = sample.candidates[span.candidate];
      if (heading.key != group.key) continue;
      const double last = std::max<double>(1, static_cast<double>(sample.spans.size()) - 1);
      positions.push_back(static_cast<double>(i) / last);
      std::vector<std::string> body;
      if (heading.inlineBody) body.push_back(*heading.inlineBody);
      for (std::size_t l = span.start + 1; l < span.end && l < notes[s].lines.size(); ++l) {
        const SampleLine& line = notes[s].lines[l];
        if (isBlank(line.text)) continue;
        if (line.hint == LineHint::List && !startsWithListMarker(line.text)) {
          body.push_back("• " + line.text);
        } else {
          body.push_back(line.text);
        }
      }
      bodies.push_back(std::move(body));
      shownHeadings.push_back(shownHeading(heading));
      break;
    }
  }

  TemplateSection section;
  section.key = group.key;
  section.heading = mostCommon(shownHeadings).value_or(std::string());
  std::vector<std::string> allLines;
  for (const auto& body : bodies) allLines.insert(allLines.end(), body.begin(), body.end());
  if (letter) {
    // A letter's paragraph has no heading; what it says gives its role.
    section.heading.clear();
    section.role = bestCueRole(join(allLines, " "), SectionRole::Other).role;
  } else if (auto role = roleOfHeading(section.heading)) {
    section.role = *role;
  } else {
    section.role = bestCueRole(join(allLines, " "), SectionRole::Other).role;
  }

  std::vector<std::string> markers;
  for (const std::string& line : allLines) {
    if (auto m = bulletPattern().search(line)) {
      std::string marker = m->str(1);
      if (!marker.empty() && marker[0] >= '0' && marker[0] <= '9') marker = "1.";
      markers.push_back(std::move(marker));
    }
  }
  section.style = static_cast<double>(markers.size()) >=
                          std::max<double>(1, static_cast<double>(allLines.size())) / 2
                      ? SectionStyle::Bullets
                      : SectionStyle::Prose;
  section.bullet = mostCommon(markers).value_or("-");

  std::vector<double> wordCounts;
  std::vector<double> sentenceCounts;
  std::size_t valuesFirst = 0;
  for (const auto& body : bodies) {
    std::vector<std::string> plain;
    for (const std::string& line : body) plain.push_back(removeListMarker(line));
    const std::string text = join(plain, " ");
    wordCounts.push_back(static_cast<double>(words(text)));
    sentenceCounts.push_back(static_cast<double>(splitSentences(text).size()));
    if (!plain.empty() && isMeasurementDense(plain.front())) ++valuesFirst;
  }
  section.medianWords = roundedMedian(wordCounts);
  section.medianSentences = roundedMedian(sentenceCounts);
  section.measuresFirst = static_cast<double>(valuesFirst) > static_cast<double>(bodies.size()) / 2;

  std::vector<double> thousandths;
  for (double p : positions) thousandths.push_back(std::floor(p * 1000 + 0.5));
  section.order = median(thousandths) / 1000;
  section.presence =
      n == 0 ? 0 : static_cast<double>(group.samples.size()) / static_cast<double>(n);
  if (!bodies.empty()) {
    std::vector<std::string> firstLines(
        bodies.front().begin(),
        bodies.front().begin() +
            static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, bodies.front().size())));
    section.example = join(firstLines, "\n");
  }
  // A recurring sentence about one patient ('She tolerated treatment well.') or with one
  // note's own words is never written into another patient's note.
  for (StockPhrase& phrase : learnStockPhrases(bodies, n)) {
    if (SampleWords::personal(phrase.text) || !sampleWords.shared(phrase.text)) continue;
    section.stock.push_back(std::move(phrase));
  }
  return section;
}

// How the heading on a line of the note as given is set off: bold mark-up around it, or a rule
// on the line below.
HeadingMark markOf(const ParsedNote& note, std::size_t line) {
  static const Pattern kRule(R"(^\s*(?:(-{3,})|={3,})\s*$)");
  if (startsWith(trimmed(note.lines[line].text), "**")) return HeadingMark::Bold;
  if (line + 1 < note.lines.size()) {
    if (auto rule = kRule.search(note.lines[line + 1].text)) {
      return rule->has(1) ? HeadingMark::Underline : HeadingMark::DoubleUnderline;
    }
  }
  return HeadingMark::None;
}

// Step 10: the heading style, one vote per span; the marks are read from the notes as given,
// rules included.
HeadingStyle learnHeadingStyle(const std::vector<Sample>& samples,
                               const std::vector<ParsedNote>& givenNotes) {
  std::vector<HeadingNumbering> numberings;
  std::vector<HeadingCase> cases;
  std::vector<HeadingMark> marks;
  std::size_t headings = 0;
  std::size_t withColon = 0;
  std::size_t inlineHeadings = 0;
  std::size_t markdownHeadings = 0;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    for (const Span& span : samples[s].spans) {
      const HeadingCandidate& heading = samples[s].candidates[span.candidate];
      ++headings;
      numberings.push_back(numberingOf(heading.raw));
      marks.push_back(markOf(givenNotes[s], heading.line));
      cases.push_back(caseOfHeading(shownHeading(heading)));
      if (heading.raw.find(':') != std::string::npos) ++withColon;
      if (!heading.own) ++inlineHeadings;
      if (startsWith(heading.raw, "#")) ++markdownHeadings;
    }
  }
  HeadingStyle style;
  style.numbering = mostCommonValue(numberings).value_or(HeadingNumbering::None);
  style.caseStyle = mostCommonValue(cases).value_or(HeadingCase::Title);
  style.colon = withColon * 2 > headings;
  style.inlineText = inlineHeadings * 2 > headings;
  style.markdown = markdownHeadings * 2 > headings;
  style.mark = mostCommonValue(marks).value_or(HeadingMark::None);
  return style;
}

// Step 14: how values are written, each sample with the role of the section at a position.
PhrasingProfile learnValueStyle(const std::vector<Sample>& samples,
                                const std::vector<ParsedNote>& notes,
                                const std::vector<std::string>& texts,
                                const std::map<std::string, SectionRole>& roleOfKey,
                                SideForm plainSideForm) {
  std::vector<PhrasingSample> phrasingSamples;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    // Byte offset where each section's heading line starts, with the section's role.
    std::vector<std::pair<std::size_t, std::string>> starts;
    std::size_t offset = 0;
    std::size_t nextSpan = 0;
    const Sample& sample = samples[s];
    for (std::size_t l = 0; l < notes[s].lines.size() && nextSpan < sample.spans.size(); ++l) {
      if (sample.spans[nextSpan].start == l) {
        const std::string& key = sample.candidates[sample.spans[nextSpan].candidate].key;
        auto role = roleOfKey.find(key);
        starts.emplace_back(
            offset,
            std::string(roleName(role != roleOfKey.end() ? role->second : SectionRole::Other)));
        ++nextSpan;
      }
      offset += notes[s].lines[l].text.size() + 1;
    }
    PhrasingSample phrasingSample;
    phrasingSample.text = texts[s];
    phrasingSample.roleAt = [starts = std::move(starts)](std::size_t position) {
      std::optional<std::string> role;
      for (const auto& [start, name] : starts) {
        if (start > position) break;
        role = name;
      }
      return role;
    };
    phrasingSamples.push_back(std::move(phrasingSample));
  }
  return learnPhrasingProfile(phrasingSamples, plainSideForm);
}

}  // namespace

std::vector<HeadingCandidate> headingCandidates(const ParsedNote& note) {
  static const Pattern kEndsWithColon(R"(:\s*$)");
  static const Pattern kMarkdown(R"(^#{1,6}\s)");
  static const Pattern kSentenceEnd(R"([.!?]$)");
  // A line wholly in bold mark-up ('**Subjective:**') is a bold line of that text.
  static const Pattern kBoldLine(R"(^\*\*([^*]+?)\*\*\s*(:?)\s*$)");
  std::vector<HeadingCandidate> out;
  for (std::size_t index = 0; index < note.lines.size(); ++index) {
    SampleLine line = note.lines[index];
    std::string text = trimmed(line.text);
    if (text.empty()) continue;
    if (auto bold = kBoldLine.search(text)) {
      text = trimmed(bold->group(1)) + bold->str(2);
      if (!line.hint) line.hint = LineHint::Bold;
    }
    const bool numbered = numberedHeadingPattern().test(text);
    if (startsWithListMarker(text) && !numbered) continue;

    // A label with text after it is the heading of that text, however it is dressed: the
    // text is the note's own ('## Reason for visit: Knee pain after a fall').
    if (auto dressed = dressedInlineHeading(text)) {
      const auto& [label, body] = *dressed;
      if (words(label) <= 5 && !headerLabelPattern().test(label)) {
        const bool marked = text[0] == '#' || text[0] == '*';
        out.push_back(inlineCandidate(index, text, label, body,
                                      marked || isAllCaps(label) || line.hint == LineHint::Bold));
        continue;
      }
    }

    const auto inlineMatch = inlineHeadingPattern().search(text);
    if (inlineMatch) {
      const std::string label = trimmed(inlineMatch->group(1));
      if (words(label) <= 4 && roleOfHeading(label) && !headerLabelPattern().test(label) &&
          !isMeasurementDense(label + ": x")) {
        out.push_back(inlineCandidate(index, text, label, inlineMatch->group(2),
                                      isAllCaps(label) || line.hint == LineHint::Bold));
        continue;
      }
    }

    if (codePointLength(text) > 90 || isMeasurementDense(text)) continue;

    const std::string shown = headingDisplayText(text);
    const std::size_t headingWords = words(shown);
    const bool hinted = line.hint == LineHint::Heading || line.hint == LineHint::Bold;
    const bool markdown = kMarkdown.test(text);
    // A short Title Case line standing alone after a blank line, followed by a blank line or
    // named for a section's role: a heading without any mark ('Presenting Complaint').
    const bool titleAlone = headingWords <= 5 && (index == 0 || blankLine(note, index - 1)) &&
                            index + 1 < note.lines.size() &&
                            (blankLine(note, index + 1) || roleOfHeading(shown)) &&
                            isTitleCase(shown);
    // 'NPI: 1234567890' is a label and its number, not a heading in capitals.
    static const Pattern kDigit(R"(\d)");
    const bool labelledNumber = inlineMatch && kDigit.test(inlineMatch->group(2));
    if (headingWords <= 7 && !labelledNumber &&
        (isAllCaps(shown) || kEndsWithColon.test(text) || hinted || markdown || titleAlone ||
         (numbered && headingWords <= 5 && !kSentenceEnd.test(text)))) {
      HeadingCandidate candidate;
      candidate.line = index;
      candidate.key = headingKey(text);
      candidate.raw = text;
      candidate.own = true;
      candidate.strong = hinted || startsWith(text, "#") || isAllCaps(shown);
      out.push_back(std::move(candidate));
      continue;
    }

    if (inlineMatch) {
      const std::string label = trimmed(inlineMatch->group(1));
      if (words(label) <= 5 && !headerLabelPattern().test(label)) {
        out.push_back(inlineCandidate(index, text, label, inlineMatch->group(2),
                                      isAllCaps(label) || line.hint == LineHint::Bold));
      }
    }
  }
  return out;
}

std::vector<StockPhrase> learnStockPhrases(const std::vector<std::vector<std::string>>& bodies,
                                           std::size_t sampleCount) {
  struct Sentence {
    std::size_t body;
    std::string text;
    std::string shape;
    std::set<std::string> stems;
  };
  std::vector<Sentence> sentences;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    std::vector<std::string> lines;
    for (const std::string& line : bodies[b]) lines.push_back(removeListMarker(line));
    for (const std::string& sentence : splitSentences(join(lines, "\n"))) {
      std::string text = trimmed(sentence);
      if (words(text) < 3 || isMeasurementDense(text)) continue;
      sentences.push_back({b, text, sentenceShape(text), stemSet(text)});
    }
  }

  // Each sentence joins the first group with a member of the same shape or of nearly the same
  // stems; this is quadratic, which is fine for the few sentences of one section.
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    bool placed = false;
    for (auto& group : groups) {
      for (std::size_t member : group) {
        if (sentences[member].shape == sentences[i].shape ||
            stemSimilarity(sentences[member].stems, sentences[i].stems) >= 0.8) {
          group.push_back(i);
          placed = true;
          break;
        }
      }
      if (placed) break;
    }
    if (!placed) groups.push_back({i});
  }

  static const Pattern kNumber(R"(\d+(?:\.\d+)?)");
  std::vector<StockPhrase> phrases;
  for (const auto& group : groups) {
    std::set<std::size_t> distinctBodies;
    for (std::size_t member : group) distinctBodies.insert(sentences[member].body);
    if (distinctBodies.size() < 2) continue;
    std::vector<std::string> shapes;
    for (std::size_t member : group) shapes.push_back(sentences[member].shape);
    const std::string shape = mostCommon(shapes).value_or(std::string());
    const Sentence* representative = &sentences[group.front()];
    for (std::size_t member : group) {
      if (sentences[member].shape == shape) {
        representative = &sentences[member];
        break;
      }
    }
    StockPhrase phrase;
    int slots = 0;
    phrase.text = kNumber.replaceAll(representative->text, [&slots](const Match&) {
      ++slots;
      return std::string("{n}");
    });
    phrase.slots = slots;
    phrase.count = static_cast<int>(distinctBodies.size());
    // The anchors keep the order in which the stems appear in the sentence.
    for (const std::string& word : contentWords(representative->text)) {
      std::string stem = stemOf(word);
      if (stem.empty() || commonAnchorStems().count(stem)) continue;
      if (std::find(phrase.anchors.begin(), phrase.anchors.end(), stem) == phrase.anchors.end()) {
        phrase.anchors.push_back(std::move(stem));
      }
    }
    phrase.always = distinctBodies.size() == sampleCount && sampleCount >= 2;
    phrases.push_back(std::move(phrase));
  }
  std::stable_sort(phrases.begin(), phrases.end(),
                   [](const StockPhrase& a, const StockPhrase& b) { return a.count > b.count; });
  return phrases;
}

std::vector<std::string> learnSignoff(const std::vector<std::vector<std::string>>& signoffs) {
  std::vector<std::vector<std::string>> blocks;
  for (const auto& signoff : signoffs) {
    if (signoff.empty()) continue;
    std::vector<std::string> block;
    for (const std::string& line : signoff) {
      // The date of signing is the visit's date; the time of signing is not known for a new
      // note and is left out.
      block.push_back(
          trimmed(timeOfDayPattern().replaceAll(datePattern().replaceAll(line, "{date}"), "")));
    }
    blocks.push_back(std::move(block));
  }
  // Lines never hold a NUL, so it separates them unambiguously in the key.
  auto keyOf = [](const std::vector<std::string>& block) {
    return join(block, std::string_view("\0", 1));
  };
  auto best = mostCommon(blocks, keyOf);
  if (!best) return {};
  const auto bestCount = std::count_if(blocks.begin(), blocks.end(), [&](const auto& block) {
    return keyOf(block) == keyOf(*best);
  });
  if (signoffs.size() < 2 || bestCount >= 2) return *best;
  // No two notes signed off alike: keep the lines of the first sign-off that another note
  // shares, so that no one note's signer, time or remark is learned as the clinic's.
  std::vector<std::string> shared;
  for (const std::string& line : blocks.front()) {
    const auto others = std::count_if(blocks.begin() + 1, blocks.end(), [&](const auto& block) {
      return std::find(block.begin(), block.end(), line) != block.end();
    });
    if (others > 0) shared.push_back(line);
  }
  return shared;
}

std::string detectDateFormat(std::string_view text) {
  return readDateForm(text).format;
}

NoteTemplate learnTemplate(const std::vector<ParsedNote>& givenNotes) {
  const std::vector<ParsedNote> notes = withoutUnderlines(givenNotes);
  const std::size_t n = notes.size();
  const SampleWords sampleWords(notes);
  NoteTemplate t;
  t.version = 1;
  t.createdAt = nowIso();

  // 1-3. Candidates below each note's header block, grouped by key and accepted.
  std::vector<Sample> samples(n);
  for (std::size_t s = 0; s < n; ++s) {
    std::vector<HeadingCandidate> all = headingCandidates(notes[s]);
    const std::size_t end = headerEnd(notes[s], all);
    for (HeadingCandidate& c : all) {
      if (c.line >= end) samples[s].candidates.push_back(std::move(c));
    }
  }
  std::unordered_map<std::string, std::size_t> groupOf;
  std::vector<KeyGroup> groups = groupCandidates(samples, groupOf);
  acceptKeys(groups, samples, sampleWords);

  bool anyAccepted =
      std::any_of(groups.begin(), groups.end(), [](const KeyGroup& g) { return g.accepted; });
  // Notes without headings that are letters are learned as letters: their paragraphs in order.
  // (A letterhead in capitals may have been accepted; it is no section of a letter.)
  const bool anyRoleAccepted = std::any_of(groups.begin(), groups.end(), [](const KeyGroup& g) {
    return g.accepted && g.role.has_value();
  });
  bool letter = false;
  if (!anyRoleAccepted && n > 0) {
    std::vector<std::optional<std::vector<HeadingCandidate>>> paragraphs;
    std::size_t letters = 0;
    for (const ParsedNote& note : notes) {
      paragraphs.push_back(letterParagraphs(note));
      if (paragraphs.back()) ++letters;
    }
    if (letters * 2 > n && letters > 0) {
      letter = true;
      for (std::size_t s = 0; s < n; ++s) {
        samples[s].candidates = paragraphs[s].value_or(std::vector<HeadingCandidate>{});
      }
      groups = groupCandidates(samples, groupOf);
      const std::size_t minimum = n >= 3 ? 2 : 1;
      for (KeyGroup& group : groups) group.accepted = group.samples.size() >= minimum;
      anyAccepted =
          std::any_of(groups.begin(), groups.end(), [](const KeyGroup& g) { return g.accepted; });
    }
  }
  if (!anyAccepted) {
    t.warnings.push_back(
        "No repeated headings were found. Quillary will use a plain SOAP layout until you add "
        "notes with headings.");
  }

  // 5-6. Spans and sign-offs.
  makeSpans(samples, groups, groupOf, notes);
  findSignoffs(samples, notes);

  // 7-8. Sections in writing order.
  std::vector<TemplateSection> sections;
  std::map<std::string, SectionRole> roleOfKey;
  for (const KeyGroup& group : groups) {
    if (!group.accepted) continue;
    sections.push_back(learnSection(group, samples, notes, sampleWords, letter));
    if (letter) {
      // Paragraphs are known by their role; a second paragraph of one role by its place too.
      std::string key(roleName(sections.back().role));
      if (roleOfKey.count(key) > 0) key += " " + group.key;
      roleOfKey[group.key] = sections.back().role;
      sections.back().key = key;
    }
    roleOfKey[sections.back().key] = sections.back().role;
  }
  std::stable_sort(
      sections.begin(), sections.end(),
      [](const TemplateSection& a, const TemplateSection& b) { return a.order < b.order; });
  t.sections = sections.empty() ? defaultSections() : std::move(sections);

  // 9. Headings with a role that were too rare to become sections.
  for (const KeyGroup& group : groups) {
    if (group.accepted || !group.role) continue;
    for (const auto& [s, c] : group.candidates) {
      const HeadingCandidate& candidate = samples[s].candidates[c];
      if (!candidate.own) continue;
      t.occasional.push_back(OccasionalHeading{headingDisplayText(candidate.raw), *group.role});
      break;
    }
  }

  // 10. Heading style.
  t.headingStyle = learnHeadingStyle(samples, givenNotes);
  if (letter) {
    t.headingStyle = HeadingStyle{
        HeadingNumbering::None, HeadingCase::Sentence, false, false, false, HeadingMark::None};
  }

  // 11-12. Header above the first section, sign-off below the last.
  std::vector<std::vector<std::string>> headers;
  std::vector<std::vector<std::string>> signoffs;
  for (std::size_t s = 0; s < n; ++s) {
    std::vector<std::string> header;
    if (!samples[s].spans.empty()) {
      for (std::size_t l = 0; l < samples[s].spans.front().start; ++l) {
        if (!trimSpace(notes[s].lines[l].text).empty()) header.push_back(notes[s].lines[l].text);
      }
    }
    headers.push_back(std::move(header));
    signoffs.push_back(samples[s].signoff);
  }
  t.header = learnHeader(headers);
  t.signoff = learnSignoff(signoffs);

  // 13-15. Dates, values and wording over all the notes.
  std::vector<std::string> texts;
  for (const ParsedNote& note : notes) texts.push_back(sampleText(note));
  const std::string allText = join(texts, "\n");
  const DateFormReading dates = readDateForm(allText);
  t.dateFormat = dates.format;
  t.phrasing = learnStyleProfile(allText);
  t.measureStyle = learnValueStyle(samples, notes, texts, roleOfKey,
                                   t.phrasing.sideLetters ? SideForm::Letter : SideForm::Word);
  // A hyphenated or paired word of one note only may be a patient's name ('Okonkwo-Reyes').
  std::erase_if(t.phrasing.hyphenated,
                [&](const std::string& term) { return !sampleWords.shared(term); });
  std::erase_if(t.phrasing.slashPairs,
                [&](const std::string& pair) { return !sampleWords.shared(pair); });

  // 16. Fewer notes than asked for, and dates that could be read two ways.
  if (n < 3) {
    t.warnings.push_back("Learned from " + std::to_string(n) + " note" + (n == 1 ? "" : "s") +
                         ". Three gives a steadier read of your format.");
  }
  if (dates.ambiguous) {
    t.warnings.push_back(
        "The dates in your notes could be month first or day first. Quillary writes them month "
        "first; a note dated after the 12th of a month settles it.");
  }

  // 17. What it was learned from.
  for (std::size_t s = 0; s < n; ++s) {
    t.learnedFrom.push_back(LearnedFromEntry{notes[s].name, static_cast<int>(words(texts[s])),
                                             static_cast<int>(samples[s].spans.size())});
  }
  return t;
}

}  // namespace quillary
