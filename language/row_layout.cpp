#include "language/row_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "common/pattern.h"
#include "common/text.h"
#include "language/vocabulary.h"

namespace quillary {

namespace {

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
};

std::string_view textOf(std::string_view text, Span s) {
  return text.substr(s.start, s.end - s.start);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The line that begins at `start`, without its line break (or a carriage return before it).
Span lineAt(std::string_view text, std::size_t start) {
  std::size_t end = std::min(text.find('\n', start), text.size());
  while (end > start && text[end - 1] == '\r') --end;
  return {start, end};
}

// The start of the line after `line`, or the end of the text.
std::size_t nextLine(std::string_view text, Span line) {
  const std::size_t nl = text.find('\n', line.end);
  return nl == std::string_view::npos ? text.size() : nl + 1;
}

Span trimmed(std::string_view text, Span s) {
  while (s.start < s.end && isBlank(text[s.start])) ++s.start;
  while (s.end > s.start && isBlank(text[s.end - 1])) --s.end;
  return s;
}

// The cells of a row: split at "|" when the row holds one, else at tabs and runs of two or more
// spaces. An empty cell between two bars is kept, so that the columns stay in place.
std::vector<Span> cellsOf(std::string_view text, Span line) {
  std::vector<Span> cells;
  const std::string_view s = textOf(text, line);
  if (s.find('|') != std::string_view::npos) {
    std::size_t from = 0;
    while (true) {
      const std::size_t bar = s.find('|', from);
      const std::size_t to = bar == std::string_view::npos ? s.size() : bar;
      cells.push_back(trimmed(text, {line.start + from, line.start + to}));
      if (bar == std::string_view::npos) break;
      from = bar + 1;
    }
    // Bars at the ends of the row open and close it.
    if (!cells.empty() && cells.front().start == cells.front().end) cells.erase(cells.begin());
    if (!cells.empty() && cells.back().start == cells.back().end) cells.pop_back();
    return cells;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i >= s.size()) break;
    const std::size_t cellStart = i;
    while (i < s.size()) {
      if (s[i] == '\t') break;
      if (s[i] == ' ' && i + 1 < s.size() && isBlank(s[i + 1])) break;
      ++i;
    }
    cells.push_back(trimmed(text, {line.start + cellStart, line.start + i}));
  }
  return cells;
}

bool hasDigit(std::string_view s) {
  return s.find_first_of("0123456789") != std::string_view::npos;
}

// A column's name without its bracketed note ("Initial (9/2)") or a colon after it.
std::string columnName(std::string_view cell) {
  std::string name = asciiLower(cell);
  if (const std::size_t open = name.find('('); open != std::string::npos && open > 0) {
    name.erase(open);
  }
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return std::string(trimSpace(name));
}

// What a column of a table holds.
enum class Column { None, Earlier, Today, Goal, Dated, Right, Left };

struct ColumnRole {
  Column role = Column::None;
  int scale = 0;   // for Dated: 1 a date, 2 a visit or week number
  long order = 0;  // for Dated: later is larger
};

// A date ("10/14", "10/14/25") or a numbered visit or week ("Visit 6", "wk 4"), as a key that
// orders them; none for anything else.
std::optional<ColumnRole> datedKey(std::string_view name) {
  static const Pattern kDate(R"(^(\d{1,2})\/(\d{1,2})(?:\/(\d{2,4}))?$)");
  static const Pattern kNumbered(R"(^(?:visit|v|wk|week|session|tx|rx)\s*#?\s*(\d{1,3})$)",
                                 Pattern::kCaseless);
  if (const auto m = kDate.search(name)) {
    long year = m->has(3) ? std::stol(std::string(m->group(3))) : 0;
    if (year > 0 && year < 100) year += 2000;
    const long month = std::stol(std::string(m->group(1)));
    const long day = std::stol(std::string(m->group(2)));
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return ColumnRole{Column::Dated, m->has(3) ? 3 : 1, year * 10000 + month * 100 + day};
  }
  if (const auto m = kNumbered.search(name)) {
    return ColumnRole{Column::Dated, 2, std::stol(std::string(m->group(1)))};
  }
  return std::nullopt;
}

ColumnRole columnRole(std::string_view cell) {
  // Every column name is short ("Initial evaluation", "re-evaluation", "10/14/2025").
  if (cell.size() > 24) return {};
  const std::string name = columnName(cell);
  if (name.empty()) return {};
  if (name == "right" || name == "r" || name == "rt") return {Column::Right};
  if (name == "left" || name == "l" || name == "lt") return {Column::Left};
  static const Pattern kEarlier(
      R"(^(?:initial(?:\s+(?:eval\w*|exam\w*|visit|assessment))?|ie|i\/e|eval|evaluation|prior|previous|prev|last(?:\s+visit)?|admission|admit|soc|start of care|intake|baseline|pre-?op)$)");
  static const Pattern kToday(
      R"(^(?:today|current|currently|now|dc|d\/c|discharge|re-?eval\w*|re-?exam\w*|re-?assess\w*|progress|this visit|latest|final)$)");
  static const Pattern kGoal(R"(^(?:goals?|target|stg|ltg|expected)$)");
  if (kToday.test(name)) return {Column::Today};
  if (kEarlier.test(name)) return {Column::Earlier};
  if (kGoal.test(name)) return {Column::Goal};
  if (auto dated = datedKey(name)) return *dated;
  return {};
}

// The words of motions and regions, as whole words.
const Pattern& motionPattern() {
  static const Pattern kMotion("\\b(?:" + std::string(kMotionWords) + ")\\b", Pattern::kCaseless);
  return kMotion;
}

const Pattern& regionPattern() {
  static const Pattern kRegion("\\b(?:" + std::string(kRegionWords) + ")\\b", Pattern::kCaseless);
  return kRegion;
}

// The region of the text before an offset when it names one region only (a note about one
// joint); none when it names none or several. The text is read once, when first asked.
class OnlyRegion {
 public:
  explicit OnlyRegion(std::string_view text) : text_(text) {}

  std::optional<std::string> before(std::size_t offset) {
    if (!read_) {
      read_ = true;
      std::size_t from = 0;
      while (auto m = regionPattern().searchChecked(text_, from)) {
        from = std::max(m->end(), m->start() + 1);
        auto region = canonicalRegion(m->group(0));
        if (!region) continue;
        if (!first_) {
          first_ = region;
          firstAt_ = m->start();
        } else if (*region != *first_) {
          otherAt_ = m->start();
          break;
        }
      }
    }
    if (!first_ || firstAt_ >= offset || otherAt_ < offset) return std::nullopt;
    return first_;
  }

 private:
  std::string_view text_;
  bool read_ = false;
  std::optional<std::string> first_;  // the first region named
  std::size_t firstAt_ = 0;
  std::size_t otherAt_ = std::string_view::npos;  // where another region is first named
};

// A row's label as words: the range-of-motion words dropped ("L shoulder flex AROM" is "L
// shoulder flex"), so that the motion stands next to its value.
std::string labelWords(std::string_view label) {
  static const Pattern kRomWord(R"(\s*\b(?:a|p|aa)?rom\b)", Pattern::kCaseless);
  std::string words(label);
  if (motionPattern().test(label)) {
    std::string without;
    std::size_t from = 0;
    for (const Match& m : kRomWord.findAll(label)) {
      without += std::string(label.substr(from, m.start() - from));
      from = m.end();
    }
    without += std::string(label.substr(from));
    words = without;
  }
  return std::string(trimSpace(words));
}

bool isBareNumber(std::string_view value) {
  static const Pattern kBare(R"(^-?\d{1,3}$)");
  return kBare.test(value);
}

bool hasDegreeSign(std::string_view value) {
  return value.find("°") != std::string_view::npos || value.find("º") != std::string_view::npos;
}

void addValue(RowLayouts& out, std::string prefix, std::string_view value, Span at,
              std::string_view suffix = {}) {
  LaidOutValue v;
  v.words = std::move(prefix);
  if (!v.words.empty()) v.words += ' ';
  v.valueAt = v.words.size();
  v.words += std::string(value);
  v.words += std::string(suffix);
  v.start = at.start;
  v.end = at.end;
  out.values.push_back(std::move(v));
}

// What a table's rows measure, from its first header cell and a heading line right above it.
struct Topic {
  bool rangeOfMotion = false;
  bool strength = false;
  bool girth = false;
  std::string lengthUnit;  // "cm" or "in" when the header gives it: "Girth (cm)"
};

Topic topicOf(std::string_view text, std::string_view headerLabel, std::size_t headerStart) {
  std::string words(headerLabel);
  if (headerStart > 0) {
    const std::size_t prevEnd = headerStart - 1;
    const std::size_t nl = prevEnd == 0 ? std::string_view::npos : text.rfind('\n', prevEnd - 1);
    const std::size_t prevStart = nl == std::string_view::npos ? 0 : nl + 1;
    const std::string_view prev = trimSpace(text.substr(prevStart, prevEnd - prevStart));
    if (!prev.empty() && prev.back() == ':') words += " " + std::string(prev);
  }
  static const Pattern kRom(R"(\b(?:a|p|aa)?rom\b|\brange\b|\bdeg(?:rees)?\b|°|\bgoniometr)",
                            Pattern::kCaseless);
  static const Pattern kStrength(R"(\b(?:mmt|strength|muscle|myotomes?)\b)", Pattern::kCaseless);
  static const Pattern kGirth(R"(\b(?:girth|circumferen(?:ce|tial)|edema)\b)", Pattern::kCaseless);
  static const Pattern kLengthUnit(R"(\(\s*(cm|in)\s*\))", Pattern::kCaseless);
  Topic topic{kRom.test(words), kStrength.test(words), kGirth.test(words), {}};
  if (const auto unit = kLengthUnit.search(words)) topic.lengthUnit = asciiLower(unit->group(1));
  return topic;
}

// The limb a girth row measures, from its own name or where the tape was laid: "Knee girth
// mid-patella", "suprapatellar 10 cm" (the knee), "mid-thigh 15 cm", "Figure-8".
std::optional<std::string> girthRegion(std::string_view label) {
  static const Pattern kLimb(
      R"(\b(?:(thigh)|(calf)|(forearm)|(wrist)|(ankle|figure[- ]?(?:of[- ])?(?:8|eight)|malleol\w*)|(knee|patella|mid[- ]?patella|suprapatellar|infrapatellar|joint line|jt line)|(arm))\b)",
      Pattern::kCaseless);
  static constexpr const char* kNames[] = {"thigh", "calf", "forearm", "wrist",
                                           "ankle", "knee", "arm"};
  const auto m = kLimb.search(label);
  if (!m) return std::nullopt;
  for (std::size_t g = 1; g <= 7; ++g) {
    if (m->has(g)) return std::string(kNames[g - 1]);
  }
  return std::nullopt;
}

// A girth row read as "R knee girth 43.0 cm": its limb, its side and its value with a unit.
void readGirthRow(std::string_view text, RowLayouts& out, const Topic& topic,
                  std::string_view label, Span valueCell, std::optional<std::string> side) {
  static const Pattern kLengthValue(R"(^\d{1,3}(?:\.\d{1,2})?(\s*(?:cm|in)\b)?$)",
                                    Pattern::kCaseless);
  static const Pattern kOwnSide(R"(\b(right|left|rt|lt|[RL])\b)", Pattern::kCaseless);
  const std::string_view value = textOf(text, valueCell);
  const auto number = kLengthValue.search(value);
  if (!number) return;
  const std::string unit = number->has(1) ? "" : topic.lengthUnit;
  if (!number->has(1) && unit.empty()) return;
  const auto region = girthRegion(label);
  if (!region) return;
  if (const auto own = kOwnSide.search(label)) {
    const auto said = canonicalSide(own->group(1));
    if (side && said != side) return;
    side = said;
  }
  addValue(out, (side ? *side + " " : "") + *region + " girth", value, valueCell,
           unit.empty() ? "" : " " + unit);
}

// The side pair said in a row's label ("Thoracic rot R / L"), with the label without it.
struct SidePair {
  std::string first;
  std::string second;
  std::string label;
};

std::optional<SidePair> sidePairOf(std::string_view label) {
  static const Pattern kPair(R"(\b(right|left|rt|lt|[RL])\s*\/\s*(right|left|rt|lt|[RL])\b)",
                             Pattern::kCaseless);
  const auto m = kPair.search(label);
  if (!m) return std::nullopt;
  auto first = canonicalSide(m->group(1));
  auto second = canonicalSide(m->group(2));
  if (!first || !second || *first == *second) return std::nullopt;
  std::string rest = std::string(label.substr(0, m->start())) + std::string(label.substr(m->end()));
  return SidePair{*first, *second, std::string(trimSpace(rest))};
}

// Two values in one cell, "40 / 45", "44 / 48 cm": each number with where it is written (with
// its own unit) and its unit, or the other's when only one has a unit.
struct TwoValues {
  std::string_view number[2];
  std::string unit[2];
  Span at[2];
};

std::optional<TwoValues> twoValues(std::string_view value) {
  static const Pattern kTwo(
      R"(^(-?\d{1,3}(?:\.\d{1,2})?)\s*(°|º|cm\b|in\b|%)?\s*\/\s*(-?\d{1,3}(?:\.\d{1,2})?)\s*(°|º|cm\b|in\b|%)?$)",
      Pattern::kCaseless);
  const auto m = kTwo.search(value);
  if (!m) return std::nullopt;
  TwoValues two;
  two.number[0] = m->group(1);
  two.number[1] = m->group(3);
  const std::string first = m->has(2) ? std::string(m->group(2)) : std::string();
  const std::string second = m->has(4) ? std::string(m->group(4)) : std::string();
  two.unit[0] = first.empty() ? second : first;
  two.unit[1] = second.empty() ? first : second;
  two.at[0] = {m->groupStart(1), m->has(2) ? m->groupEnd(2) : m->groupEnd(1)};
  two.at[1] = {m->groupStart(3), m->has(4) ? m->groupEnd(4) : m->groupEnd(3)};
  return two;
}

// Reads one row of a column table: `valueCell` holds today's value (or one side's, `side`).
void readRow(std::string_view text, RowLayouts& out, const Topic& topic, std::string_view label,
             Span valueCell, const std::optional<std::string>& side,
             const std::optional<std::string>& region) {
  const std::string_view value = textOf(text, valueCell);
  if (!hasDigit(value)) return;
  static const Pattern kGirthWord(R"(\b(?:girth|circumference)\b)", Pattern::kCaseless);
  if ((topic.girth || kGirthWord.test(label)) && !sidePairOf(label)) {
    readGirthRow(text, out, topic, label, valueCell, side);
    return;
  }
  const bool motion = motionPattern().test(label);
  const bool ownRegion = regionPattern().test(label);
  std::string_view suffix;
  if (motion) {
    static const Pattern kGrade(R"(^[0-5][+-]?$)");
    static const Pattern kOutOfFive(R"(\/\s*5\b)");
    // A table of muscle tests grades its motions ("Hip flexion  4+  5"); elsewhere a bare grade
    // under a motion is not taken for an angle.
    if (topic.strength) {
      if (kGrade.test(value)) {
        suffix = "/5";
      } else if (!kOutOfFive.test(value)) {
        return;
      }
    } else if (!topic.rangeOfMotion && !hasDegreeSign(value) && kGrade.test(value)) {
      return;
    }
  }
  std::string prefix;
  if (motion && !topic.strength && !ownRegion && region &&
      (topic.rangeOfMotion || hasDegreeSign(value))) {
    prefix = *region;
  }
  if (motion && topic.rangeOfMotion && !topic.strength && isBareNumber(value)) suffix = "°";

  // "Thoracic rot R / L" over "40 / 45": one value a side.
  if (const auto pair = sidePairOf(label); pair && !side) {
    const auto two = twoValues(value);
    if (!two) return;
    const std::string words = labelWords(pair->label);
    const std::string lead = prefix.empty() ? words : prefix + " " + words;
    const bool degrees = motion && topic.rangeOfMotion && !topic.strength;
    for (int i = 0; i < 2; ++i) {
      const std::string unit = two->unit[i].empty() && degrees ? std::string("°") : two->unit[i];
      addValue(out, lead + " " + (i == 0 ? pair->first : pair->second), two->number[i],
               {valueCell.start + two->at[i].start, valueCell.start + two->at[i].end},
               unit.empty() ? "" : (unit == "cm" || unit == "in" ? " " : "") + std::string(unit));
    }
    return;
  }
  std::string lead;
  if (side) lead = *side;
  if (!prefix.empty()) lead += (lead.empty() ? "" : " ") + prefix;
  const std::string words = labelWords(label);
  lead += (lead.empty() ? "" : " ") + words;
  addValue(out, lead, value, valueCell, suffix);
}

// A table whose columns are visits or sides, from its header line on. Gives the start of the
// line after the table, or `header.start` when the line heads no such table.
std::size_t columnTable(std::string_view text, Span header, RowLayouts& out,
                        OnlyRegion& noteRegion) {
  const std::vector<Span> cells = cellsOf(text, header);
  if (cells.size() < 2) return header.start;
  const bool labelled = columnRole(textOf(text, cells[0])).role == Column::None;
  const std::size_t first = labelled ? 1 : 0;
  const std::size_t columns = cells.size() - first;
  if (columns < 2) return header.start;
  std::vector<ColumnRole> roles;
  for (std::size_t i = first; i < cells.size(); ++i) {
    roles.push_back(columnRole(textOf(text, cells[i])));
    if (roles.back().role == Column::None) return header.start;
  }
  const auto isSide = [](const ColumnRole& r) {
    return r.role == Column::Right || r.role == Column::Left;
  };
  const std::size_t sides =
      static_cast<std::size_t>(std::count_if(roles.begin(), roles.end(), isSide));
  std::optional<std::size_t> today;  // the column of today's values
  if (sides > 0) {
    if (sides != roles.size()) return header.start;
  } else {
    std::size_t todays = 0;
    for (std::size_t i = 0; i < roles.size(); ++i) {
      if (roles[i].role == Column::Today) {
        ++todays;
        today = i;
      }
    }
    if (todays > 1) return header.start;
    if (todays == 0) {
      // The latest of the dated columns, when they are all dated alike.
      int scale = 0;
      for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i].role != Column::Dated) continue;
        if (scale != 0 && roles[i].scale != scale) return header.start;
        scale = roles[i].scale;
        if (!today || roles[i].order > roles[*today].order) {
          today = i;
        } else if (roles[i].order == roles[*today].order) {
          return header.start;
        }
      }
      if (!today) return header.start;
    }
  }

  const Topic topic = topicOf(text, labelled ? textOf(text, cells[0]) : "", header.start);
  std::optional<std::string> region;
  bool regionAsked = false;
  std::size_t at = nextLine(text, header);
  std::size_t tableEnd = header.end;
  std::size_t rows = 0;
  while (at < text.size()) {
    const Span line = lineAt(text, at);
    std::vector<Span> row = cellsOf(text, line);
    // A bracketed note after the last column gives the other side: "(L 52.0 cm)".
    std::optional<Span> note;
    if (row.size() == columns + 2 && row.back().end > row.back().start &&
        text[row.back().start] == '(' && text[row.back().end - 1] == ')') {
      note = Span{row.back().start + 1, row.back().end - 1};
      row.pop_back();
    }
    if (row.size() != columns + 1) break;
    ++rows;
    tableEnd = line.end;
    at = nextLine(text, line);
    const std::string_view label = textOf(text, row[0]);
    if (const auto named = regionPattern().search(label)) {
      region = canonicalRegion(named->group(0));
      regionAsked = true;
    }
    if (!regionAsked) {
      region = noteRegion.before(header.start);
      regionAsked = true;
    }
    if (sides > 0) {
      // A label with a side of its own is not read across the side columns.
      static const Pattern kSide(R"(\b(?:right|left|rt|lt|[RL])\b)", Pattern::kCaseless);
      if (kSide.test(label)) continue;
      for (std::size_t i = 0; i < roles.size(); ++i) {
        readRow(text, out, topic, label, row[1 + i], roles[i].role == Column::Right ? "R" : "L",
                region);
      }
    } else {
      readRow(text, out, topic, label, row[1 + *today], std::nullopt, region);
      static const Pattern kSideNote("^\\s*(" + std::string(kSideWords) + ")\\s+(\\d[^()]*?)\\s*$",
                                     Pattern::kCaseless);
      if (const auto other = note ? kSideNote.search(textOf(text, *note)) : std::nullopt) {
        const auto noteSide = canonicalSide(other->group(1));
        static const Pattern kOwnSide(R"(\b(?:right|left|rt|lt|[RL])\b)", Pattern::kCaseless);
        if (noteSide && noteSide != "B") {
          // The label's own side is the note's other side.
          std::string otherLabel(label);
          if (const auto own = kOwnSide.search(label)) {
            otherLabel =
                std::string(label.substr(0, own->start())) + std::string(label.substr(own->end()));
          }
          const Span value{note->start + other->groupStart(2), note->start + other->groupEnd(2)};
          readRow(text, out, topic, otherLabel, value, noteSide, region);
        }
      }
    }
  }
  if (rows == 0) return header.start;
  out.closed.push_back({header.start, tableEnd});
  return at;
}

// A header cell that names a measure ("BP", "Pulse", "Wt (lb)", "NPRS", "Knee flex AROM").
bool namesMeasure(std::string_view cell) {
  if (cell.empty() || cell.size() > 32) return false;
  static const Pattern kMeasure(
      R"(^(?:bp|b\/p|blood pressure|pulse|p|hr|heart rate|resp|rr|r|resp(?:iratory)? rate|respirations?|temp|temperature|t|wt|weight|spo2|sp02|o2 sat(?:uration)?|sats?|pulse ox|pain|nprs|nrs|vas|odi|ndi|oswestry)(?:\s*\([^)]*\))?$)",
      Pattern::kCaseless);
  return kMeasure.test(cell) || motionPattern().test(cell);
}

// The unit a header cell gives its column ("Wt (kg)", "Temp (°C)").
std::string_view unitOfColumn(std::string_view cell) {
  static const Pattern kUnit(R"(\(\s*(lbs?|kg|°\s*[cf]|[cf]|%|bpm|mm\s*hg)\s*\)\s*$)",
                             Pattern::kCaseless);
  const auto m = kUnit.search(cell);
  if (!m) return {};
  return m->group(1);
}

// A table whose header names measures, with a row of values under it for each visit ("BP  Pulse
// Wt" over "126/80  70  214 lb"; "Date | NPRS | AROM" over dated rows). Today's row is the only
// row, or the latest of the dated rows.
std::size_t recordTable(std::string_view text, Span header, RowLayouts& out) {
  const std::vector<Span> cells = cellsOf(text, header);
  if (cells.size() < 2) return header.start;
  static const Pattern kDateColumn(R"(^(?:date|dos|visit|session|day|wk|week|#)$)",
                                   Pattern::kCaseless);
  const bool dated = kDateColumn.test(textOf(text, cells[0]));
  const std::size_t first = dated ? 1 : 0;
  if (cells.size() - first < 2) return header.start;
  for (std::size_t i = first; i < cells.size(); ++i) {
    if (!namesMeasure(textOf(text, cells[i]))) return header.start;
  }
  std::vector<std::vector<Span>> rows;
  std::size_t at = nextLine(text, header);
  std::size_t tableEnd = header.end;
  while (at < text.size()) {
    const Span line = lineAt(text, at);
    std::vector<Span> row = cellsOf(text, line);
    if (row.size() != cells.size() || !hasDigit(textOf(text, line))) break;
    tableEnd = line.end;
    at = nextLine(text, line);
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return header.start;
  std::optional<std::size_t> today;
  if (!dated) {
    if (rows.size() != 1) return header.start;
    today = 0;
  } else {
    int scale = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string name = columnName(textOf(text, rows[r][0]));
      ColumnRole role = columnRole(name);
      if (role.role == Column::Today) {
        today = r;
        break;
      }
      if (role.role != Column::Dated || (scale != 0 && role.scale != scale)) return header.start;
      scale = role.scale;
      if (!today) {
        today = r;
        continue;
      }
      const ColumnRole best = columnRole(columnName(textOf(text, rows[*today][0])));
      if (role.order > best.order) today = r;
      if (role.order == best.order) return header.start;
    }
  }
  const Topic topic = topicOf(text, "", header.start);
  for (std::size_t i = first; i < cells.size(); ++i) {
    const std::string_view name = textOf(text, cells[i]);
    const Span cell = rows[*today][i];
    const std::string_view value = textOf(text, cell);
    if (!hasDigit(value)) continue;
    if (motionPattern().test(name)) {
      readRow(text, out, Topic{true, topic.strength}, name, cell, std::nullopt, std::nullopt);
      continue;
    }
    // A one-letter label ("P", "T", "R") names a vital sign in a row of vital signs only.
    std::string words = name.size() == 1 ? "Vitals: " : "";
    words += std::string(name.substr(0, name.find('(')));
    while (!words.empty() && words.back() == ' ') words.pop_back();
    const std::string_view unit = unitOfColumn(name);
    static const Pattern kHasUnit(R"([a-z%°º])", Pattern::kCaseless);
    addValue(out, words, value, cell,
             unit.empty() || kHasUnit.test(value) ? "" : " " + std::string(unit));
  }
  out.closed.push_back({header.start, tableEnd});
  return at;
}

// The first two spaces in a row at or after `from`, or npos: eight bytes at a time, since spaces
// are common and two in a row rare in running text.
std::size_t doubleSpaceFrom(std::string_view text, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 7) {
    std::uint64_t chunk;
    std::memcpy(&chunk, text.data() + i, 8);
    const std::uint64_t v = chunk ^ (kOnes * ' ');
    // The high bit of each byte that may be a space (a byte after a space may show too).
    const std::uint64_t spaces = (v - kOnes) & ~v & kHigh;
    if ((spaces & (spaces >> 8)) == 0) continue;
    for (std::size_t j = i; j + 1 < i + 8; ++j) {
      if (text[j] == ' ' && text[j + 1] == ' ') return j;
    }
  }
  for (; i + 1 < text.size(); ++i) {
    if (text[i] == ' ' && text[i + 1] == ' ') return i;
  }
  return std::string_view::npos;
}

// The next place at or after `from` where `needle` stands, or npos. Kept for each needle, so
// that a scan of the whole text looks at each byte a fixed number of times.
class NextMark {
 public:
  NextMark(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

  std::size_t at(std::size_t from) {
    if (found_ != std::string_view::npos && found_ >= from && searchedFrom_ <= from) return found_;
    if (found_ == std::string_view::npos && searchedFrom_ <= from && searched_) return found_;
    searched_ = true;
    searchedFrom_ = from;
    found_ = std::string_view::npos;
    if (from >= text_.size()) return found_;
    found_ = needle_.size() == 1 ? text_.find(needle_[0], from) : doubleSpaceFrom(text_, from);
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view needle_;
  bool searched_ = false;
  std::size_t searchedFrom_ = 0;
  std::size_t found_ = std::string_view::npos;
};

// A line may be a row of a table: it holds "|", a tab, or two spaces after its first word.
bool mayBeRow(std::string_view line) {
  if (line.find_first_of("|\t") != std::string_view::npos) return true;
  const std::size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && line.find("  ", first) != std::string_view::npos;
}

void tables(std::string_view text, RowLayouts& out) {
  OnlyRegion noteRegion(text);
  // Only the lines that hold a "|", a tab or two spaces are looked at.
  NextMark bar(text, "|");
  NextMark tab(text, "\t");
  NextMark spaces(text, "  ");
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t hit = std::min({bar.at(at), tab.at(at), spaces.at(at)});
    if (hit == std::string_view::npos) break;
    std::size_t lineStart = hit;
    while (lineStart > at && text[lineStart - 1] != '\n') --lineStart;
    const Span line = lineAt(text, lineStart);
    if (mayBeRow(textOf(text, line))) {
      std::size_t next = columnTable(text, line, out, noteRegion);
      if (next == line.start) next = recordTable(text, line, out);
      if (next != line.start) {
        at = next;
        continue;
      }
    }
    at = nextLine(text, line);
  }
}

// True when `offset` lies inside a table (the tables are listed in text order).
bool insideClosed(const RowLayouts& out, std::size_t offset) {
  auto after = std::upper_bound(out.closed.begin(), out.closed.end(), offset,
                                [](std::size_t o, const TextSpan& s) { return o < s.start; });
  return after != out.closed.begin() && offset < std::prev(after)->end;
}

// The end of the clause that begins at `from`: a ";", a line break, or a "." other than a
// decimal point; at most `limit` code points on.
std::size_t clauseEnd(std::string_view text, std::size_t from, std::size_t limit) {
  const std::size_t last = from + firstCodePoints(text.substr(from), limit).size();
  for (std::size_t i = from; i < last; ++i) {
    const char c = text[i];
    if (c == ';' || c == '\n') return i;
    if (c == '.' &&
        !(i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1])) && i + 1 < text.size() &&
          std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      return i;
    }
  }
  return last;
}

// The motion of a list item in charting shorthand, with the side some of them carry ("RLF" is
// right lateral flexion).
struct ItemMotion {
  std::string motion;
  std::optional<std::string> side;
};

std::optional<ItemMotion> itemMotion(std::string_view word) {
  const std::string w = asciiLower(word);
  if (w == "f" || w == "ff" || w == "fwd flex" || w == "forward flexion") {
    return ItemMotion{"flexion", std::nullopt};
  }
  if (w == "e") return ItemMotion{"extension", std::nullopt};
  if (w == "lf" || w == "lat flex" || w == "lat flexion") return ItemMotion{"lateral flexion", {}};
  if (w == "rlf" || w == "rsb" || w == "rlb") return ItemMotion{"lateral flexion", "R"};
  if (w == "llf" || w == "lsb" || w == "llb") return ItemMotion{"lateral flexion", "L"};
  if (w == "rr" || w == "rrot") return ItemMotion{"rotation", "R"};
  if (w == "lr" || w == "lrot") return ItemMotion{"rotation", "L"};
  if (auto motion = canonicalMotion(w)) return ItemMotion{*motion, std::nullopt};
  return std::nullopt;
}

// The line at `offset` stands in a block of lines (no blank line between) under a heading of
// range of motion: "ROM (deg):", "AROM:", "Range of motion".
bool underRangeOfMotionHeading(std::string_view text, std::size_t offset) {
  static const Pattern kHeading(
      R"(^\s*(?:[a-z/]+\s+)?(?:(?:a|p|aa)?rom|range of motion|goniometry)\b[^\d:]{0,20}:?\s*$)",
      Pattern::kCaseless);
  std::size_t end = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  for (int lines = 0; lines < 8 && end != std::string_view::npos && end > 0; ++lines) {
    const std::size_t nl = text.rfind('\n', end - 1);
    const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    const std::string_view line = text.substr(start, end - start);
    if (trimSpace(line).empty()) return false;
    if (kHeading.test(line)) return true;
    if (nl == std::string_view::npos) return false;
    end = nl;
  }
  return false;
}

// A label's brackets name a pair of sides or visits: "(R / L)", "(IE/current)".
bool namesAPair(std::string_view label) {
  static const Pattern kPair(R"(\(\s*[a-z][a-z-]{0,11}\s*\/\s*[a-z][a-z-]{0,11}\s*\))",
                             Pattern::kCaseless);
  return label.find('/') != std::string_view::npos && kPair.test(label);
}

// A side said after a range-of-motion label's test word, bare or in brackets: "Shoulder AROM R:",
// "Wrist AROM (R):". Two groups, the bracketed side first.
constexpr std::string_view kSideAfterLabel =
    R"((?:\s*\(\s*(left|right|lt|rt|l|r)\s*\)|\s+(left|right|lt|rt|l|r)\b)?)";

// The side of a range-of-motion label from its groups (`before` the region, after the test word
// in brackets or bare); none when it names none, or two that differ.
std::optional<std::string> labelSide(const Match& label, std::size_t before, std::size_t bracketed,
                                     std::size_t bare) {
  std::optional<std::string> side;
  for (const std::size_t g : {before, bracketed, bare}) {
    if (!label.has(g)) continue;
    const auto said = canonicalSide(label.group(g));
    if (side && said != side) return std::nullopt;
    side = said;
  }
  return side;
}

// The side a list's first item gives the whole list by naming it with the list's joint: in "Hip
// AROM: R hip flexion 115°, IR 30°, ER 40°" the rotations are the right hip's too.
std::optional<std::string> sideOfFirstItem(std::string_view item, const std::string& region) {
  static const Pattern kSideAndJoint(
      "^\\s*\\(?(left|right|lt|rt|l|r)\\)?\\s+(" + std::string(kRegionWords) + ")\\b",
      Pattern::kCaseless);
  const auto m = kSideAndJoint.search(item);
  if (!m || canonicalRegion(m->group(2)) != region) return std::nullopt;
  return canonicalSide(m->group(1));
}

// An item that opens with a side or a joint of its own: the side said for the list before it
// ends there ("Shoulder AROM R: flexion 150°, L shoulder WNL, ER 70°").
bool namesSideOrRegion(std::string_view item) {
  static const Pattern kOwn(
      "^\\s*\\(?\\b(?:" + std::string(kSideWords) + "|" + std::string(kRegionWords) + ")\\b",
      Pattern::kCaseless);
  return kOwn.test(item);
}

// Items of a motion list run together without a separator: the number ending at `numberEnd`
// (within the item from `itemStart`) has a motion word after it that has a number of its own, and
// is no position the motion before it was measured in ("IR at 90 abd 52", "ER @90 118").
bool motionRunsOn(std::string_view text, std::size_t itemStart, std::size_t numberEnd,
                  std::size_t end) {
  static const Pattern kNext(
      R"(^[ \t]+(?:(?:l|r|lt|rt|left|right)[ \t]+)?([a-z]+(?:[ \t]+(?:rot|flex|flexion|rotation))?)[ \t]+-?\d)",
      Pattern::kCaseless);
  static const Pattern kPosition(R"((?:\b(?:at|in)\s+|@\s*)\d{1,3}$)", Pattern::kCaseless);
  if (numberEnd >= end || (text[numberEnd] != ' ' && text[numberEnd] != '\t')) return false;
  const auto next = kNext.search(text.substr(numberEnd, end - numberEnd));
  if (!next || !itemMotion(next->group(1))) return false;
  return !kPosition.test(text.substr(itemStart, numberEnd - itemStart));
}

// A list of motions after a range-of-motion label: "C-ROM (°): F 45 / E 50 / R rot 65 / L LF
// 40", "C-spine AROM: Flex 40°, Ext 35° (p!), R LF 30°". Each item is one motion with its value.
void motionLists(std::string_view text, RowLayouts& out) {
  static const Pattern kLabel(
      "\\b(?:(" + std::string(kSideWords) + ")\\s+)?(?:(" + std::string(kRegionWords) +
          ")(?:\\s+spine)?\\s+|\\b([CTL])(?:-|\\/"
          "S\\s+)?)(?:a|p|aa)?rom\\b" +
          std::string(kSideAfterLabel) + "(?:\\s*\\([^)\\n]{0,16}\\))?\\s*:",
      Pattern::kCaseless);
  static const Pattern kItem(
      "^\\s*(?:(" + std::string(kSideWords) +
          ")\\s+)?(internal rotation|external rotation|int rot|ext rot|dorsiflexion|plantar "
          "?flexion|forward flexion|fwd flex|ff|"
          "df|pf|lateral flexion|lat flex(?:ion)?|side bend(?:ing)?|rotation|flexion|extension|"
          "abduction|adduction|flex|ext|rot|abd|add|rlf|llf|rsb|lsb|rlb|llb|lf|sb|lb|rrot|lrot|rr|"
          "lr|ir|er|f|e)\\b(?:\\s*@\\s*\\d{1,3}\\s*°?(?:\\s*(?:abd\\w*|flex\\w*))?|\\s+(?:at|in)"
          "\\s+\\d{1,3}\\s*°?"
          "\\s*(?:of\\s+)?(?:abd\\w*|flex\\w*))?\\s*(?:(" +
          std::string(kSideWords) +
          ")\\s+)?[:=]?\\s*(-?\\d{1,3})\\s*(°|º|deg(?:rees)?\\b)?\\s*(?:\\([^)]{0,16}\\))?\\s*$",
      Pattern::kCaseless);
  static const Pattern kOtherSideItem(
      "^\\s*(" + std::string(kSideWords) +
          ")\\s*[:=]?\\s*(-?\\d{1,3})\\s*(°|º|deg(?:rees)?\\b)?\\s*(?:\\([^)]{0,16}\\))?\\s*$",
      Pattern::kCaseless);
  // A joint and one motion as a label, under a range-of-motion heading: "Ankle DF (knee ext):".
  static const Pattern kMotionLabel(
      "\\b(?:(" + std::string(kSideWords) + ")\\s+)?(" + std::string(kRegionWords) + ")\\s+(" +
          std::string(kMotionWords) + ")\\b(?:\\s*\\([^)\\n]{0,20}\\))?\\s*:",
      Pattern::kCaseless);
  std::vector<TextSpan> unclear;  // items whose side is not clear, closed to other readings
  // A label ends at a colon with "rom" in the few words before it.
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    std::string_view window = codePointsBefore(text, colon, 40);
    if (const std::size_t nl = window.rfind('\n'); nl != std::string_view::npos) {
      window.remove_prefix(nl + 1);
    }
    bool rom = false;
    for (std::size_t i = 0; i + 2 < window.size() && !rom; ++i) {
      rom = (window[i] | 0x20) == 'r' && (window[i + 1] | 0x20) == 'o' &&
            (window[i + 2] | 0x20) == 'm';
    }
    const std::size_t windowStart = colon - window.size();
    const std::string_view labelled = text.substr(windowStart, window.size() + 1);
    std::optional<Match> found;
    std::optional<ItemMotion> labelMotion;  // a label naming one motion: "Ankle DF (knee ext):"
    if (rom) {
      found = kLabel.search(labelled);
    } else if (!hasDigit(window)) {
      found = kMotionLabel.search(labelled);
      if (found) {
        labelMotion = itemMotion(found->group(3));
        if (!labelMotion || !underRangeOfMotionHeading(text, windowStart)) continue;
      }
    }
    if (!found || windowStart + found->end() != colon + 1) continue;
    const Match& label = *found;
    // A label naming a pair ("Knee ROM (R / L):", "(IE/current)") has its values read in pairs.
    if (namesAPair(label.group(0))) continue;
    const std::size_t labelStart = windowStart + label.start();
    const std::size_t labelEnd = colon + 1;
    if (insideClosed(out, labelStart)) continue;
    const std::optional<std::string> region =
        label.has(2) ? canonicalRegion(label.group(2))
                     : (labelMotion ? std::nullopt : canonicalRegion(label.group(3)));
    if (!region) continue;
    // The side said once for the whole list, carried to its items until one says another.
    std::optional<std::string> carried = labelSide(label, 1, 4, 5);
    bool listSide = false;  // a side was said for the list
    const std::size_t end = clauseEnd(text, labelEnd, 240);
    // Items are separated by ",", "|" or by a "/" that stands between spaces or after a unit.
    struct Previous {
      std::string motion;
      std::optional<std::string> side;
    };
    std::optional<Previous> previous;  // the item before, when it was read
    std::size_t from = labelEnd;
    while (from < end) {
      std::size_t stop = from;
      std::size_t nextFrom = 0;  // where the next item begins
      while (stop < end && text[stop] != ',' && text[stop] != '|') {
        if (text[stop] == '/' &&
            !(stop > 0 && std::isdigit(static_cast<unsigned char>(text[stop - 1])) &&
              stop + 1 < end && std::isdigit(static_cast<unsigned char>(text[stop + 1])))) {
          break;
        }
        // A degree sign before the next motion or a dash ends its item: "flex 70° ext 20°",
        // "RLB 25° - ext painful".
        if (text.compare(stop, 2, "°") == 0 && stop + 3 < end && text[stop + 2] == ' ' &&
            (std::isalpha(static_cast<unsigned char>(text[stop + 3])) || text[stop + 3] == '-')) {
          nextFrom = stop + 2;
          stop += 2;
          break;
        }
        // So does a number before the next motion, in items run together: "FF 160 ABD 150 ER
        // 80".
        if (std::isdigit(static_cast<unsigned char>(text[stop])) &&
            motionRunsOn(text, from, stop + 1, end)) {
          nextFrom = stop + 1;
          ++stop;
          break;
        }
        ++stop;
      }
      if (nextFrom == 0) nextFrom = stop + 1;
      const std::string_view item = text.substr(from, stop - from);
      const auto m = kItem.search(item);
      const auto motion = m ? itemMotion(m->group(2)) : std::nullopt;
      if (from == labelEnd && !carried) carried = sideOfFirstItem(item, *region);
      listSide = listSide || carried;
      if (m && motion) {
        std::optional<std::string> side = motion->side;
        if (!side) side = m->has(1) ? canonicalSide(m->group(1)) : std::nullopt;
        if (!side) side = m->has(3) ? canonicalSide(m->group(3)) : std::nullopt;
        // A side said before the first item's motion is the list's: "Shoulder AROM: R flex 150,
        // abd 140".
        if (from == labelEnd && !carried && m->has(1)) carried = side;
        listSide = listSide || carried;
        if (side && side != carried) carried.reset();
        const bool sided = !(*region == "cervical" || *region == "thoracic" || *region == "lumbar");
        if (!side && sided) side = carried;
        // The item's words are its raw text; the first item's begin at the label, as the
        // label and the first motion read as one ("Lumbar ROM: flex 60").
        const std::size_t itemStart = from == labelEnd ? labelStart : from + m->start();
        const std::size_t valueEnd = from + (m->has(5) ? m->groupEnd(5) : m->groupEnd(4));
        // After the list has spoken of one side and then of another, an item that names none
        // could be either's: it is read as neither.
        if (!side && sided && listSide && !carried) {
          unclear.push_back({itemStart, valueEnd});
          previous.reset();
          from = nextFrom;
          continue;
        }
        addValue(out, (side ? *side + " " : "") + *region + " " + motion->motion, m->group(4),
                 {itemStart, valueEnd}, "°");
        previous = Previous{motion->motion, side};
      } else if (const auto each = labelMotion ? kOtherSideItem.search(item) : std::nullopt) {
        // One side's value of the label's motion: "R 0", "L 10".
        if (const auto side = canonicalSide(each->group(1)); side && side != "B") {
          const std::size_t valueEnd =
              from + (each->has(3) ? each->groupEnd(3) : each->groupEnd(2));
          addValue(out, *side + " " + *region + " " + labelMotion->motion, each->group(2),
                   {from + each->start(), valueEnd}, "°");
        }
      } else if (const auto other = kOtherSideItem.search(item);
                 other && previous && previous->side) {
        // The other side of the motion before: "rotation R 75 / L 78".
        const auto side = canonicalSide(other->group(1));
        if (side != carried) carried.reset();
        if (side && side != previous->side && side != "B") {
          const std::size_t valueEnd =
              from + (other->has(3) ? other->groupEnd(3) : other->groupEnd(2));
          addValue(out, *side + " " + *region + " " + previous->motion, other->group(2),
                   {from + other->start(), valueEnd}, "°");
        }
        previous.reset();
      } else {
        previous.reset();
        if (from != labelEnd && namesSideOrRegion(item)) carried.reset();
      }
      from = nextFrom;
    }
  }
  if (unclear.empty()) return;
  out.closed.insert(out.closed.end(), unclear.begin(), unclear.end());
  std::sort(out.closed.begin(), out.closed.end(),
            [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
}

// The arcs said after a hinge joint in its sentence, from its extension to its flexion:
// "Elbow AROM R: 0-140°; L: 0-145°", "R knee PROM 5-120". An arc that starts short of zero lacks
// that much extension.
void readJoint(std::string_view text, RowLayouts& out, std::size_t jointStart, std::size_t jointEnd,
               std::string_view jointName) {
  static const Pattern kCue(R"(^[^\d]*?\b(?:(?:a|p|aa)?rom|range(?:\s+of\s+motion)?)\b)",
                            Pattern::kCaseless);
  static const Pattern kArc(
      "(?:\\b(" + std::string(kSideWords) +
          ")\\s*:?\\s*)?(?<![\\d/.\\-])(\\d{1,2})\\s*(?:-|–|to)\\s*(\\d{2,3})(?![\\d/.%])\\s*(°|º|"
          "deg(?:rees)?\\b)?(?!\\s*(?:\\/"
          "|x\\b|reps?\\b|sets?\\b|times\\b|min|sec|lbs?\\b|kg\\b|cm\\b))",
      Pattern::kCaseless);
  static const Pattern kSideBefore("(?:^|\\s)(" + std::string(kSideWords) + ")\\s*$",
                                   Pattern::kCaseless);
  if (insideClosed(out, jointStart)) return;
  // Most joints named have no arc after them: look for a digit, a joining mark and a digit in
  // the bytes of the line ahead before reading any further.
  {
    const std::size_t limit = std::min(text.size(), jointEnd + 160);
    bool arc = false;
    for (std::size_t i = jointEnd; i < limit && text[i] != '\n' && !arc; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
      std::size_t j = i + 1;
      while (j < limit && text[j] == ' ') ++j;
      if (j < limit &&
          (text[j] == '-' || static_cast<unsigned char>(text[j]) == 0xE2 ||
           ((text[j] | 0x20) == 't' && j + 1 < limit && (text[j + 1] | 0x20) == 'o'))) {
        arc = true;
      }
    }
    if (!arc) return;
  }
  // The joint's own words up to the end of its sentence or line (";" goes on to the other side).
  const std::string_view rest = firstCodePoints(text.substr(jointEnd), 120);
  std::size_t stop = 0;
  while (stop < rest.size()) {
    const char c = rest[stop];
    if (c == '\n') break;
    if (c == '.' &&
        !(stop + 1 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[stop + 1])))) {
      break;
    }
    ++stop;
  }
  const std::string_view after = rest.substr(0, stop);
  if (!hasDigit(after) || !kCue.test(after)) return;
  const std::string region = asciiLower(jointName);
  std::optional<std::string> jointSide;
  if (const auto s = kSideBefore.search(codePointsBefore(text, jointStart, 12))) {
    jointSide = canonicalSide(s->group(1));
  }
  std::size_t from = 0;
  for (const Match& arc : kArc.findAll(after)) {
    // A motion or another joint named before the arc: the numbers are that one's.
    const std::string_view between = after.substr(from, arc.start() - from);
    if (motionPattern().test(between) || regionPattern().test(between)) break;
    from = arc.end();
    const double start = std::stod(std::string(arc.group(2)));
    const double reach = std::stod(std::string(arc.group(3)));
    if (start > 30 || reach < 60 || reach > 160) continue;
    std::optional<std::string> side =
        arc.has(1) ? canonicalSide(arc.group(1)) : std::optional<std::string>(jointSide);
    const std::string lead = side ? *side + " " + region : region;
    const std::string extension = start == 0 ? "0" : "-" + std::string(arc.group(2));
    addValue(out, lead + " extension", extension,
             {jointEnd + arc.groupStart(2), jointEnd + arc.groupEnd(2)}, "°");
    addValue(
        out, lead + " flexion", arc.group(3),
        {jointEnd + arc.groupStart(3), jointEnd + (arc.has(4) ? arc.groupEnd(4) : arc.groupEnd(3))},
        "°");
  }
}

void hingeArcs(std::string_view text, RowLayouts& out) {
  auto isWord = [&](std::size_t i) {
    return std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_';
  };
  // Every knee and elbow named, found by a letter rare in running text: "k", "b".
  std::vector<std::pair<std::size_t, std::size_t>> joints;  // start, end of the name
  for (const char letter : {'k', 'K', 'b', 'B'}) {
    for (std::size_t at = text.find(letter); at != std::string_view::npos;
         at = text.find(letter, at + 1)) {
      const bool knee = (letter | 0x20) == 'k';
      const std::size_t start = knee ? at : (at >= 2 ? at - 2 : std::string_view::npos);
      if (start == std::string_view::npos) continue;
      const std::string_view name = knee ? "knee" : "elbow";
      if (start + name.size() > text.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        same = (text[start + i] | 0x20) == name[i];
      }
      if (!same) continue;
      std::size_t end = start + name.size();
      if (end < text.size() && (text[end] | 0x20) == 's') ++end;
      if ((start > 0 && isWord(start - 1)) || (end < text.size() && isWord(end))) continue;
      joints.emplace_back(start, end);
    }
  }
  std::sort(joints.begin(), joints.end());
  for (const auto& [start, end] : joints) {
    std::string_view name = text.substr(start, end - start);
    if ((name.back() | 0x20) == 's') name.remove_suffix(1);
    readJoint(text, out, start, end, name);
  }
}

// The roles of a pair said in a label: "(L / R)", "IE / Current". Each is a side or a visit;
// a pair of visits has one of today.
struct PairRoles {
  ColumnRole role[2];
  bool sides = false;
  std::optional<std::string> motion[2];  // a pair of motions: "flex/ext"
};

std::optional<PairRoles> pairRoles(std::string_view first, std::string_view second) {
  PairRoles p{{columnRole(first), columnRole(second)}};
  // Two motions of one joint: "Lumbar flex/ext: 55/20 deg".
  if (const auto one = itemMotion(first), two = itemMotion(second);
      one && two && !one->side && !two->side && one->motion != two->motion) {
    p.motion[0] = one->motion;
    p.motion[1] = two->motion;
    return p;
  }
  const auto isSide = [](const ColumnRole& r) {
    return r.role == Column::Right || r.role == Column::Left;
  };
  if (isSide(p.role[0]) && isSide(p.role[1])) {
    if (p.role[0].role == p.role[1].role) return std::nullopt;
    p.sides = true;
    return p;
  }
  const int todays = (p.role[0].role == Column::Today) + (p.role[1].role == Column::Today);
  const int earlier = (p.role[0].role == Column::Earlier) + (p.role[1].role == Column::Earlier);
  if (todays != 1 || earlier != 1) return std::nullopt;
  return p;
}

// The items of a pair label's own line, cut at "," and ";" (never at a comma inside a number):
// "flexion 150/160, abduction 140/170".
std::vector<Span> itemsOfOwnLine(std::string_view text, Span line) {
  std::vector<Span> items;
  std::size_t from = line.start;
  for (std::size_t i = line.start; i <= line.end; ++i) {
    const bool cut = i == line.end || text[i] == ';' ||
                     (text[i] == ',' && !(i > line.start && i + 1 < line.end &&
                                          std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                                          std::isdigit(static_cast<unsigned char>(text[i + 1]))));
    if (!cut) continue;
    items.push_back({from, i});
    from = i + 1;
  }
  return items;
}

// Values written as pairs under a label that names the pair: "AROM (L / R):" over "Wrist ext
// 48 / 70", or on its own line, "Knee flexion (IE / current): 95 / 120". A pair of sides gives
// both; a pair of visits gives today's, and the row is closed.
void pairedRows(std::string_view text, RowLayouts& out) {
  static const Pattern kPairLabel(
      R"(([^\n:]*?)\(?\s*\b([a-z][a-z\/-]{0,11})\s*\/\s*([a-z][a-z\/-]{0,11})\b\s*\)?\s*:$)",
      Pattern::kCaseless);
  static const Pattern kRow(
      R"(^[ \t]*(?:[-*•][ \t]*)?([a-z][^:\d\n\/()]*?)[ \t]*:?[ \t]+(-?\d[^\n]*?)[ \t]*$)",
      Pattern::kCaseless);
  static const Pattern kRomWords(R"(\b(?:a|p|aa)?rom\b|\brange\b|\bdeg(?:rees)?\b|°)",
                                 Pattern::kCaseless);
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    std::string_view window = codePointsBefore(text, colon, 48);
    if (const std::size_t nl = window.rfind('\n'); nl != std::string_view::npos) {
      window.remove_prefix(nl + 1);
    }
    if (window.find('/') == std::string_view::npos) continue;
    const std::size_t windowStart = colon - window.size();
    if (insideClosed(out, windowStart)) continue;
    const auto label = kPairLabel.search(text.substr(windowStart, window.size() + 1));
    if (!label) continue;
    const auto roles = pairRoles(label->group(2), label->group(3));
    if (!roles) continue;
    const std::string labelText(trimSpace(label->group(1)));
    const bool rangeOfMotion = kRomWords.test(label->group(0));
    // The rows: the rest of the label's line, or the lines below it up to a blank line.
    // The rest of the label's line, read no further than a row's length.
    const std::string_view ahead = firstCodePoints(text.substr(colon + 1), 200);
    const Span own{colon + 1, colon + 1 + std::min(ahead.find('\n'), ahead.size())};
    std::vector<std::pair<Span, bool>> rows;  // a row, and whether it is the label's own line
    if (hasDigit(textOf(text, own))) {
      for (const Span& item : itemsOfOwnLine(text, own)) rows.push_back({item, true});
    } else if (own.end < text.size() && text[own.end] != '\n') {
      continue;  // a heading is short: this is no heading line
    } else {
      for (std::size_t at = nextLine(text, own); at < text.size() && rows.size() < 40;) {
        const Span line = lineAt(text, at);
        if (trimSpace(textOf(text, line)).empty()) break;
        rows.push_back({line, false});
        at = nextLine(text, line);
      }
    }
    for (const auto& [row, ownLine] : rows) {
      std::string rowLabel = labelText;
      std::size_t valueStart = row.start;
      std::string_view value = textOf(text, row);
      if (!ownLine) {
        const auto m = kRow.search(value);
        if (!m) break;
        rowLabel = std::string(m->group(1));
        valueStart = row.start + m->groupStart(2);
        value = m->group(2);
      } else {
        const Span trimmedRow = trimmed(text, row);
        valueStart = trimmedRow.start;
        value = textOf(text, trimmedRow);
        // An item of the label's own line may name its motion before its pair: "Hip ROM R/L:
        // flexion 110/120".
        if (const auto m = kRow.search(value)) {
          // Only a motion's pair: "pain 3/10" on the same line is a score out of ten.
          if (!motionPattern().test(m->group(1))) continue;
          rowLabel = labelText + " " + std::string(m->group(1));
          valueStart = trimmedRow.start + m->groupStart(2);
          value = m->group(2);
        }
      }
      // A note in brackets after the pair says how it was taken: "ER 30/80 (painful)"; a unit
      // after it is both values' ("55/20 deg").
      static const Pattern kNoteAfter(R"(\s*\([^()\n]{0,24}\)$)");
      static const Pattern kDegreesAfter(R"(\d\s*(deg(?:rees|s)?\.?)$)", Pattern::kCaseless);
      if (ownLine) {
        if (const auto note = kNoteAfter.search(value)) value = value.substr(0, note->start());
      }
      bool inDegrees = false;
      if (const auto unit = kDegreesAfter.search(value)) {
        value = trimSpace(value.substr(0, unit->groupStart(1)));
        inDegrees = true;
      }
      const auto two = twoValues(value);
      if (!two) {
        if (ownLine) break;
        continue;
      }
      const bool motion = motionPattern().test(rowLabel);
      // A pair of motions needs its joint named: a finger's joints ("MCP 0/82") are none of the
      // regions a range of motion is kept under.
      if (roles->motion[0] && !regionPattern().test(rowLabel) && !regionPattern().test(labelText)) {
        continue;
      }
      const std::string words = labelWords(rowLabel);
      for (int i = 0; i < 2; ++i) {
        std::string lead = words;
        if (roles->motion[i]) {
          lead = words + " " + *roles->motion[i];
        } else if (roles->sides) {
          lead = (roles->role[i].role == Column::Right ? "R " : "L ") + words;
        } else if (roles->role[i].role != Column::Today) {
          continue;
        }
        std::string unit = two->unit[i];
        if (unit.empty() && (inDegrees || (motion && rangeOfMotion) || roles->motion[i])) {
          unit = "°";
        }
        if (unit == "cm" || unit == "in") unit = " " + unit;
        addValue(out, lead, two->number[i],
                 {valueStart + two->at[i].start, valueStart + two->at[i].end}, unit);
      }
      if (!roles->sides && !roles->motion[0]) out.closed.push_back({row.start, row.end});
    }
  }
}

// Values of a vitals line written without their labels: "Vitals: 128/80, 70 bpm, 96% on RA".
// A pressure there is the blood pressure and a rate in beats per minute the heart rate.
void unlabelledVitals(std::string_view text, RowLayouts& out) {
  static const Pattern kLabel(R"(\b(?:vitals?|vital signs|vs|v\/s)\s*:$)", Pattern::kCaseless);
  static const Pattern kPressure(R"(^(\d{2,3}\s*\/\s*\d{2,3})(?:\s*mm\s*hg\b)?$)",
                                 Pattern::kCaseless);
  static const Pattern kRate(R"(^(\d{2,3})\s*bpm$)", Pattern::kCaseless);
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    const std::string_view window = codePointsBefore(text, colon, 12);
    if (!kLabel.test(text.substr(colon - window.size(), window.size() + 1))) continue;
    const std::size_t end = clauseEnd(text, colon + 1, 120);
    std::size_t from = colon + 1;
    while (from < end) {
      std::size_t stop = from;
      while (stop < end && text[stop] != ',') ++stop;
      const Span item = trimmed(text, {from, stop});
      const std::string_view said = textOf(text, item);
      if (const auto bp = kPressure.search(said)) {
        addValue(out, "BP", bp->group(1), item);
      } else if (const auto hr = kRate.search(said)) {
        addValue(out, "HR", said, item);
      }
      from = stop + 1;
    }
  }
}

}  // namespace

RowLayouts findRowLayouts(std::string_view text) {
  RowLayouts out;
  tables(text, out);
  pairedRows(text, out);
  std::sort(out.closed.begin(), out.closed.end(),
            [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  motionLists(text, out);
  hingeArcs(text, out);
  unlabelledVitals(text, out);
  std::stable_sort(out.values.begin(), out.values.end(),
                   [](const LaidOutValue& a, const LaidOutValue& b) { return a.start < b.start; });
  return out;
}

}  // namespace quillary
