/*
 * Rewrites dictated sentences into a clinician's learned style, recognises recurring stock
 * sentences and splits treatment lists. ClinicianWording's constructor compiles the patterns that
 * depend on the patient name and the template's StyleProfile into a Patterns block and keeps a
 * reference to that profile, so the template must outlive the object. rewrite then runs a fixed
 * sequence of substitutions over one sentence, each step reading the text the previous step
 * produced. matchStockPhrase scores learned phrases against a piece by shared word stems and
 * copies the piece's numbers into the winner. splitTreatmentList cuts at commas or semicolons only
 * where a known treatment name starts.
 */
#include "compose/wording.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "common/pattern.h"
#include "common/text.h"
#include "language/text_utils.h"

namespace quillary {
namespace {

// A pattern made from the clinician's or the patient's words. Text that cannot form a pattern
// (invalid UTF-8) gives none, and the step that needed it is left out.
// Built per note, run over its few sentences: interpreted, not compiled to machine code.
std::optional<Pattern> buildPattern(const std::string& source, unsigned flags) {
  // Only std::invalid_argument is caught; any other exception from the Pattern constructor still
  // propagates.
  try {
    return std::optional<Pattern>(std::in_place, source, flags | Pattern::kInterpreted);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// Trims, splits on whitespace runs and drops empty pieces, so an empty or all-space name gives no
// words and turns off every name pattern in the constructor.
std::vector<std::string> splitWords(std::string_view text) {
  static const Pattern kSpace(R"(\s+)");
  std::vector<std::string> words;
  for (std::string& word : kSpace.split(trimSpace(text))) {
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

bool roleTakesPatientTerm(SectionRole role) {
  return role == SectionRole::Subjective || role == SectionRole::Complaint ||
         role == SectionRole::Assessment || role == SectionRole::Treatment;
}

// Durations in minutes are rewritten only in treatment, home-exercise and plan sections; elsewhere
// they stay as dictated.
bool roleTakesMinutes(SectionRole role) {
  return role == SectionRole::Treatment || role == SectionRole::Hep || role == SectionRole::Plan;
}

// Non-overlapping, left to right, and inserted text is never rescanned: replacing "{n}" with "3"
// in "{n}x/wk" gives "3x/wk". An empty `what` returns the text unchanged, since find would match
// at every position.
std::string replaceAllText(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  if (what.empty()) return std::string(text);
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + what.size();
  }
  out.append(text.substr(from));
  return out;
}

// "2" gives "twice", "4" gives "4 times"; the text is not checked to be digits.
std::string spokenCount(std::string_view number) {
  if (number == "1") return "once";
  if (number == "2") return "twice";
  if (number == "3") return "three times";
  return std::string(number) + " times";
}

// The first group of a match that took part in it, from `first` to `last`.
std::string firstSetGroup(const Match& m, std::size_t first, std::size_t last) {
  // Scans groups in order and stops at the match's group count, returning an empty string when no
  // group in the range took part.
  for (std::size_t i = first; i <= last && i <= m.groupCount(); ++i) {
    if (m.has(i)) return m.str(i);
  }
  return {};
}

// ASCII check only; text starting with any other character counts as not upper case.
bool startsUpper(std::string_view text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

}  // namespace

// Hyphen and slash are not escaped; "a.b(c)" becomes "a\.b\(c\)".
std::string escapeForPattern(std::string_view text) {
  static constexpr std::string_view kSpecial = ".*+?^${}()|[]\\";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Each optional stays empty when its precondition fails or buildPattern rejects the source, and
// rewrite then skips that step.
struct ClinicianWording::Patterns {
  std::optional<Pattern> leadingName;  // only with a first name
  std::optional<Pattern> opener;
  std::optional<Pattern> subjectIs;
  std::optional<Pattern> subjectVerb;
  std::optional<Pattern> fullName;  // only with a first name longer than two characters
  struct Replacement {
    Pattern pattern;
    std::string with;
  };
  std::vector<Replacement> abbreviations;
  std::vector<Replacement> slashPairs;
  std::vector<Replacement> hyphenated;
};

// style_ binds to noteTemplate.phrasing by reference, so the template must outlive this object.
ClinicianWording::ClinicianWording(const NoteTemplate& noteTemplate, std::string_view patientName)
    : style_(noteTemplate.phrasing), patterns_(std::make_unique<Patterns>()) {
  const std::vector<std::string> words = splitWords(patientName);
  const std::string full = escapeForPattern(trimSpace(patientName));
  // first and last are the first and last whitespace-separated words; a one-word name makes them
  // the same word.
  const std::string first = words.empty() ? std::string() : escapeForPattern(words.front());
  const std::string last = words.empty() ? std::string() : escapeForPattern(words.back());
  const unsigned ci = Pattern::kCaseless;

  // Without a name the name alternatives are left out rather than left empty: an empty
  // alternative would let any text open like a subject.
  std::string subject = R"((?:the patient|patient|pt\.?|she|he|they)";
  // The name alternatives follow the pronouns; for a name "First Last" the subject also matches
  // "First", "Last" and a title such as "Mr. Last".
  if (!first.empty()) subject += "|" + first + "|" + last + R"(|(?:mr|mrs|ms|miss)\.? )" + last;
  subject += ")";

  if (!first.empty()) {
    // Strips a name that opens the sentence, with an optional comma and the following whitespace,
    // only when a letter follows, so a name standing alone is kept.
    patterns_->leadingName = buildPattern(
        "^(?:" + full + "|" + first + R"(|(?:mr|mrs|ms)\.? )" + last + R"(),?\s+(?=[a-z]))", ci);
  }
  // A subject plus reporting verb plus optional "that" is replaced by the learned opener: "She
  // says that her neck is better" becomes style.opener followed by "her neck is better".
  patterns_->opener = buildPattern(
      "^" + subject +
          R"(\s+(?:says|said|reports|reported|states|stated|tells me|told me|mentions|mentioned|notes|noted|indicates|feels|felt)\s+(?:that\s+)?)",
      ci);
  patterns_->subjectIs = buildPattern("^" + subject + R"((?:'s| is)\s+)", ci);
  // Group 1 keeps the verb, lowercased, after the patient term.
  patterns_->subjectVerb = buildPattern(
      "^" + subject + R"(\s+(has|had|was|continues|tolerated|denies|presents|returns|is)\b)", ci);
  // Case-sensitive, and built only when the first word is longer than two code points.
  if (!words.empty() && codePointLength(words.front()) > 2) {
    patterns_->fullName = buildPattern(R"(\b)" + full + R"(\b)", Pattern::kNone);
  }

  for (const Abbreviation& a : style_.abbreviations) {
    // An empty phrase is skipped, since its word-bounded pattern would match at every word
    // boundary.
    if (a.phrase.empty()) continue;
    if (auto p = buildPattern(R"(\b)" + escapeForPattern(a.phrase) + R"(\b)", ci)) {
      patterns_->abbreviations.push_back({std::move(*p), a.abbreviation});
    }
  }
  for (const std::string& pair : style_.slashPairs) {
    const std::size_t slash = pair.find('/');
    // A pair needs text on both sides of its first slash. Between the halves the pattern allows "
    // and ", " or ", a hyphen or slash with optional spaces, or nothing, so "sprain and strain"
    // becomes "sprain/strain".
    if (slash == std::string::npos || slash == 0 || slash + 1 >= pair.size()) continue;
    const std::string a = escapeForPattern(pair.substr(0, slash));
    const std::string b = escapeForPattern(pair.substr(slash + 1));
    if (auto p =
            buildPattern(R"(\b)" + a + R"((?:\s+and\s+|\s+or\s+|\s*[-/]?\s*))" + b + R"(\b)", ci)) {
      patterns_->slashPairs.push_back({std::move(*p), pair});
    }
  }
  for (const std::string& term : style_.hyphenated) {
    const std::size_t hyphen = term.find('-');
    // Matches the two halves separated by whitespace, such as "e stim" for a learned "e-stim";
    // text already hyphenated does not match and is left as is.
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 >= term.size()) continue;
    const std::string a = escapeForPattern(term.substr(0, hyphen));
    const std::string b = escapeForPattern(term.substr(hyphen + 1));
    if (auto p = buildPattern(R"(\b)" + a + R"(\s+)" + b + R"(\b)", ci)) {
      patterns_->hyphenated.push_back({std::move(*p), term});
    }
  }
}

ClinicianWording::~ClinicianWording() = default;

// The subject patterns are anchored at the start of the text, so the introduction and a leading
// name must be stripped first; every later step works on whatever the earlier ones left.
std::string ClinicianWording::rewrite(std::string_view input, SectionRole role) const {
  static const Pattern kIntroduction(R"(^this is\s+[A-Z][a-z]+(?:\s+[A-Z][a-z'-]+)?,?\s*)",
                                     Pattern::kCaseless);
  // A leading "no" becomes a denial unless it begins "no change", "no significant change", "no
  // new" or "no longer".
  static const Pattern kNo(R"(^no\s+(?!change|significant change|new|longer))", Pattern::kCaseless);
  // Drops "she's" or "they're" before an -ing word, so "she's sleeping better" becomes "sleeping
  // better"; it runs before kHeShe, which would otherwise give "she is sleeping".
  static const Pattern kContraction(R"(\b(?:he|she|they)'(?:s|re)\s+(?=\w+ing\b))",
                                    Pattern::kCaseless);
  static const Pattern kHeShe(R"(\b(he|she)'s\b)", Pattern::kCaseless);
  // Two alternatives: "3 sets of 10" fills groups 1 and 2, "3 x 10 reps" fills groups 3 and 4; the
  // lambda below picks the pair by whether group 1 took part.
  static const Pattern kSetsReps(
      R"(\b(\d+)\s*sets?\s*(?:of|x)\s*(\d+)(?:\s*(?:reps|repetitions))?\b|\b(\d+)\s*x\s*(\d+)\s*reps\b)",
      Pattern::kCaseless);
  static const Pattern kPerDay(R"(\b(\d+)\s*(?:times?|x)\s*(?:a|per|\/)\s*day\b)",
                               Pattern::kCaseless);
  static const Pattern kOnceDaily(R"(\bonce a day\b|\bonce daily\b)", Pattern::kCaseless);
  static const Pattern kPerWeek(
      R"(\b(\d+)\s*(?:times|x)\s*(?:a|per|\/)\s*week\b|\b(\d+)x\/(?:wk|week)\b|\b(\d+) days a week\b|\b(\d+)x? weekly\b)",
      Pattern::kCaseless);
  static const Pattern kDuration(R"(\b(?:for|x)\s*(\d+)\s*(?:weeks|wks?)\b)", Pattern::kCaseless);
  static const Pattern kMinutes(R"(\b(?:for\s+|x\s?)?(\d+)\s*(?:minutes|mins?)\b)",
                                Pattern::kCaseless);
  static const Pattern kSide(
      R"(\b(right|left)\b(?=\s+(?:upper|lower|mid|side|leg|arm|shoulder|knee|hip|buttock|glute|trap|lumbar|cervical|thoracic|paraspinal|levator|sacroiliac|si\b|elbow|wrist|ankle|foot|hand)))",
      Pattern::kCaseless);
  static const Pattern kSpaceRun(R"(\s{2,})");
  static const Pattern kSpaceComma(R"(\s+,)");

  const StyleProfile& style = style_;
  const Patterns& p = *patterns_;
  std::string text(input);

  // 1-3: who the sentence is about, and how a history line opens.
  text = kIntroduction.replaceFirst(text, "");
  if (p.leadingName) text = p.leadingName->replaceFirst(text, "");
  if (p.opener) {
    text = p.opener->replaceAll(text, [&](const Match&) { return style.opener + " "; });
  }
  // 4: the patient term and denials, in the sections that speak of the patient.
  if (roleTakesPatientTerm(role)) {
    if (p.subjectIs) {
      text =
          p.subjectIs->replaceAll(text, [&](const Match&) { return style.patientTerm + " is "; });
    }
    if (p.subjectVerb) {
      text = p.subjectVerb->replaceAll(
          text, [&](const Match& m) { return style.patientTerm + " " + asciiLower(m.group(1)); });
    }
    if (style.denies) {
      text = kNo.replaceAll(text, [&](const Match&) { return style.patientTerm + " denies "; });
    }
  }
  // 5-7: the name and pronoun contractions inside the sentence.
  if (p.fullName)
    text = p.fullName->replaceAll(text, [&](const Match&) { return style.patientTerm; });
  text = kContraction.replaceAll(text, "");
  text = kHeShe.replaceAll(text, "$1 is");

  // 8: frequencies and doses in the clinician's forms.
  const ExpressionForms& forms = style.expressions;
  if (forms.setsReps) {
    text = kSetsReps.replaceAll(text, [&](const Match& m) {
      const bool first = m.has(1);
      // {s} and {r} in the learned form take sets and reps: with a form "{s}x{r}", "2 sets of 10
      // reps" gives "2x10".
      std::string out = replaceAllText(*forms.setsReps, "{s}", m.group(first ? 1 : 3));
      return replaceAllText(out, "{r}", m.group(first ? 2 : 4));
    });
  }
  if (forms.perDay) {
    text = kPerDay.replaceAll(
        text, [&](const Match& m) { return replaceAllText(*forms.perDay, "{n}", m.group(1)); });
    // "once a day" and "once daily" are written as the per-day form with 1.
    text = kOnceDaily.replaceAll(
        text, [&](const Match&) { return replaceAllText(*forms.perDay, "{n}", "1"); });
  }
  if (forms.freq) {
    text = kPerWeek.replaceAll(text, [&](const Match& m) {
      // kPerWeek has one number group per alternative; firstSetGroup takes whichever one matched.
      const std::string number = firstSetGroup(m, 1, 4);
      // A form containing {w} takes the spoken count, so "2 times a week" with "{w} a week" gives
      // "twice a week"; otherwise {n} takes the digits.
      if (forms.freq->find("{w}") != std::string::npos) {
        return replaceAllText(*forms.freq, "{w}", spokenCount(number));
      }
      return replaceAllText(*forms.freq, "{n}", number);
    });
  }
  if (forms.duration) {
    text = kDuration.replaceAll(
        text, [&](const Match& m) { return replaceAllText(*forms.duration, "{n}", m.group(1)); });
  }
  if (forms.minutes && roleTakesMinutes(role)) {
    text = kMinutes.replaceAll(
        text, [&](const Match& m) { return replaceAllText(*forms.minutes, "{n}", m.group(1)); });
  }

  // 9-11: the clinician's abbreviations, slash pairs and hyphenated terms.
  // Plain loops: structured bindings cannot be captured by lambdas on every compiler we build with.
  for (const Patterns::Replacement& r : p.abbreviations) {
    text = r.pattern.replaceAll(text, [&](const Match&) { return r.with; });
  }
  for (const Patterns::Replacement& r : p.slashPairs) {
    text = r.pattern.replaceAll(text, [&](const Match&) { return r.with; });
  }
  for (const Patterns::Replacement& r : p.hyphenated) {
    // A match starting with a capital keeps a capital first letter: "E stim" gives upperFirst of
    // the learned term.
    text = r.pattern.replaceAll(
        text, [&](const Match& m) { return startsUpper(m.group()) ? upperFirst(r.with) : r.with; });
  }
  // 12: sides as letters.
  if (style.sideLetters) {
    // Only "right" or "left" followed by one of the listed body words is shortened: "right upper
    // trap" gives "R upper trap", while "right now" stays.
    text = kSide.replaceAll(text, [](const Match& m) {
      return std::string(asciiLower(m.group(1)) == "right" ? "R" : "L");
    });
  }
  // 13: white space.
  text = kSpaceRun.replaceAll(text, " ");
  text = kSpaceComma.replaceAll(text, ",");
  return std::string(trimSpace(text));
}

std::string rewriteInClinicianWording(std::string_view text, SectionRole role,
                                      const NoteTemplate& noteTemplate,
                                      std::string_view patientName) {
  // Builds every pattern for this single call; a ClinicianWording kept across calls avoids
  // rebuilding when rewording many sentences.
  return ClinicianWording(noteTemplate, patientName).rewrite(text, role);
}

namespace {

// Maps equivalent stems onto one, so a stem "adjus" and an anchor "cmt" count as the same word;
// the map is applied both to the piece's stems and to each phrase's anchors.
const std::string& anchorSynonym(const std::string& stem) {
  static const std::vector<std::pair<std::string, std::string>> kSynonyms{
      {"adjus", "cmt"},   {"manip", "cmt"},  {"chiro", "cmt"}, {"elect", "estim"},
      {"stimu", "estim"}, {"thera", "ther"}, {"exerc", "ther"}};
  for (const auto& [from, to] : kSynonyms) {
    if (from == stem) return to;
  }
  return stem;
}

// Stems that may appear in a piece without a matching anchor and still not rule a phrase out.
bool isNeutralStem(const std::string& stem) {
  static const std::set<std::string> kNeutral{"fine",  "good",  "well",  "okay",  "great",
                                              "witho", "issue", "probl", "again", "also",
                                              "today", "it",    "compl"};
  return kNeutral.count(stem) > 0;
}

}  // namespace

std::optional<std::string> matchStockPhrase(std::string_view piece,
                                            const std::vector<StockPhrase>& stock) {
  static const Pattern kNumber(R"(\d+(?:\.\d+)?)");
  static const Pattern kBodyPart(
      "^(knee|neck|back|shoul|hip|ankle|wrist|elbow|lumba|cervi|thora|stair|walk|sitti|drivi|"
      "stand|heada|arm|arms|leg|legs|hand|hands|foot|feet|spine|trap|levat|paras|glute|butto|"
      "thigh|calf|finge|toe|toes|head|jaw|rib|ribs|chest|abdom|pelvi|sacra|sacro|scapu|lumbo|"
      "forea|quadr|hamst|rotat|flexi|exten|sleep|lifti|runni|typin|compu|night|morni)");
  static const Pattern kNegation(
      R"(\b(not|didn'?t|did not|poor\w*|unable|couldn'?t|worse|increas\w*|sore\w*|dizz\w*|nause\w*|flare\w*|stopped|discontinu\w*|declined|refused)\b)",
      Pattern::kCaseless);

  std::set<std::string> stems;
  // A set, so a repeated word counts once.
  for (const std::string& word : contentWords(piece)) stems.insert(anchorSynonym(stemOf(word)));
  std::vector<std::string> numbers;
  for (const Match& m : kNumber.findAll(piece)) numbers.push_back(m.str());
  const bool negated = kNegation.test(piece);

  const StockPhrase* best = nullptr;
  double bestScore = 0;
  for (const StockPhrase& phrase : stock) {
    // Skipped, in order: phrases without anchors, a negative slot count, a slot count differing
    // from the piece's count of numbers, and, for a negated piece, a phrase whose text has no
    // negation. A piece without negation may still match a negated phrase.
    if (phrase.anchors.empty()) continue;
    if (phrase.slots < 0 || static_cast<std::size_t>(phrase.slots) != numbers.size()) continue;
    if (negated && !kNegation.test(phrase.text)) continue;
    std::vector<std::string> anchors;
    for (const std::string& anchor : phrase.anchors) anchors.push_back(anchorSynonym(anchor));
    const auto hits = std::count_if(anchors.begin(), anchors.end(),
                                    [&](const std::string& a) { return stems.count(a) > 0; });
    if (hits == 0) continue;
    // Every non-neutral stem of the piece must be one of the phrase's anchors; one extra word
    // rejects the phrase.
    const bool foreign = std::any_of(stems.begin(), stems.end(), [&](const std::string& stem) {
      return !isNeutralStem(stem) &&
             std::find(anchors.begin(), anchors.end(), stem) == anchors.end();
    });
    if (foreign) continue;
    // A body-part anchor the piece lacks rejects the phrase, so a knee phrase cannot stand for a
    // sentence about the back.
    const bool bodyPartMissing =
        std::any_of(anchors.begin(), anchors.end(),
                    [&](const std::string& a) { return kBodyPart.test(a) && stems.count(a) == 0; });
    if (bodyPartMissing) continue;
    // Hits over the smaller of the anchor and stem counts, at least 1: 2 hits with 3 anchors and 4
    // stems score 2/3. Ties keep the earlier phrase, since only a strictly higher score replaces
    // it.
    const double denominator =
        static_cast<double>(std::max<std::size_t>(1, std::min(anchors.size(), stems.size())));
    const double score = static_cast<double>(hits) / denominator;
    if (score >= 0.5 && (best == nullptr || score > bestScore)) {
      best = &phrase;
      bestScore = score;
    }
  }
  if (best == nullptr) return std::nullopt;

  std::string out;
  std::size_t used = 0;
  std::string_view text = best->text;
  // Numbers fill the "{n}" slots in the order they appear in the piece; a slot left over after the
  // numbers run out is dropped from the text.
  for (std::size_t at = text.find("{n}"); at != std::string_view::npos; at = text.find("{n}")) {
    out.append(text.substr(0, at));
    if (used < numbers.size()) out.append(numbers[used++]);
    text.remove_prefix(at + 3);
  }
  out.append(text);
  return out;
}

// Each part after the first starts a new item only when it opens, past an optional "and", with a
// known treatment name; otherwise it is appended to the previous item. "CMT to C5, C6, and ice"
// gives {"CMT to C5, C6", "ice"}.
std::vector<std::string> splitTreatmentList(std::string_view text) {
  static const Pattern kSeparator(R"(,\s+|;\s+)");
  static const Pattern kStarter(
      R"(^(?:and\s+)?(?:diversified|cmt|adjust|manipulat|activator|drop|flexion[- ]distraction|mobiliz|e-?stim|electric|ifc|tens|ultrasound|us\b|moist heat|heat|ice|cold|cryo|traction|massage|soft tissue|myofascial|iastm|graston|kinesio|tap|dry needl|ther ex|therapeutic|nmr|neuromuscular|manual|trigger point|stretch|gait|balance|hep))",
      Pattern::kCaseless);
  static const Pattern kAnd(R"(^and\s+)", Pattern::kCaseless);

  const std::vector<std::string> parts = kSeparator.split(text);
  // Fewer than two parts, or everything merging back into one item, returns the original text
  // unchanged, including any leading "and".
  if (parts.size() < 2) return {std::string(text)};
  std::vector<std::string> items{kAnd.replaceFirst(parts[0], "")};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = trimSpace(parts[i]);
    if (kStarter.test(part)) {
      items.push_back(kAnd.replaceFirst(part, ""));
    } else {
      // Rejoins with ", " whatever separator was cut, so a semicolon comes back as a comma.
      items.back() += ", " + parts[i];
    }
  }
  if (items.size() == 1) return {std::string(text)};
  return items;
}

}  // namespace quillary
