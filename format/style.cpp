/*
 * Learns a clinician's writing habits from sample note text, and formats dates and section
 * headings for output. learnStyleProfile runs several independent learners over the same text.
 * Each one counts pattern matches and keeps the most frequent or majority choice; the learned
 * patient term feeds the opener learner. Profiles round-trip through JSON, and fields that are
 * missing there fall back to the default profile. formatDate and renderHeading are separate
 * helpers that turn an ISO date or a template section into text in a chosen style.
 */
#include "format/style.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "common/json_read.h"
#include "common/pattern.h"
#include "common/text.h"
#include "format/template.h"

namespace quillary {

namespace {

// The most frequent text; on a tie the one collected first. Empty list gives nothing.
std::optional<std::string> mostFrequent(const std::vector<std::string>& items) {
  // The first pass counts every text. The second pass walks the list in its original order, so the
  // strict > keeps the earliest text among equal counts. Example: {"a","b","b","a"} gives counts 2
  // and 2; "a" is reached first and "b" never beats it, so the result is "a".
  std::map<std::string, int> counts;
  for (const std::string& item : items) ++counts[item];
  std::optional<std::string> best;
  int bestCount = 0;
  for (const std::string& item : items) {
    int count = counts[item];
    if (count > bestCount) {
      best = item;
      bestCount = count;
    }
  }
  return best;
}

std::size_t countMatches(const Pattern& pattern, std::string_view text) {
  return pattern.findAll(text).size();
}

void addUnique(std::vector<std::string>& list, const std::string& item) {
  for (const std::string& existing : list) {
    if (existing == item) return;
  }
  list.push_back(item);
}

std::string learnPatientTerm(std::string_view text) {
  // The lookahead needs whitespace after "Pt" or "Pt." without consuming it, so "Pt reports" and
  // "Pt. reports" both count but "Pts" does not.
  static const Pattern kPt(R"(\bPt\.?(?=\s))");
  // A capitalised "Patient" counts only at the start of the text, after sentence-ending
  // punctuation, or after a newline, so it is counted where it opens a sentence.
  static const Pattern kPatient(R"((?:^|[.!?]\s+|\n)Patient\b)");
  static const Pattern kThePatient(R"(\bThe patient\b)");
  static const Pattern kClient(R"(\bClient\b)");
  const std::array<std::pair<const char*, const Pattern*>, 4> terms{{
      {"Pt", &kPt},
      {"Patient", &kPatient},
      {"The patient", &kThePatient},
      {"Client", &kClient},
  }};
  // "Patient" is kept when no term matches at all. Because of the strict >, ties go to the term
  // earlier in the array: two "Pt" and two "Client" give "Pt".
  std::string term = "Patient";
  std::size_t best = 0;
  for (const auto& [name, pattern] : terms) {
    std::size_t count = countMatches(*pattern, text);
    if (count > best) {
      best = count;
      term = name;
    }
  }
  return term;
}

std::string learnOpener(std::string_view text, const std::string& patientTerm) {
  static const Pattern kOpener(
      R"((?:^|[.!?]\s+|\n)((?:Pt\.?|Patient|The patient|Client|She|He)\s+(reports|states|notes|indicates|describes|presents|complains|endorses))\b)");
  std::vector<std::string> openers;
  for (const Match& m : kOpener.findAll(text)) {
    std::string opener = m.str(1);
    // Removes the dot at index 2, so "Pt. reports" becomes "Pt reports" and is counted together
    // with the undotted spelling in mostFrequent.
    if (startsWith(opener, "Pt.")) opener.erase(2, 1);
    // 'She reports' is how past notes spoke of their patients; the next patient is named by
    // the clinician's patient term.
    if (startsWith(opener, "She ") || startsWith(opener, "He ")) {
      opener = patientTerm + " " + m.str(2);
    }
    openers.push_back(std::move(opener));
  }
  if (auto best = mostFrequent(openers)) return *best;
  // With no opener in the text, the result is built from the learned term, e.g. "Client reports".
  return patientTerm + " reports";
}

bool hasCapital(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

struct AbbreviationPatterns {
  Pattern abbreviation;
  Pattern phrase;
};

// Built once from the fixed table; the table's texts are escaped before they enter a pattern.
const std::vector<AbbreviationPatterns>& abbreviationPatterns() {
  // Built once and in the same order as abbreviationTable, so learnAbbreviations can pair row i of
  // the table with entry i here. An abbreviation containing a capital ("HEP") must match in that
  // case, while one without ("tx") matches in any case. Letter lookarounds are used instead of \b
  // because abbreviations such as "w/" end in a non-word character. The lookahead also keeps "w/"
  // from matching inside "w/o".
  static const std::vector<AbbreviationPatterns> patterns = [] {
    std::vector<AbbreviationPatterns> out;
    for (const Abbreviation& row : abbreviationTable()) {
      out.push_back(AbbreviationPatterns{
          Pattern("(?<![A-Za-z])" + escapePattern(row.abbreviation) + "(?![A-Za-z])",
                  hasCapital(row.abbreviation) ? Pattern::kNone : Pattern::kCaseless),
          Pattern("\\b" + escapePattern(row.phrase) + "\\b", Pattern::kCaseless)});
    }
    return out;
  }();
  return patterns;
}

std::vector<Abbreviation> learnAbbreviations(std::string_view text) {
  std::vector<Abbreviation> learned;
  const std::vector<Abbreviation>& table = abbreviationTable();
  const std::vector<AbbreviationPatterns>& patterns = abbreviationPatterns();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Rows whose phrase and abbreviation are the same text ("paraspinals") would always tie with
    // themselves, so they are never learned.
    if (table[i].phrase == table[i].abbreviation) continue;
    std::size_t abbreviated = countMatches(patterns[i].abbreviation, text);
    std::size_t written = countMatches(patterns[i].phrase, text);
    // A row is learned when its abbreviation appears at least once and at least as often as the
    // written-out phrase. Example: "tx" three times and "treatment" three times learns the row.
    // Zero and zero does not. Rows sharing an abbreviation are judged one by one, so both
    // "follow-up" and "follow up" can be learned.
    if (abbreviated >= 1 && abbreviated >= written) learned.push_back(table[i]);
  }
  return learned;
}

struct FormRule {
  const char* form;
  Pattern pattern;
};

// Every match of every rule adds that rule's form, collected rule by rule in table order.
// mostFrequent then picks the commonest form, with ties going to the earlier rule. Text with no
// matches leaves the form unset.
std::optional<std::string> learnForm(const std::vector<FormRule>& rules, std::string_view text) {
  std::vector<std::string> entries;
  for (const FormRule& rule : rules) {
    for (const Match& m : rule.pattern.findAll(text)) {
      std::string form = rule.form;
      // One rule writes "minutes" or "min" after the clinician's own spelling.
      if (form == "for {n} min" && m.group().find("utes") != std::string_view::npos) {
        form = "for {n} minutes";
      }
      entries.push_back(std::move(form));
    }
  }
  return mostFrequent(entries);
}

ExpressionForms learnExpressions(std::string_view text) {
  constexpr auto kCaseless = Pattern::kCaseless;
  static const std::vector<FormRule> kFreq = [] {
    std::vector<FormRule> rules;
    rules.push_back({"{n}x/wk", Pattern(R"(\b\d+x\/wk\b)", kCaseless)});
    rules.push_back({"{n}x/week", Pattern(R"(\b\d+x\/week\b)", kCaseless)});
    rules.push_back({"{n}x per week", Pattern(R"(\b\d+x per week\b)", kCaseless)});
    rules.push_back({"{n} times per week", Pattern(R"(\b\d+ times (?:a|per) week\b)", kCaseless)});
    rules.push_back({"{n}x weekly", Pattern(R"(\b\d+x weekly\b)", kCaseless)});
    rules.push_back({"{w} weekly", Pattern(R"(\b(?:once|twice|three times) weekly\b)", kCaseless)});
    rules.push_back(
        {"{w} a week", Pattern(R"(\b(?:once|twice|three times) (?:a|per) week\b)", kCaseless)});
    return rules;
  }();
  static const std::vector<FormRule> kDuration = [] {
    std::vector<FormRule> rules;
    rules.push_back({"x {n} wks", Pattern(R"(\bx\s?\d+\s?wks?\b)", kCaseless)});
    rules.push_back({"x {n} weeks", Pattern(R"(\bx\s?\d+\s?weeks\b)", kCaseless)});
    rules.push_back({"for {n} weeks", Pattern(R"(\bfor \d+ weeks\b)", kCaseless)});
    return rules;
  }();
  static const std::vector<FormRule> kMinutes = [] {
    std::vector<FormRule> rules;
    rules.push_back({"x {n} min", Pattern(R"(\bx\s?\d+\s?min\b)", kCaseless)});
    rules.push_back({"for {n} min", Pattern(R"(\bfor \d+ min(?:utes)?\b)", kCaseless)});
    // The lookbehind skips numbers preceded by "x" or "x ", so "x10 min" and "x 10 min" are not
    // also counted as a bare "{n} min".
    rules.push_back({"{n} min", Pattern(R"((?<!x|x\s)\b\d+ min\b(?!utes))", kCaseless)});
    return rules;
  }();
  static const std::vector<FormRule> kSetsReps = [] {
    std::vector<FormRule> rules;
    // This rule has no caseless flag, so "3x10" counts but "3X10" does not.
    rules.push_back({"{s}x{r}", Pattern(R"(\b\d+x\d+\b)")});
    rules.push_back({"{s} sets of {r}", Pattern(R"(\b\d+ sets? of \d+\b)", kCaseless)});
    rules.push_back({"{s} x {r} reps", Pattern(R"(\b\d+ ?x ?\d+ reps\b)", kCaseless)});
    return rules;
  }();
  static const std::vector<FormRule> kPerDay = [] {
    std::vector<FormRule> rules;
    rules.push_back({"{n}x/day", Pattern(R"(\b\d+x\/day\b)", kCaseless)});
    rules.push_back({"{n}x daily", Pattern(R"(\b\d+x daily\b)", kCaseless)});
    rules.push_back({"{n} times per day", Pattern(R"(\b\d+ times (?:a|per) day\b)", kCaseless)});
    return rules;
  }();
  ExpressionForms forms;
  forms.freq = learnForm(kFreq, text);
  forms.duration = learnForm(kDuration, text);
  forms.minutes = learnForm(kMinutes, text);
  forms.setsReps = learnForm(kSetsReps, text);
  forms.perDay = learnForm(kPerDay, text);
  return forms;
}

bool learnSideLetters(std::string_view text) {
  static const Pattern kLetter(R"(\b[RL]\b(?= [a-z]))");
  static const Pattern kLetterBeforePart(
      R"(\b[RL]\b(?= (?:upper|lower|leg|arm|shoulder|knee|hip|buttock|side)))", Pattern::kCaseless);
  static const Pattern kWord(R"(\b(?:right|left)\b(?= [a-z]))", Pattern::kCaseless);
  // R/L counts as a letter when it comes before any lowercase word, and again when it comes before
  // a listed body-part word. "R knee" therefore adds 2 to the count. The result is true only when
  // letters outnumber "right"/"left" words, e.g. one "R knee" (2) against one "left shoulder" (1).
  std::size_t letters = countMatches(kLetter, text) + countMatches(kLetterBeforePart, text);
  return letters > countMatches(kWord, text);
}

std::vector<std::string> learnSlashPairs(std::string_view text) {
  // Both sides need at least three letters. Each pair is lower-cased and kept once, in first-seen
  // order: "Flexion/Extension" and "flexion/extension" give one entry.
  static const Pattern kPair(R"(\b([a-z]{3,})\/([a-z]{3,})\b)", Pattern::kCaseless);
  std::vector<std::string> pairs;
  for (const Match& m : kPair.findAll(text)) addUnique(pairs, asciiLower(m.group()));
  return pairs;
}

std::vector<std::string> learnHyphenated(std::string_view text) {
  static const Pattern kTerm(R"(\b([A-Za-z]{2,})-([A-Za-z]{2,})\b)");
  static const Pattern kCapitalPrefix(R"(^[A-Z]{1,2}-)");
  static const Pattern kKeptPrefix(R"(^(?:e|re)-)", Pattern::kCaseless);
  std::vector<std::string> terms;
  for (const Match& m : kTerm.findAll(text)) {
    std::string term = m.str();
    // Terms that start with one or two capitals and a hyphen are skipped unless that prefix is
    // "e-" or "re-" in any case. So "SI-joint" is dropped and "RE-EVAL" is kept. Only the first
    // spelling of each term is stored.
    if (kCapitalPrefix.test(term) && !kKeptPrefix.test(term)) continue;
    addUnique(terms, term);
  }
  return terms;
}

// Upper case for ASCII and the Latin-1 letters, which covers the headings clinicians write;
// other characters are kept as they are.
std::string upperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t size = codePointSize(text, offset);
    char32_t cp = codePointAt(text, offset);
    if (cp >= U'a' && cp <= U'z') {
      out.push_back(static_cast<char>(cp - 32));
    } else if (size > 1 && cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
      appendCodePoint(out, cp - 0x20);
    } else {
      out.append(text.substr(offset, size));
    }
    offset += size;
  }
  return out;
}

// The whole of `text` as a number; none for anything else.
std::optional<int> readNumber(std::string_view text) {
  int out = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Empty text, a parse error, or characters left over all give none. Example: "07" reads as 7,
  // while "7a" and " 7" give none.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return out;
}

std::string twoDigits(int number) {
  char buffer[16];
  // Pads to at least two digits, so 5 gives "05" and 123 stays "123".
  std::snprintf(buffer, sizeof buffer, "%02d", number);
  return buffer;
}

}  // namespace

// Its fields' own initial values are the defaults that styleProfileFromJson falls back to.
StyleProfile defaultStyleProfile() {
  return StyleProfile{};
}

// Row order matters: abbreviationPatterns builds its patterns by index from this table.
const std::vector<Abbreviation>& abbreviationTable() {
  static const std::vector<Abbreviation> table{
      {"home exercise program", "HEP"},
      {"home exercises", "HEP"},
      {"range of motion", "ROM"},
      {"therapeutic exercise", "ther ex"},
      {"electrical stimulation", "e-stim"},
      {"electric stim", "e-stim"},
      {"chiropractic manipulative treatment", "CMT"},
      {"neuromuscular re-education", "NMR"},
      {"straight leg raise", "SLR"},
      {"within normal limits", "WNL"},
      {"deep tendon reflexes", "DTRs"},
      {"activities of daily living", "ADLs"},
      {"follow-up", "f/u"},
      {"follow up", "f/u"},
      {"treatment", "tx"},
      {"diagnosis", "dx"},
      {"history", "hx"},
      {"bilateral", "bilat"},
      {"bilaterally", "bilat"},
      {"with", "w/"},
      {"without", "w/o"},
      {"minutes", "min"},
      {"re-evaluate", "re-eval"},
      {"re-evaluation", "re-eval"},
      {"weeks", "wks"},
      {"upper trapezius", "upper trap"},
      {"paraspinals", "paraspinals"},
  };
  return table;
}

StyleProfile learnStyleProfile(std::string_view text) {
  StyleProfile profile;
  profile.patientTerm = learnPatientTerm(text);
  // The patient term is learned first because the opener replaces "She"/"He" with it.
  profile.opener = learnOpener(text, profile.patientTerm);
  // True as soon as any subject word is directly followed by "denies"; the count is not compared
  // with anything.
  static const Pattern kDenies(R"(\b(?:Pt\.?|Patient|The patient|Client|She|He)\s+denies\b)");
  profile.denies = kDenies.test(text);
  profile.abbreviations = learnAbbreviations(text);
  profile.expressions = learnExpressions(text);
  profile.sideLetters = learnSideLetters(text);
  profile.slashPairs = learnSlashPairs(text);
  profile.hyphenated = learnHyphenated(text);
  return profile;
}

Json styleProfileToJson(const StyleProfile& profile) {
  Json abbreviations = Json::array();
  for (const Abbreviation& pair : profile.abbreviations) {
    // Each pair is written as [phrase, abbreviation], the same order styleProfileFromJson reads
    // back.
    abbreviations.push_back(Json::array({pair.phrase, pair.abbreviation}));
  }
  Json expressions = Json::object();
  const ExpressionForms& forms = profile.expressions;
  // Unset forms are left out of the object, and reading the object back gives an unset form for
  // each absent key.
  if (forms.freq) expressions["freq"] = *forms.freq;
  if (forms.duration) expressions["duration"] = *forms.duration;
  if (forms.minutes) expressions["minutes"] = *forms.minutes;
  if (forms.setsReps) expressions["setsReps"] = *forms.setsReps;
  if (forms.perDay) expressions["perDay"] = *forms.perDay;
  Json json = Json::object();
  json["patientTerm"] = profile.patientTerm;
  json["opener"] = profile.opener;
  json["denies"] = profile.denies;
  json["abbreviations"] = std::move(abbreviations);
  json["expressions"] = std::move(expressions);
  json["sideLetters"] = profile.sideLetters;
  json["slashPairs"] = profile.slashPairs;
  json["hyphenated"] = profile.hyphenated;
  return json;
}

StyleProfile styleProfileFromJson(const Json& json) {
  using namespace json;
  const StyleProfile fallback = defaultStyleProfile();
  StyleProfile profile;
  profile.patientTerm = readString(json, "patientTerm", fallback.patientTerm);
  profile.opener = readString(json, "opener", fallback.opener);
  profile.denies = readBool(json, "denies", fallback.denies);
  // Entries that are neither a two-string array nor an object with both named strings are skipped.
  // A missing array leaves the list empty rather than using the table.
  if (const Json* pairs = readArray(json, "abbreviations")) {
    for (const Json& pair : *pairs) {
      // Also accepts the pair written as an object with named fields.
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
        profile.abbreviations.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
      } else if (pair.is_object()) {
        auto phrase = readOptionalString(pair, "phrase");
        auto abbreviation = readOptionalString(pair, "abbreviation");
        if (phrase && abbreviation) profile.abbreviations.push_back({*phrase, *abbreviation});
      }
    }
  }
  // Without an "expressions" object, every form stays unset.
  if (const Json* forms = field(json, "expressions")) {
    profile.expressions.freq = readOptionalString(*forms, "freq");
    profile.expressions.duration = readOptionalString(*forms, "duration");
    profile.expressions.minutes = readOptionalString(*forms, "minutes");
    profile.expressions.setsReps = readOptionalString(*forms, "setsReps");
    profile.expressions.perDay = readOptionalString(*forms, "perDay");
  }
  profile.sideLetters = readBool(json, "sideLetters", fallback.sideLetters);
  profile.slashPairs = readStringList(json, "slashPairs", fallback.slashPairs);
  profile.hyphenated = readStringList(json, "hyphenated", fallback.hyphenated);
  return profile;
}

std::string formatDate(std::string_view isoDate, std::string_view dateFormat) {
  static const std::array<const char*, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
  // Only the first ten characters are read, so a time after the date ("YYYY-MM-DDThh:mm") is
  // ignored. Any input that does not parse is returned unchanged.
  std::string_view date = isoDate.substr(0, std::min<std::size_t>(10, isoDate.size()));
  std::size_t first = date.find('-');
  std::size_t second = first == std::string_view::npos ? first : date.find('-', first + 1);
  if (second == std::string_view::npos) return std::string(isoDate);
  const std::optional<int> parsedYear = readNumber(date.substr(0, first));
  const std::optional<int> parsedMonth = readNumber(date.substr(first + 1, second - first - 1));
  const std::optional<int> parsedDay = readNumber(date.substr(second + 1));
  if (!parsedYear || !parsedMonth || !parsedDay) return std::string(isoDate);
  const int year = *parsedYear;
  const int month = *parsedMonth;
  const int day = *parsedDay;
  // The day is checked only against 1 to 31, not against the month's own length. The check on
  // month also keeps the kMonths index below in range.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return std::string(isoDate);
  const std::string monthName = kMonths[static_cast<std::size_t>(month - 1)];
  const std::string y = std::to_string(year);
  const std::string m = std::to_string(month);
  const std::string d = std::to_string(day);
  if (dateFormat == "YYYY-MM-DD") return y + "-" + twoDigits(month) + "-" + twoDigits(day);
  if (dateFormat == "M/D/YYYY") return m + "/" + d + "/" + y;
  // Two-digit years come from year % 100, so year 2007 is written as "07".
  if (dateFormat == "M/D/YY") return m + "/" + d + "/" + twoDigits(year % 100);
  if (dateFormat == "Month D, YYYY") return monthName + " " + d + ", " + y;
  if (dateFormat == "Mon D, YYYY") return monthName.substr(0, 3) + " " + d + ", " + y;
  const std::string mon = monthName.substr(0, 3);
  if (dateFormat == "DD/MM/YYYY") return twoDigits(day) + "/" + twoDigits(month) + "/" + y;
  if (dateFormat == "D/M/YYYY") return d + "/" + m + "/" + y;
  if (dateFormat == "D/M/YY") return d + "/" + m + "/" + twoDigits(year % 100);
  if (dateFormat == "MM/DD/YY")
    return twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year % 100);
  if (dateFormat == "DD/MM/YY")
    return twoDigits(day) + "/" + twoDigits(month) + "/" + twoDigits(year % 100);
  if (dateFormat == "DD.MM.YYYY") return twoDigits(day) + "." + twoDigits(month) + "." + y;
  if (dateFormat == "D.M.YYYY") return d + "." + m + "." + y;
  if (dateFormat == "D Month YYYY") return d + " " + monthName + " " + y;
  if (dateFormat == "D Mon YYYY") return d + " " + mon + " " + y;
  if (dateFormat == "DD-Mon-YYYY") return twoDigits(day) + "-" + mon + "-" + y;
  // Any format not listed above is written as MM/DD/YYYY.
  return twoDigits(month) + "/" + twoDigits(day) + "/" + y;
}

// The steps stop at X, so values up to 39 come out in standard form ("XIV" for 14, "XXXIX" for
// 39). Values of zero or below give an empty string.
std::string toRoman(int number) {
  static const std::array<std::pair<int, const char*>, 5> kSteps{
      {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
  std::string out;
  for (const auto& [value, letters] : kSteps) {
    while (number >= value) {
      out += letters;
      number -= value;
    }
  }
  return out;
}

std::string renderHeading(const TemplateSection& section, int index, const HeadingStyle& style) {
  std::string text =
      style.caseStyle == HeadingCase::Upper ? upperCase(section.heading) : section.heading;
  // index is zero-based and numbering is one-based. The Letter case below uses index directly, so
  // index 0 becomes "A".
  const int position = index + 1;
  std::string prefix;
  switch (style.numbering) {
    case HeadingNumbering::ArabicDot:
      prefix = std::to_string(position) + ". ";
      break;
    case HeadingNumbering::ArabicParen:
      prefix = std::to_string(position) + ") ";
      break;
    case HeadingNumbering::Roman:
      // Positions above 39 fall back to Arabic digits, matching the range toRoman writes in
      // standard form.
      prefix =
          (position >= 1 && position <= 39 ? toRoman(position) : std::to_string(position)) + ". ";
      break;
    case HeadingNumbering::Letter:
      prefix = (position >= 1 && position <= 26 ? std::string(1, static_cast<char>('A' + index))
                                                : std::to_string(position)) +
               ". ";
      break;
    case HeadingNumbering::None:
      break;
  }
  // The pieces go in this order: markdown marker, bold opening, number, text, colon, bold closing,
  // so the colon sits inside the bold. Example: upper case, ArabicDot, markdown, bold and colon,
  // section "Plan" at index 2 gives "## **3. PLAN:**".
  const bool bold = style.mark == HeadingMark::Bold;
  std::string out = style.markdown ? "## " : "";
  if (bold) out += "**";
  out += prefix;
  out += text;
  if (style.colon) out += ":";
  if (bold) out += "**";
  return out;
}

}  // namespace quillary
