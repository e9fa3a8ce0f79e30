/*
 * Sorts note text into section roles in three ways: a heading is matched against an ordered list
 * of patterns where the first hit wins, prose is scored by weighted cue patterns, and a sentence
 * opening with a spoken heading ("Plan: ...") is split into role and remainder. The pattern tables
 * are built once, on first use, inside function-local statics. The rest normalises headings for
 * comparison and display and supplies shared patterns for bullets, numbered and inline headings,
 * header labels and measurement-heavy lines.
 */
#include "format/sections.h"

#include <array>
#include <utility>

#include "common/text.h"
#include "language/extract.h"

namespace quillary {

namespace {

constexpr auto kCaseless = Pattern::kCaseless;

struct RolePattern {
  SectionRole role;
  Pattern pattern;
};

// A cue pattern and the score that each of its matches adds to the role.
struct WeightedCue {
  SectionRole role;
  double weight;
  Pattern pattern;
};

// Ordered: the first row that matches decides, so 'Treatment plan' is treatment and
// 'Assessment and plan' is assessment.
const std::vector<RolePattern>& headingTable() {
  // Built on the first call and shared afterwards; the row order is the matching order.
  static const std::vector<RolePattern> table = [] {
    std::vector<RolePattern> rows;
    rows.push_back(
        {SectionRole::Complaint,
         Pattern(
             R"(\b(chief complaint|reason for (?:the )?(?:visit|encounter)|presenting (?:complaint|problem)|^cc$|^cc\b|purpose of visit|referral reason)\b)",
             kCaseless)});
    rows.push_back({SectionRole::Vitals, Pattern(R"(\b(vital|vitals|vital signs)\b)", kCaseless)});
    rows.push_back(
        {SectionRole::Hep,
         Pattern(
             R"(\b(home exercise|home program|hep\b|home instructions|patient instructions|self[- ]care)\b)",
             kCaseless)});
    rows.push_back({SectionRole::Goals, Pattern(R"(\b(goals?|stg|ltg)\b)", kCaseless)});
    rows.push_back(
        {SectionRole::Treatment,
         Pattern(
             R"(\b(treatment|procedures?|interventions?|rendered|services|modalities|therapy (?:provided|performed)|adjustments?|manipulation|cmt|tx\b)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Subjective,
         Pattern(
             R"(\b(subjective|history|hpi|interval|patient report|^s$|^s:|complaints?|symptoms|since last visit)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Objective,
         Pattern(
             R"(\b(objective|exam|examination|findings|physical|observation|palpation|range of motion|rom|measurements?|outcome measures?|neuro|orthopedic tests?|^o$|^o:)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Assessment,
         Pattern(
             R"(\b(assessment|impression|diagnos[ie]s|dx|clinical impression|progress|prognosis|^a$|^a:)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Plan,
         Pattern(
             R"(\b(plan|recommendations?|follow[- ]?up|disposition|next visit|^p$|^p:|orders?|referrals?)\b)",
             kCaseless)});
    return rows;
  }();
  return table;
}

const std::vector<WeightedCue>& cueTable() {
  // Each role except Other has exactly one row here, so bestCueRole returns Other only as its
  // fallback.
  static const std::vector<WeightedCue> table = [] {
    std::vector<WeightedCue> rows;
    // One Complaint match (weight 3) outscores two Subjective matches (1 each), and each Objective
    // match counts 1.2.
    rows.push_back(
        {SectionRole::Complaint, 3,
         Pattern(
             R"(\b(follow[- ]?up for|here for|presents? (?:with|for|today with|today for)|chief complaint|reason for (?:the )?visit|coming in for|new patient|initial (?:visit|evaluation|exam) for|returns? (?:today )?for|seen today for)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Subjective, 1,
         Pattern(
             R"(\b(reports?|reported|states?|stated|says|said|feels?|felt|complain\w*|denies|notes? (?:that|some|mild|more|less)|sleep\w*|worse|flare\w*|aggravat\w*|reliev\w*|mornings?|stiff\w*|numb\w*|tingl\w*|radiat\w*|driving|sitting|standing|lifting|bending|able to|unable|difficulty|since (?:the )?last|this week|over the weekend|medication|ibuprofen|tylenol|history of|hx of|work(?:ing)? at|his job|her job|about the same|a little better|much better|somewhat better)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Objective, 1.2,
         Pattern(
             R"(\b(on exam|exam\w*|palpat\w*|tender\w*|hypertonic\w*|spasms?|trigger points?|range of motion|rom\b|degrees|positive|negative|spurling\w*|slr|straight leg|kemp\w*|foraminal|compression test|distraction test|reflex\w*|dtrs?|sensation|dermatom\w*|myotom\w*|strength|\d[+-]?\/5|posture|observ\w*|inspection|swelling|edema|fixations?|subluxat\w*|restricted|restrictions?|guarding|antalgic|special tests?|intact|symmetric|wnl|within normal limits|gait)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Vitals, 2,
         Pattern(
             R"(\b(blood pressure|bp\b|heart rate|pulse|respirat\w*|spo2|o2 sat|oxygen saturation|temperature|temp\b|weight|height|bmi)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Treatment, 1.5,
         Pattern(
             R"(\b(adjust\w*|manipulat\w*|cmt|diversified|activator|thompson|gonstead|drop table|flexion[- ]distraction|mobiliz\w*|e-?stim|electric\w* stim\w*|ifc|tens\b|ultrasound|moist heat|hot packs?|cold packs?|ice\b|cryo\w*|traction|massage|soft tissue|myofascial release|iastm|graston|kinesio\w*|taping|dry needl\w*|ther(?:apeutic)? ex\w*|ther ex|neuromuscular re-?ed\w*|nmr\b|manual therapy|performed|administered|applied|treated|treatment today|today we|instructed in|educated|trained|minutes of)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Assessment, 1.3,
         Pattern(
             R"(\b(assessment|impression|diagnos\w*|dx\b|consistent with|suggestive of|likely|improving|progressing|plateau\w*|responding|response to (?:care|treatment)|prognosis|sprain|strain|radiculopathy|stenosis|disc\b|herniat\w*|syndrome|dysfunction|tendin\w*|bursitis|myofascial|segmental|status post|s\/p|good candidate|slowly|steadily)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Plan, 1.4,
         Pattern(
             R"(\b(plan\b|continue|return|follow[- ]?up (?:in|next)|next visit|re-?eval\w*|re-?exam\w*|reassess\w*|schedul\w*|times (?:a|per) week|x\/wk|refer\w*|order\w*|mri\b|x-?rays?|imaging|discharge|prn\b|as needed|will (?:continue|progress|add|see|reassess|recheck|follow)|see (?:him|her|them) back|next week|in \d+ weeks?)\b)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Hep, 1.6,
         Pattern(
             R"(\b(home exercises?|hep\b|home program|at home|sets? of|reps\b|repetitions|times a day|per day|daily|chin tucks?|bridges?|cat[- ]cow|mckenzie|stretch(?:es|ing)? (?:at home|daily))\b)",
             kCaseless)});
    rows.push_back({SectionRole::Goals, 2,
                    Pattern(R"(\b(goals?\b|short[- ]term|long[- ]term|stg|ltg)\b)", kCaseless)});
    return rows;
  }();
  return table;
}

const std::vector<RolePattern>& spokenHeadingTable() {
  // Each pattern is anchored at the start and also swallows the white space and punctuation after
  // the heading words, so what follows the match is the sentence's content.
  static const std::vector<RolePattern> table = [] {
    std::vector<RolePattern> rows;
    rows.push_back(
        {SectionRole::Complaint,
         Pattern(R"(^(?:chief complaint|reason for (?:the )?visit|cc)\b[\s,:.-]*)", kCaseless)});
    rows.push_back(
        {SectionRole::Subjective,
         Pattern(R"(^(?:subjective(?:ly)?|history|interval history|hpi)\b[\s,:.-]*)", kCaseless)});
    rows.push_back({SectionRole::Vitals,
                    Pattern(R"(^(?:vitals?|vital signs)\b[\s,:.-]*(?:are|were)?\s*)", kCaseless)});
    rows.push_back(
        {SectionRole::Objective,
         Pattern(
             R"(^(?:objective(?:ly)?|on exam(?:ination)?|exam(?:ination)?(?: today)?(?: shows| reveals)?|physical exam|findings)\b[\s,:.-]*)",
             kCaseless)});
    rows.push_back(
        {SectionRole::Treatment,
         Pattern(
             R"(^(?:treatment(?: today)?|today(?:'s)? treatment|procedures?(?: today)?|today we (?:did|performed)|we did)\b[\s,:.-]*)",
             kCaseless)});
    rows.push_back({SectionRole::Assessment,
                    Pattern(R"(^(?:assessment|impression|diagnosis)\b[\s,:.-]*)", kCaseless)});
    rows.push_back({SectionRole::Plan,
                    Pattern(R"(^(?:plan(?: is| will be)?|the plan is|recommendations?)\b[\s,:.-]*)",
                            kCaseless)});
    rows.push_back({SectionRole::Hep,
                    Pattern(R"(^(?:home exercises?|home program|hep)\b[\s,:.-]*)", kCaseless)});
    rows.push_back({SectionRole::Goals, Pattern(R"(^(?:goals?)\b[\s,:.-]*)", kCaseless)});
    return rows;
  }();
  return table;
}

}  // namespace

// Trailing runs of ':' and '.' are removed after lowering, then the trimmed text is tested row by
// row: "HPI:" becomes "hpi" and "S:" becomes "s", both Subjective. Anchored alternatives such as
// ^cc$ match only a whole heading or its start; a heading no row matches gives none.
std::optional<SectionRole> roleOfHeading(std::string_view heading) {
  static const Pattern kTrailing(R"([:.]+$)");
  const std::string text = trimmed(kTrailing.replaceAll(asciiLower(heading), ""));
  for (const RolePattern& row : headingTable()) {
    if (row.pattern.test(text)) return row.role;
  }
  return std::nullopt;
}

// Each row adds its match count times its weight; roles without a match are absent from the map.
// "Patient reports stiffness, worse in the mornings" has four Subjective matches (reports,
// stiffness, worse, mornings), giving Subjective 4.
std::map<SectionRole, double> cueScores(std::string_view text) {
  std::map<SectionRole, double> scores;
  for (const WeightedCue& row : cueTable()) {
    std::size_t count = row.pattern.findAll(text).size();
    if (count > 0) scores[row.role] += static_cast<double>(count) * row.weight;
  }
  return scores;
}

// Rows are visited in the cue table's order and a role replaces the best only with a strictly
// higher score, so a tie goes to the earlier row: one Vitals match (2) beats one Goals match (2).
// With no score above 0 the fallback comes back with score 0.
CueRole bestCueRole(std::string_view text, SectionRole fallback) {
  const std::map<SectionRole, double> scores = cueScores(text);
  CueRole best{fallback, 0};
  for (const WeightedCue& row : cueTable()) {
    auto it = scores.find(row.role);
    if (it != scores.end() && it->second > best.score) best = {row.role, it->second};
  }
  return best;
}

// The first row with a non-empty match decides, and the role comes with the rest of the sentence,
// trimmed: "Vitals are BP 120/80" gives Vitals and "BP 120/80".
std::optional<SpokenHeading> spokenHeadingPrefix(std::string_view sentence) {
  static const Pattern kTo(R"(^to\b)", kCaseless);
  static const Pattern kWasIs(R"(^(?:was|is)\b)", kCaseless);
  const std::string_view text = trimSpace(sentence);
  for (const RolePattern& row : spokenHeadingTable()) {
    auto m = row.pattern.search(text);
    if (!m || m->end() == m->start()) continue;
    std::string rest = trimmed(text.substr(m->end()));
    // The heading word is part of the sentence: 'Plan is to continue care.'
    if ((row.role == SectionRole::Plan && kTo.test(rest)) ||
        (row.role == SectionRole::Treatment && kWasIs.test(rest))) {
      // The role is still reported, but the whole sentence stays as content: "Treatment was well
      // tolerated." is kept intact.
      rest = std::string(text);
    }
    return SpokenHeading{row.role, std::move(rest)};
  }
  return std::nullopt;
}

// A linear search of the ten rows; a value not in the table gets the last row's list.
const std::vector<SectionRole>& roleFallbacks(SectionRole role) {
  using R = SectionRole;
  static const std::array<std::pair<SectionRole, std::vector<SectionRole>>, 10> kFallbacks{{
      {R::Complaint, {R::Subjective, R::Assessment}},
      {R::Subjective, {R::Complaint, R::Assessment}},
      {R::Vitals, {R::Objective, R::Subjective}},
      {R::Objective, {R::Assessment, R::Subjective}},
      {R::Treatment, {R::Plan, R::Objective, R::Assessment}},
      {R::Assessment, {R::Plan, R::Objective}},
      {R::Plan, {R::Assessment, R::Treatment}},
      {R::Hep, {R::Plan, R::Treatment}},
      {R::Goals, {R::Plan, R::Assessment}},
      {R::Other, {R::Assessment, R::Plan, R::Subjective}},
  }};
  for (const auto& [from, to] : kFallbacks) {
    if (from == role) return to;
  }
  return kFallbacks.back().second;
}

// Only ASCII letters count: any lower-case one fails, and at least two capitals are needed, so
// "BP" and "HPI:" pass while "A" and "Pain" do not; digits, punctuation and non-ASCII bytes are
// ignored.
bool isAllCaps(std::string_view text) {
  std::size_t letters = 0;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
    if (c >= 'A' && c <= 'Z') ++letters;
  }
  return letters >= 2;
}

// Builds a lowered comparison key by dropping leading '#' marks, one leading number (one or two
// digits, up to four of i, v and x, or a letter a-h, with '.' or ')' and a space), and trailing
// ':' or '.'. Other characters outside letters, digits, '/', '&' and space become spaces and runs
// collapse: "## 2. Range of Motion (ROM):" becomes "range of motion rom".
std::string headingKey(std::string_view heading) {
  static const Pattern kMarkdown(R"(^#+\s*)");
  static const Pattern kNumbering(R"(^(?:\d{1,2}[.)]|[ivx]{1,4}[.)]|[a-h][.)])\s+)");
  static const Pattern kTrailing(R"([:.]+\s*$)");
  static const Pattern kOther(R"([^a-z0-9/& ]+)");
  static const Pattern kSpaces(R"(\s+)");
  std::string key = asciiLower(heading);
  key = kMarkdown.replaceFirst(key, "");
  key = kNumbering.replaceFirst(key, "");
  key = kTrailing.replaceFirst(key, "");
  key = kOther.replaceAll(key, " ");
  key = kSpaces.replaceAll(key, " ");
  return trimmed(key);
}

// Keeps the heading's case and inner punctuation for showing; only markdown marks, one numeric or
// upper-case numbering and a trailing colon go: "II. Plan:" becomes "Plan".
std::string headingDisplayText(std::string_view heading) {
  static const Pattern kMarkdown(R"(^#+\s*)");
  static const Pattern kNumbering(R"(^\s*(?:\d{1,2}[.)]|[IVX]{1,4}[.)]|[A-H][.)])\s+)");
  static const Pattern kColon(R"(\s*:\s*$)");
  std::string text = kMarkdown.replaceFirst(heading, "");
  text = kNumbering.replaceFirst(text, "");
  text = kColon.replaceFirst(text, "");
  return trimmed(text);
}

// The measurements' raw text, in code points, must exceed 45% of the line's length without leading
// space, dashes, bullets or asterisks (at least 1): 10 code points of values on a 20-code-point
// line give 0.5 and are dense. A line without measurements never is.
bool isMeasurementDense(std::string_view line) {
  static const Pattern kLead(R"(^[\s\-•*]+)");
  const std::vector<Measurement> values = extractMeasurements(line);
  if (values.empty()) return false;
  std::size_t valueLength = 0;
  for (const Measurement& m : values) valueLength += codePointLength(m.raw);
  const std::size_t lineLength =
      std::max<std::size_t>(1, codePointLength(kLead.replaceFirst(line, "")));
  return static_cast<double>(valueLength) / static_cast<double>(lineLength) > 0.45;
}

const Pattern& bulletPattern() {
  // A number counts as a bullet only when white space follows its '.' or ')', so "12. Ice" matches
  // but "3.5 cm" does not, and three-digit numbers never do.
  static const Pattern pattern(R"(^\s*([-•*·–▪◦►]|\d{1,2}[.)](?=\s))\s+)");
  return pattern;
}

const Pattern& numberedHeadingPattern() {
  // Captures the number and its punctuation, a roman numeral, or a letter A-H, and then the
  // heading text, which the lazy group ends before trailing white space.
  static const Pattern pattern(
      R"(^\s*(?:(\d{1,2})([.)])|([IVX]{1,4})[.)]|([A-H])[.)])\s+(.+?)\s*$)");
  return pattern;
}

const Pattern& inlineHeadingPattern() {
  // An optionally numbered label of 2 to 49 characters starting with a letter, then a colon, white
  // space and content: "Pain: 6/10" gives "Pain" and "6/10". "10:30 am" fails because the label
  // must start with a letter, and "Pain:6" fails with no space after the colon.
  static const Pattern pattern(
      R"(^\s*(?:(?:\d{1,2}[.)]|[IVX]{1,4}[.)])\s+)?([A-Za-z][A-Za-z /&()'-]{1,48}?)\s*:\s+(\S.*)$)");
  return pattern;
}

const Pattern& headerLabelPattern() {
  // Anchored at both ends and caseless, so only a whole string that is one of these labels
  // matches: "DOB" and "Date of service" do, "DOB and age" does not.
  static const Pattern pattern(
      R"(^(patient(?: name)?|name|pt(?: name)?|dob|d\.o\.b\.?|date of birth|date(?: of service)?|dos|visit(?: date| #| no\.?| number)?|provider|clinician|physician|therapist|doctor|treating (?:provider|clinician)|mrn|acct|account|insurance|age|sex|gender|referring(?: physician| provider)?|location|clinic|case(?: #)?|claim(?: #)?|time(?: in| out)?|practice)$)",
      kCaseless);
  return pattern;
}

}  // namespace quillary
