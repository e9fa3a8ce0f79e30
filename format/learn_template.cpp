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
#include "format/sections.h"
#include "format/style.h"
#include "language/normalise.h"
#include "language/phrasing.h"
#include "language/text_utils.h"

namespace quillary {

namespace {

constexpr auto kCaseless = Pattern::kCaseless;

const Pattern& signatureLinePattern() {
  static const Pattern pattern(
      R"(\b(electronically signed|e-?signed|signed(?: by)?|signature|attest\w*|provider signature|rendering provider)\b|^_{3,}|^\s*\/s\/)",
      kCaseless);
  return pattern;
}

const Pattern& dateLinePattern() {
  static const Pattern pattern(
      R"(^\s*(?:date(?: signed)?:?\s*)?(\d{1,2}\/\d{1,2}\/\d{2,4}|\d{4}-\d{2}-\d{2}|[A-Z][a-z]{2,8}\.? \d{1,2}, \d{4})\s*$)");
  return pattern;
}

const Pattern& clinicianLinePattern() {
  static const Pattern pattern(
      R"(^(?:dr\.?\s+)?[A-Z][a-z]+(?:\s+[A-Z]\.?)?\s+[A-Z][A-Za-z'-]+,?\s+(?:DC|MD|DO|DPT|PT|PTA|NP|PA-C|PA|OT|OTR|ATC|LAc|RN)\b)");
  return pattern;
}

const Pattern& datePattern() {
  static const Pattern pattern(
      R"(\b(\d{1,2}\/\d{1,2}\/\d{2,4}|\d{4}-\d{2}-\d{2}|(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Sept|Oct|Nov|Dec)[a-z]*\.? \d{1,2}, \d{4})\b)");
  return pattern;
}

const Pattern& headerFieldPattern() {
  static const Pattern pattern(
      R"(([A-Z][A-Za-z#./ ]{0,24}?)\s*:\s*(.*?)(?=\s{2,}[A-Z][A-Za-z#./ ]{0,24}?\s*:|\s+(?:DOB|D\.O\.B\.?|Date of Birth|Visit #|Visit No\.?|Visit|Date of Service|Date|DOS|MRN|Provider|Clinician|Therapist|Physician|Age|Sex|Gender|Insurance|Acct|Account|Referring(?: Physician| Provider)?)\s*:|\s*\|\s*[A-Z]|\t|$))");
  return pattern;
}

// The common stems that say nothing about which recurring sentence was meant.
const std::set<std::string>& commonAnchorStems() {
  static const std::set<std::string> stems{"repor", "state", "note",  "notes", "today", "visit",
                                           "right", "left",  "level", "since", "about"};
  return stems;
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

// A candidate made from a 'Label: text' line.
HeadingCandidate inlineCandidate(std::size_t index, const std::string& trimmedLine, const Match& m,
                                 const SampleLine& line) {
  const std::string label = trimmed(m.group(1));
  HeadingCandidate candidate;
  candidate.line = index;
  candidate.key = headingKey(label);
  candidate.raw = trimmedLine;
  candidate.inlineBody = m.str(2);
  candidate.own = false;
  candidate.strong = isAllCaps(label) || line.hint == "bold";
  return candidate;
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
  std::size_t colon = candidate.raw.find(':');
  return headingDisplayText(std::string_view(candidate.raw).substr(0, colon));
}

std::string caseOfHeading(const std::string& shown) {
  if (isAllCaps(shown)) return "upper";
  static const Pattern kWord(R"([A-Za-z]+)");
  bool longWords = false;
  for (const Match& m : kWord.findAll(shown)) {
    std::string_view word = m.group();
    if (word.size() <= 3) continue;
    longWords = true;
    if (!(word[0] >= 'A' && word[0] <= 'Z')) return "sentence";
  }
  return longWords ? "title" : "sentence";
}

std::string numberingOf(std::string_view headingLine) {
  auto m = numberedHeadingPattern().search(headingLine);
  if (!m) return "none";
  if (m->has(1)) return m->group(2) == ")" ? "arabic-paren" : "arabic-dot";
  if (m->has(3)) return "roman";
  return "letter";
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
    const bool signOffLine = signatureLinePattern().test(text) || dateLinePattern().test(text) ||
                             (!collected.empty() && clinicianLinePattern().test(text));
    if (!signOffLine) {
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

}  // namespace

std::vector<HeadingCandidate> headingCandidates(const ParsedNote& note) {
  static const Pattern kEndsWithColon(R"(:\s*$)");
  static const Pattern kMarkdown(R"(^#{1,6}\s)");
  static const Pattern kSentenceEnd(R"([.!?]$)");
  std::vector<HeadingCandidate> out;
  for (std::size_t index = 0; index < note.lines.size(); ++index) {
    const SampleLine& line = note.lines[index];
    const std::string text = trimmed(line.text);
    if (text.empty()) continue;
    const bool numbered = numberedHeadingPattern().test(text);
    if (startsWithListMarker(text) && !numbered) continue;

    const auto inlineMatch = inlineHeadingPattern().search(text);
    if (inlineMatch) {
      const std::string label = trimmed(inlineMatch->group(1));
      if (words(label) <= 4 && roleOfHeading(label) && !headerLabelPattern().test(label) &&
          !isMeasurementDense(label + ": x")) {
        out.push_back(inlineCandidate(index, text, *inlineMatch, line));
        continue;
      }
    }

    if (codePointLength(text) > 90 || isMeasurementDense(text)) continue;

    const std::string shown = headingDisplayText(text);
    const std::size_t headingWords = words(shown);
    const bool hinted = line.hint == "heading" || line.hint == "bold";
    const bool markdown = kMarkdown.test(text);
    if (headingWords <= 7 && (isAllCaps(shown) || kEndsWithColon.test(text) || hinted || markdown ||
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
        out.push_back(inlineCandidate(index, text, *inlineMatch, line));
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

std::vector<HeaderFieldValue> parseHeaderFields(std::string_view line) {
  std::vector<HeaderFieldValue> fields;
  for (const Match& m : headerFieldPattern().findAll(line)) {
    std::string label = trimmed(m.group(1));
    if (label.empty()) continue;
    fields.push_back({std::move(label), trimmed(m.group(2))});
  }
  return fields;
}

HeaderSlot headerSlotOf(std::string_view label) {
  static const std::vector<std::pair<HeaderSlot, Pattern>> kSlots = [] {
    std::vector<std::pair<HeaderSlot, Pattern>> rows;
    rows.emplace_back(HeaderSlot::Patient,
                      Pattern(R"(^(patient(?: name)?|name|pt(?: name)?|client)$)"));
    rows.emplace_back(HeaderSlot::Dob, Pattern(R"(^(dob|d\.o\.b\.?|date of birth|birth ?date)$)"));
    rows.emplace_back(HeaderSlot::Date,
                      Pattern(R"(^(date(?: of service)?|dos|visit date|service date|date seen)$)"));
    rows.emplace_back(
        HeaderSlot::Visit,
        Pattern(R"(^(visit(?: #| no\.?| number)?|visit|treatment #|tx #|session(?: #)?)$)"));
    rows.emplace_back(
        HeaderSlot::Provider,
        Pattern(
            R"(^(provider|clinician|physician|therapist|doctor|treating (?:provider|clinician)|rendering provider)$)"));
    return rows;
  }();
  const std::string text = trimmed(asciiLower(label));
  for (const auto& [slot, pattern] : kSlots) {
    if (pattern.test(text)) return slot;
  }
  return HeaderSlot::Other;
}

std::vector<HeaderLine> learnHeader(const std::vector<std::vector<std::string>>& headers) {
  std::vector<HeaderLine> out;
  if (headers.empty()) return out;
  std::size_t model = 0;
  for (std::size_t i = 1; i < headers.size(); ++i) {
    if (headers[i].size() > headers[model].size()) model = i;
  }

  std::unordered_map<std::string, std::vector<std::string>> valuesByLabel;
  for (const auto& lines : headers) {
    for (const std::string& line : lines) {
      for (const HeaderFieldValue& f : parseHeaderFields(line)) {
        valuesByLabel[asciiLower(f.label)].push_back(f.value);
      }
    }
  }

  for (const std::string& line : headers[model]) {
    const std::vector<HeaderFieldValue> fields = parseHeaderFields(line);
    if (!fields.empty()) {
      HeaderLine headerLine;
      headerLine.kind = "fields";
      headerLine.gap = line.find('|') != std::string::npos    ? " | "
                       : line.find('\t') != std::string::npos ? "\t"
                                                              : std::string(kDefaultHeaderGap);
      for (const HeaderFieldValue& f : fields) {
        HeaderField field;
        field.label = f.label;
        field.slot = headerSlotOf(f.label);
        field.sep = ": ";
        const auto& values = valuesByLabel[asciiLower(f.label)];
        if (values.size() == headers.size() && values.size() > 1 &&
            std::all_of(values.begin(), values.end(),
                        [&](const std::string& v) { return v == values.front(); })) {
          field.constant = values.front();
        }
        headerLine.fields.push_back(std::move(field));
      }
      out.push_back(std::move(headerLine));
      continue;
    }
    const std::string text = trimmed(line);
    bool shared = headers.size() == 1;
    for (std::size_t other = 0; other < headers.size() && !shared; ++other) {
      if (other == model) continue;
      for (const std::string& candidate : headers[other]) {
        if (asciiLower(trimmed(candidate)) == asciiLower(text)) {
          shared = true;
          break;
        }
      }
    }
    if (shared) {
      HeaderLine headerLine;
      headerLine.kind = "static";
      headerLine.text = text;
      out.push_back(std::move(headerLine));
    }
  }
  return out;
}

std::vector<std::string> learnSignoff(const std::vector<std::vector<std::string>>& signoffs) {
  std::vector<std::vector<std::string>> blocks;
  for (const auto& signoff : signoffs) {
    if (signoff.empty()) continue;
    std::vector<std::string> block;
    for (const std::string& line : signoff)
      block.push_back(datePattern().replaceAll(line, "{date}"));
    blocks.push_back(std::move(block));
  }
  auto best = mostCommon(blocks, [](const std::vector<std::string>& block) {
    // Lines never hold a NUL, so it separates them unambiguously in the key.
    return join(block, std::string_view("\0", 1));
  });
  return best.value_or(std::vector<std::string>{});
}

std::string detectDateFormat(std::string_view text) {
  static const Pattern kIso(R"(^\d{4}-)");
  static const Pattern kPadded(R"(^\d{2}\/\d{2}\/\d{4}$)");
  static const Pattern kLongYear(R"(^\d{1,2}\/\d{1,2}\/\d{4}$)");
  static const Pattern kShortYear(R"(^\d{1,2}\/\d{1,2}\/\d{2}$)");
  static const Pattern kMonthWord(R"(^[A-Z][a-z]{3,}\.? )");
  static const Pattern kShortMonthStart(
      R"(^(?:Sept?|Oct|Nov|Dec|Jan|Feb|Mar|Apr|Jun|Jul|Aug)\.? )");
  static const Pattern kThreeLetters(R"(^[A-Z][a-z]{2}\.? )");
  std::vector<std::string> classes;
  for (const Match& m : datePattern().findAll(text)) {
    const std::string_view date = m.group();
    if (kIso.test(date)) {
      classes.emplace_back("YYYY-MM-DD");
    } else if (kPadded.test(date)) {
      classes.emplace_back("MM/DD/YYYY");
    } else if (kLongYear.test(date)) {
      classes.emplace_back("M/D/YYYY");
    } else if (kShortYear.test(date)) {
      classes.emplace_back("M/D/YY");
    } else if (kMonthWord.test(date) && !kShortMonthStart.test(date)) {
      classes.emplace_back("Month D, YYYY");
    } else if (kThreeLetters.test(date)) {
      classes.emplace_back("Mon D, YYYY");
    } else {
      classes.emplace_back("Month D, YYYY");
    }
  }
  return mostCommon(classes).value_or("MM/DD/YYYY");
}

NoteTemplate learnTemplate(const std::vector<ParsedNote>& notes) {
  const std::size_t n = notes.size();
  NoteTemplate t;
  t.version = 1;
  t.createdAt = nowIso();

  // 1. Candidates, grouped by key in the order first met.
  std::vector<Sample> samples(n);
  std::vector<KeyGroup> groups;
  std::unordered_map<std::string, std::size_t> groupOf;
  for (std::size_t s = 0; s < n; ++s) {
    samples[s].candidates = headingCandidates(notes[s]);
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

  // 2. Accept the keys that recur, or that stand out strongly in one note.
  const std::size_t minimum = n >= 3 ? 2 : 1;
  for (KeyGroup& group : groups) {
    bool anyOwn = false;
    bool anyStrong = false;
    for (const auto& [s, c] : group.candidates) {
      anyOwn = anyOwn || samples[s].candidates[c].own;
      anyStrong = anyStrong || samples[s].candidates[c].strong;
    }
    group.accepted = (group.samples.size() >= minimum && (anyOwn || group.role)) ||
                     (group.samples.size() == 1 && group.role && anyOwn && anyStrong);
  }

  // 3. A clinic's name above the first real heading of every note is a letterhead.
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

  const bool anyAccepted =
      std::any_of(groups.begin(), groups.end(), [](const KeyGroup& g) { return g.accepted; });
  if (!anyAccepted) {
    t.warnings.push_back(
        "No repeated headings were found. Quillary will use a plain SOAP layout until you add "
        "notes with headings.");
  }

  // 5. Spans.
  for (std::size_t s = 0; s < n; ++s) {
    Sample& sample = samples[s];
    for (std::size_t c = 0; c < sample.candidates.size(); ++c) {
      const std::string& key = sample.candidates[c].key;
      if (key.empty() || !groups[groupOf.at(key)].accepted) continue;
      sample.spans.push_back(Span{c, sample.candidates[c].line, notes[s].lines.size()});
    }
    for (std::size_t i = 0; i + 1 < sample.spans.size(); ++i) {
      sample.spans[i].end = sample.spans[i + 1].start;
    }
  }

  // 6. Sign-off, walking up from the end of the note.
  for (std::size_t s = 0; s < n; ++s) {
    Sample& sample = samples[s];
    const std::size_t floor = sample.spans.empty() ? 0 : sample.spans.back().start + 1;
    std::optional<std::size_t> stoppedAt;
    sample.signoff = findSignoff(notes[s].lines, floor, stoppedAt);
    if (!sample.signoff.empty() && !sample.spans.empty()) {
      sample.spans.back().end = stoppedAt ? *stoppedAt + 1 : floor;
    }
  }

  // 7. Sections.
  std::vector<TemplateSection> sections;
  std::map<std::string, SectionRole> roleOfKey;
  for (const KeyGroup& group : groups) {
    if (!group.accepted) continue;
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
          if (trimSpace(line.text).empty()) continue;
          if (line.hint == "list" && !startsWithListMarker(line.text)) {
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
    if (auto role = roleOfHeading(section.heading)) {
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
                        ? "bullets"
                        : "prose";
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
    section.measuresFirst =
        static_cast<double>(valuesFirst) > static_cast<double>(bodies.size()) / 2;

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
    section.stock = learnStockPhrases(bodies, n);
    roleOfKey[section.key] = section.role;
    sections.push_back(std::move(section));
  }
  // 8. Writing order.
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

  // 10. Heading style, one vote per span.
  std::vector<std::string> numberings;
  std::vector<std::string> cases;
  std::size_t headings = 0;
  std::size_t withColon = 0;
  std::size_t inlineHeadings = 0;
  std::size_t markdownHeadings = 0;
  for (const Sample& sample : samples) {
    for (const Span& span : sample.spans) {
      const HeadingCandidate& heading = sample.candidates[span.candidate];
      ++headings;
      numberings.push_back(numberingOf(heading.raw));
      cases.push_back(caseOfHeading(shownHeading(heading)));
      if (heading.raw.find(':') != std::string::npos) ++withColon;
      if (!heading.own) ++inlineHeadings;
      if (startsWith(heading.raw, "#")) ++markdownHeadings;
    }
  }
  t.headingStyle.numbering = mostCommon(numberings).value_or("none");
  t.headingStyle.caseStyle = mostCommon(cases).value_or("title");
  t.headingStyle.colon = withColon * 2 > headings;
  t.headingStyle.inlineText = inlineHeadings * 2 > headings;
  t.headingStyle.markdown = markdownHeadings * 2 > headings;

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
  t.dateFormat = detectDateFormat(allText);

  std::vector<PhrasingSample> phrasingSamples;
  for (std::size_t s = 0; s < n; ++s) {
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
  t.measureStyle = learnPhrasingProfile(phrasingSamples);
  t.phrasing = learnStyleProfile(allText);

  // 16. Fewer notes than asked for.
  if (n < 3) {
    t.warnings.push_back("Learned from " + std::to_string(n) + " note" + (n == 1 ? "" : "s") +
                         ". Three gives a steadier read of your format.");
  }

  // 17. What it was learned from.
  for (std::size_t s = 0; s < n; ++s) {
    t.learnedFrom.push_back(LearnedFromEntry{notes[s].name, static_cast<int>(words(texts[s])),
                                             static_cast<int>(samples[s].spans.size())});
  }
  return t;
}

}  // namespace quillary
