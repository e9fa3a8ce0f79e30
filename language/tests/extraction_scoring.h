#pragma once
// Scores extractMeasurements against texts labelled with the values a clinician would count:
// precision and recall per class of language, with every miss and every wrong value listed.
//
//   auto texts = quillary::accuracy::readCorpusFolder("language/tests/extraction_corpus");
//   quillary::accuracy::Score score = quillary::accuracy::scoreCorpus(texts);
//   std::cout << quillary::accuracy::report(score);
//
// One labelled text per file:
//
//   mode: dictation            "dictation" is read as the composer reads it (cleaned up, then
//                              sentence by sentence); "note" is read whole, as an import is
//   ---
//   The text itself, any number of lines.
//   ---
//   pain.current = 6 | continuation      a value: key (alternatives joined by " or "), "=",
//   bp = 124/78                          the value (a grade such as 4+, a pressure 124/78, an
//   temp.celsius = 36.9 °C | celsius     optional unit after a space) and an optional class
//   none: goal | pain 2/10 within four weeks    a stretch of the text that holds no value
//   odi = 42 | either                    a value that may be read or not (an earlier visit's)
//
// A found value that matches no label is wrong. It is charged to the class of the "none:"
// stretch it overlaps, else to the class of a label with the same key, else to "general".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "common/text.h"
#include "language/extract.h"
#include "language/normalise.h"

namespace quillary::accuracy {

inline constexpr std::string_view kGeneral = "general";
// The class of values that count neither as found nor as missed.
inline constexpr std::string_view kEither = "either";

struct Label {
  std::vector<std::string> keys;  // any of these keys counts
  double value = 0;
  std::optional<double> value2;
  std::optional<std::string> unit;
  std::string cls;
};

struct Quiet {
  std::string cls;
  std::string stretch;
};

struct LabelledText {
  std::string name;
  bool dictation = false;
  std::string text;
  std::vector<Label> labels;
  std::vector<Quiet> quiet;
  std::vector<std::string> errors;  // problems with the file itself
};

struct ClassScore {
  int expected = 0;
  int correct = 0;
  int wrong = 0;
  std::vector<std::string> misses;
  std::vector<std::string> wrongs;

  double precision() const {
    return correct + wrong == 0 ? 1.0 : static_cast<double>(correct) / (correct + wrong);
  }
  double recall() const { return expected == 0 ? 1.0 : static_cast<double>(correct) / expected; }
};

struct Score {
  std::map<std::string, ClassScore> byClass;
  ClassScore total;
  std::vector<std::string> errors;
};

namespace detail {

inline std::optional<double> parseNumber(std::string_view text) {
  text = trimSpace(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

inline std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(trimmed(text.substr(at, next - at)));
    if (next == std::string_view::npos) break;
    at = next + separator.size();
  }
  return parts;
}

// "4+" -> 4.3, "3-" -> 3.7, "124/78" -> 124 and 78, "36.9 °C" -> 36.9 and "°C".
inline bool parseValue(std::string_view text, Label& label) {
  text = trimSpace(text);
  const std::size_t space = text.find(' ');
  if (space != std::string_view::npos) {
    label.unit = trimmed(text.substr(space + 1));
    text = text.substr(0, space);
  }
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    auto a = parseNumber(text.substr(0, slash));
    auto b = parseNumber(text.substr(slash + 1));
    if (!a || !b) return false;
    label.value = *a;
    label.value2 = b;
    return true;
  }
  if (!text.empty() && (text.back() == '+' || (text.back() == '-' && text.size() > 1))) {
    auto grade = parseNumber(text.substr(0, text.size() - 1));
    if (!grade) return false;
    label.value = *grade + (text.back() == '+' ? 0.3 : -0.3);
    return true;
  }
  auto value = parseNumber(text);
  if (!value) return false;
  label.value = *value;
  return true;
}

inline bool sameNumber(double a, double b) {
  return std::fabs(a - b) < 1e-9;
}

inline bool matches(const Label& label, const Measurement& m) {
  if (std::find(label.keys.begin(), label.keys.end(), m.key) == label.keys.end()) return false;
  if (!sameNumber(label.value, m.value)) return false;
  if (label.value2 && (!m.value2 || !sameNumber(*label.value2, *m.value2))) return false;
  if (label.unit && *label.unit != m.unit) return false;
  return true;
}

inline std::string describe(const Measurement& m) {
  std::string out = m.key + " = " + formatNumber(m.value);
  if (m.value2) out += "/" + formatNumber(*m.value2);
  return out + " " + m.unit + "  [" + m.raw + "]";
}

inline std::string describe(const Label& label) {
  std::string out = join(label.keys, " or ") + " = " + formatNumber(label.value);
  if (label.value2) out += "/" + formatNumber(*label.value2);
  if (label.unit) out += " " + *label.unit;
  return out;
}

// A searched piece of a labelled text: the whole note, or one sentence of a dictation.
struct Piece {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> quietSpans;
  std::vector<std::string> quietClasses;
};

}  // namespace detail

inline LabelledText parseLabelledText(std::string name, std::string_view content) {
  LabelledText t;
  t.name = std::move(name);
  std::vector<std::string> lines = detail::split(content, "\n");
  // The text keeps its own line breaks and indentation, so split again without trimming.
  std::vector<std::string_view> raw;
  for (std::size_t at = 0; at <= content.size();) {
    const std::size_t next = content.find('\n', at);
    const std::size_t stop = next == std::string_view::npos ? content.size() : next;
    raw.push_back(content.substr(at, stop - at));
    if (next == std::string_view::npos) break;
    at = next + 1;
  }
  std::size_t i = 0;
  for (; i < lines.size() && lines[i] != "---"; ++i) {
    if (startsWith(lines[i], "mode:")) {
      const std::string mode = trimmed(std::string_view(lines[i]).substr(5));
      if (mode == "dictation") {
        t.dictation = true;
      } else if (mode != "note") {
        t.errors.push_back("unknown mode: " + mode);
      }
    }
  }
  std::size_t textStart = i + 1;
  std::size_t textEnd = textStart;
  while (textEnd < lines.size() && lines[textEnd] != "---") ++textEnd;
  if (textStart >= lines.size() || textEnd >= lines.size()) {
    t.errors.push_back("the text must stand between two lines of ---");
    return t;
  }
  for (std::size_t l = textStart; l < textEnd; ++l) {
    if (l > textStart) t.text += '\n';
    t.text += raw[l];
  }
  for (std::size_t l = textEnd + 1; l < lines.size(); ++l) {
    const std::string& line = lines[l];
    if (line.empty() || startsWith(line, "#")) continue;
    if (startsWith(line, "none:")) {
      auto parts = detail::split(std::string_view(line).substr(5), " | ");
      if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
        t.errors.push_back("bad none: line: " + line);
        continue;
      }
      t.quiet.push_back({parts[0], parts[1]});
      continue;
    }
    auto fields = detail::split(line, " | ");
    auto sides = detail::split(fields[0], " = ");
    Label label;
    label.cls = fields.size() > 1 ? fields[1] : std::string(kGeneral);
    label.keys = detail::split(sides[0], " or ");
    if (sides.size() != 2 || fields.size() > 2 || !detail::parseValue(sides[1], label)) {
      t.errors.push_back("bad value line: " + line);
      continue;
    }
    t.labels.push_back(std::move(label));
  }
  return t;
}

inline std::vector<LabelledText> readCorpusFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<LabelledText> texts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    texts.push_back(parseLabelledText(file.filename().string(), content.str()));
  }
  return texts;
}

// Adds one text's result to the score.
inline void scoreText(const LabelledText& t, Score& score) {
  for (const std::string& e : t.errors) score.errors.push_back(t.name + ": " + e);
  std::vector<detail::Piece> pieces;
  if (t.dictation) {
    for (std::string& sentence : normaliseDictation(t.text)) pieces.push_back({sentence, {}, {}});
  } else {
    pieces.push_back({t.text, {}, {}});
  }
  // Locate each quiet stretch, written as the searched text writes it.
  for (const Quiet& q : t.quiet) {
    const std::string stretch =
        asciiLower(t.dictation ? writeSpokenForms(removeFillers(q.stretch)) : q.stretch);
    bool found = false;
    for (detail::Piece& p : pieces) {
      const std::string lower = asciiLower(p.text);
      for (std::size_t at = lower.find(stretch); at != std::string::npos;
           at = lower.find(stretch, at + 1)) {
        p.quietSpans.emplace_back(at, at + stretch.size());
        p.quietClasses.push_back(q.cls);
        found = true;
      }
    }
    if (!found) score.errors.push_back(t.name + ": none: stretch not in the text: " + q.stretch);
  }

  std::vector<bool> used(t.labels.size(), false);
  for (const Label& label : t.labels) {
    if (label.cls == kEither) continue;
    score.byClass[label.cls].expected++;
    score.total.expected++;
  }
  for (const detail::Piece& p : pieces) {
    for (const Measurement& m : extractMeasurements(p.text)) {
      bool matched = false;
      for (std::size_t i = 0; i < t.labels.size() && !matched; ++i) {
        if (used[i] || !detail::matches(t.labels[i], m)) continue;
        used[i] = matched = true;
        if (t.labels[i].cls == kEither) continue;
        score.byClass[t.labels[i].cls].correct++;
        score.total.correct++;
      }
      if (matched) continue;
      std::string cls(kGeneral);
      bool charged = false;
      for (std::size_t q = 0; q < p.quietSpans.size() && !charged; ++q) {
        if (m.start < p.quietSpans[q].second && m.end > p.quietSpans[q].first) {
          cls = p.quietClasses[q];
          charged = true;
        }
      }
      for (std::size_t i = 0; i < t.labels.size() && !charged; ++i) {
        if (t.labels[i].cls == kEither) continue;
        const auto& keys = t.labels[i].keys;
        if (std::find(keys.begin(), keys.end(), m.key) != keys.end()) {
          cls = t.labels[i].cls;
          charged = true;
        }
      }
      const std::string line = t.name + ": " + detail::describe(m);
      score.byClass[cls].wrong++;
      score.byClass[cls].wrongs.push_back(line);
      score.total.wrong++;
      score.total.wrongs.push_back(line);
    }
  }
  for (std::size_t i = 0; i < t.labels.size(); ++i) {
    if (used[i] || t.labels[i].cls == kEither) continue;
    const std::string line = t.name + ": " + detail::describe(t.labels[i]);
    score.byClass[t.labels[i].cls].misses.push_back(line);
    score.total.misses.push_back(line);
  }
}

inline Score scoreCorpus(const std::vector<LabelledText>& texts) {
  Score score;
  for (const LabelledText& t : texts) scoreText(t, score);
  return score;
}

inline std::string report(const Score& score, bool listing = true) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%-16s %8s %8s %8s %10s %8s\n", "class", "labelled", "correct",
                "wrong", "precision", "recall");
  out += line;
  auto row = [&](const std::string& name, const ClassScore& c) {
    std::snprintf(line, sizeof line, "%-16s %8d %8d %8d %10.3f %8.3f\n", name.c_str(), c.expected,
                  c.correct, c.wrong, c.precision(), c.recall());
    out += line;
  };
  for (const auto& [name, c] : score.byClass) row(name, c);
  row("all", score.total);
  if (listing) {
    for (const auto& [name, c] : score.byClass) {
      for (const std::string& m : c.misses) out += "missed [" + name + "] " + m + "\n";
      for (const std::string& w : c.wrongs) out += "wrong  [" + name + "] " + w + "\n";
    }
  }
  for (const std::string& e : score.errors) out += "corpus error: " + e + "\n";
  return out;
}

}  // namespace quillary::accuracy
