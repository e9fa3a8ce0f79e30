#include "language/field_lines.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/text.h"

namespace quillary {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// A unit as a bracket writes it, and how it is written after the value.
struct UnitSpelling {
  std::string_view bracket;
  std::string_view afterValue;
};

constexpr std::array<UnitSpelling, 36> kUnits{{
    {"deg", "°"},      {"degs", "°"},
    {"degree", "°"},   {"degrees", "°"},
    {"°", "°"},        {"º", "°"},
    {"˚", "°"},        {"%", "%"},
    {"percent", "%"},  {"cm", " cm"},
    {"mm", " mm"},     {"in", " in"},
    {"inch", " in"},   {"inches", " in"},
    {"ft", " ft"},     {"feet", " ft"},
    {"m", " m"},       {"meters", " m"},
    {"metres", " m"},  {"lb", " lb"},
    {"lbs", " lb"},    {"kg", " kg"},
    {"mmhg", " mmHg"}, {"bpm", " bpm"},
    {"/min", " /min"}, {"breaths/min", " /min"},
    {"f", " °F"},      {"°f", " °F"},
    {"c", " °C"},      {"°c", " °C"},
    {"/10", "/10"},    {"0-10", "/10"},
    {"0–10", "/10"},   {"/5", "/5"},
    {"0-5", "/5"},     {"0–5", "/5"},
}};

// Words a bracket may hold that stay in the label: how the motion or the muscle was tested, and
// the side.
constexpr std::array<std::string_view, 17> kKeptWords{
    "arom", "prom", "aarom", "rom",   "active", "passive", "mmt",   "l",        "r",
    "lt",   "rt",   "left",  "right", "b",      "bil",     "bilat", "bilateral"};

bool isKeptWord(std::string_view word) {
  const std::string lower = asciiLower(word);
  return std::find(kKeptWords.begin(), kKeptWords.end(), lower) != kKeptWords.end();
}

// One bracket of a field's label, "(deg)" or "(AROM, deg)".
struct Bracket {
  std::size_t from = 0;  // the blanks before "(", in the line
  std::size_t to = 0;    // just past ")"
  std::string kept;      // the words that stay, each after a space
  std::string unit;      // written after the value; empty when the bracket names none
};

// The bracket opening at `open` when every part of it is a unit or a kept word.
std::optional<Bracket> bracketAt(std::string_view line, std::size_t open) {
  constexpr std::size_t kLongest = 32;
  // Looked for only as far as a bracket may reach, so a line of "(" costs no more than its length.
  const std::size_t reach = line.substr(open + 1, kLongest).find(')');
  if (reach == std::string_view::npos) return std::nullopt;
  const std::size_t close = open + 1 + reach;
  const std::string_view inside = line.substr(open + 1, close - open - 1);
  if (inside.find('(') != std::string_view::npos) return std::nullopt;
  Bracket b;
  b.from = open;
  while (b.from > 0 && isBlank(line[b.from - 1])) --b.from;
  b.to = close + 1;
  std::size_t at = 0;
  while (at <= inside.size()) {
    std::size_t comma = inside.find(',', at);
    if (comma == std::string_view::npos) comma = inside.size();
    const std::string_view part = trimSpace(inside.substr(at, comma - at));
    at = comma + 1;
    if (part.empty()) return std::nullopt;
    if (isKeptWord(part)) {
      b.kept += ' ';
      b.kept += part;
      continue;
    }
    const std::string lower = asciiLower(part);
    const auto unit = std::find_if(kUnits.begin(), kUnits.end(),
                                   [&](const UnitSpelling& u) { return u.bracket == lower; });
    // One unit to a field.
    if (unit == kUnits.end() || !b.unit.empty()) return std::nullopt;
    b.unit = std::string(unit->afterValue);
  }
  return b;
}

// A field of a line: its label, the brackets taken out of it and its value. Offsets are in the
// line.
struct Field {
  std::size_t labelStart = 0;
  std::vector<Bracket> brackets;
  std::string unit;
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
  bool writeUnit = false;
};

// Where the label before `open` begins: the start of the line or of its column (after a tab,
// two spaces, "|", ";" or another field's ":").
std::optional<std::size_t> labelStartBefore(std::string_view line, std::size_t open) {
  constexpr std::size_t kLongest = 64;
  // Room for a blank and a bullet before the longest label: a walk back further than that finds
  // a label too long in any case, and stopping there keeps a long line linear.
  constexpr std::size_t kWalkBack = kLongest + 4;
  std::size_t start = open;
  while (start > 0) {
    const char c = line[start - 1];
    if (c == '\t' || c == '|' || c == ';' || c == ':') break;
    if (c == ' ' && start >= 2 && line[start - 2] == ' ') break;
    if (open - start == kWalkBack) return std::nullopt;
    --start;
  }
  while (start < open && isBlank(line[start])) ++start;
  // A bullet before the label is no part of it.
  if (start < open && (line[start] == '-' || line[start] == '*') && start + 1 < open &&
      isBlank(line[start + 1])) {
    start += 2;
  }
  const std::string_view label = line.substr(start, open - start);
  if (label.empty() || label.size() > kLongest) return std::nullopt;
  if (!std::any_of(label.begin(), label.end(), isAsciiLetter)) return std::nullopt;
  return start;
}

// The field whose first bracket opens at `open`, if the line holds one there.
std::optional<Field> fieldAt(std::string_view line, std::size_t open) {
  Field f;
  const auto labelStart = labelStartBefore(line, open);
  if (!labelStart) return std::nullopt;
  f.labelStart = *labelStart;
  std::size_t at = open;
  // The brackets, and after them up to two sides or measures: "Shoulder ER (°) R:".
  int wordsAfter = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '(') {
      // A label has a bracket or two; a run of them is no field, and stopping keeps it linear.
      constexpr std::size_t kMostBrackets = 3;
      if (f.brackets.size() == kMostBrackets) return std::nullopt;
      auto b = bracketAt(line, at);
      if (!b || wordsAfter > 0) return std::nullopt;
      if (!b->unit.empty()) {
        if (!f.unit.empty()) return std::nullopt;
        f.unit = b->unit;
      }
      at = b->to;
      f.brackets.push_back(std::move(*b));
      continue;
    }
    std::size_t wordEnd = at;
    while (wordEnd < line.size() && isAsciiLetter(line[wordEnd])) ++wordEnd;
    if (wordEnd == at || wordsAfter == 2 || !isKeptWord(line.substr(at, wordEnd - at))) break;
    ++wordsAfter;
    at = wordEnd;
  }
  // A label that only names the side or the test ("C-rot (L): 65") is read as it stands.
  if (f.unit.empty()) return std::nullopt;
  if (at >= line.size() || (line[at] != ':' && line[at] != '=')) return std::nullopt;
  ++at;
  while (at < line.size() && isBlank(line[at])) ++at;
  // The value: "60", "-5", "35.5", "4+", "4/5", "4-/5".
  f.valueStart = at;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
  const std::size_t digits = at;
  while (at < line.size() && isAsciiDigit(line[at]) && at - digits < 4) ++at;
  if (at == digits) return std::nullopt;
  if (at + 1 < line.size() && line[at] == '.' && isAsciiDigit(line[at + 1])) {
    at += 2;
    while (at < line.size() && isAsciiDigit(line[at])) ++at;
  }
  if (at < line.size() && (line[at] == '+' || line[at] == '-') &&
      (at + 1 == line.size() || !isAsciiDigit(line[at + 1]))) {
    ++at;
  }
  bool overMaximum = false;
  if (at + 1 < line.size() && line[at] == '/' && isAsciiDigit(line[at + 1])) {
    overMaximum = true;
    at += 1;
    while (at < line.size() && isAsciiDigit(line[at])) ++at;
  }
  // A date, a time or a longer number is no value of the field.
  if (at < line.size() &&
      (isAsciiDigit(line[at]) || line[at] == '/' || line[at] == ':' ||
       (line[at] == '.' && at + 1 < line.size() && isAsciiDigit(line[at + 1])))) {
    return std::nullopt;
  }
  f.valueEnd = at;
  std::size_t next = at;
  while (next < line.size() && isBlank(line[next])) ++next;
  // A value that carries its own unit keeps it.
  const bool unitWritten = next < line.size() && (isAsciiLetter(line[next]) || line[next] == '%' ||
                                                  static_cast<unsigned char>(line[next]) >= 0x80);
  f.writeUnit = !f.unit.empty() && !unitWritten && !(overMaximum && f.unit[0] == '/');
  return f;
}

std::vector<Field> fieldsOf(std::string_view line) {
  std::vector<Field> fields;
  std::size_t at = 0;
  while ((at = line.find('(', at)) != std::string_view::npos) {
    auto f = fieldAt(line, at);
    if (!f) {
      ++at;
      continue;
    }
    // A field said on the line before this one ends where that one's value ends.
    if (!fields.empty() && f->labelStart < fields.back().valueEnd) {
      f->labelStart = fields.back().valueEnd;
      while (f->labelStart < at && isBlank(line[f->labelStart])) ++f->labelStart;
    }
    at = f->valueEnd;
    fields.push_back(std::move(*f));
  }
  return fields;
}

struct Line {
  std::size_t start = 0;  // in the text
  std::string_view text;  // without its line break
  std::vector<Field> fields;
};

// Appends the line to `block` with its fields rewritten.
void writeLine(FieldLines& block, const Line& line) {
  std::size_t copied = 0;
  for (const Field& f : line.fields) {
    for (const Bracket& b : f.brackets) {
      block.words += line.text.substr(copied, b.from - copied);
      block.words += b.kept;
      copied = b.to;
    }
    block.words += line.text.substr(copied, f.valueStart - copied);
    const std::size_t valueAt = block.words.size();
    block.words += line.text.substr(f.valueStart, f.valueEnd - f.valueStart);
    if (f.writeUnit) block.words += f.unit;
    copied = f.valueEnd;
    block.values.push_back({valueAt, block.words.size(), line.start + f.labelStart,
                            line.start + f.valueEnd, line.start + line.text.size()});
  }
  block.words += line.text.substr(copied);
  block.words += '\n';
}

}  // namespace

std::vector<FieldLines> findFieldLines(std::string_view text) {
  std::vector<FieldLines> blocks;
  if (text.find('(') == std::string_view::npos) return blocks;
  // The lines before the first field of a paragraph that are read with it: a heading naming the
  // region ("Cervical AROM") and the like.
  constexpr std::size_t kLinesBefore = 3;
  std::vector<Line> paragraph;
  auto closeParagraph = [&] {
    auto first = std::find_if(paragraph.begin(), paragraph.end(),
                              [](const Line& l) { return !l.fields.empty(); });
    if (first != paragraph.end()) {
      auto last = std::find_if(paragraph.rbegin(), paragraph.rend(),
                               [](const Line& l) { return !l.fields.empty(); });
      FieldLines block;
      auto from = first - paragraph.begin() > static_cast<std::ptrdiff_t>(kLinesBefore)
                      ? first - kLinesBefore
                      : paragraph.begin();
      for (auto it = from; it != last.base(); ++it) writeLine(block, *it);
      blocks.push_back(std::move(block));
    }
    paragraph.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trimSpace(line).empty()) {
      closeParagraph();
    } else {
      Line l{at, line, {}};
      if (line.find('(') != std::string_view::npos) l.fields = fieldsOf(line);
      paragraph.push_back(std::move(l));
    }
    at = end + 1;
  }
  closeParagraph();
  return blocks;
}

}  // namespace quillary
