#include "workspace/side_panel.h"

#include <algorithm>

#include "common/text.h"
#include "language/extract.h"
#include "language/normalise.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

// UTF-16 code units in the first `bytes` bytes of the text.
std::size_t utf16Units(std::string_view text, std::size_t bytes) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < bytes && at < text.size();) {
    units += codePointAt(text, at) > 0xFFFF ? 2 : 1;
    at += std::max<std::size_t>(1, codePointSize(text, at));
  }
  return units;
}

// The values a transcript says, with their spans in it.
class SpokenValues {
 public:
  explicit SpokenValues(const std::string& transcript)
      : transcript_(transcript),
        clean_(cleanDictation(transcript)),
        said_(extractMeasurements(clean_.text())) {}

  std::optional<SpokenSpan> spanOf(const Measurement& value, const std::string& key) const {
    for (const Measurement& m : said_) {
      if ((m.key.empty() ? measurementKey(m) : m.key) != key) continue;
      if (m.value != value.value || m.value2 != value.value2) continue;
      const auto [first, last] = clean_.sourceSpan(m.start, m.end);
      if (first >= last) return std::nullopt;
      return SpokenSpan{utf16Units(transcript_, first), utf16Units(transcript_, last),
                        transcript_.substr(first, last - first)};
    }
    return std::nullopt;
  }

 private:
  const std::string& transcript_;
  TrackedText clean_;
  std::vector<Measurement> said_;
};

// The identity a stored value is compared by; values stored without a key get the one the
// extractor would have given them, as the series do.
std::string keyOf(const Measurement& m) {
  return m.key.empty() ? measurementKey(m) : m.key;
}

// Visit order of the panel: the date as text, then the visit number.
bool isBefore(const Visit& a, const Visit& b) {
  if (a.date != b.date) return a.date < b.date;
  return a.visitNumber < b.visitNumber;
}

VisitSummary summaryOf(const Visit& visit, std::vector<Measurement> measures) {
  return {visit.id, visit.date, visit.visitNumber, std::move(measures), std::nullopt, std::nullopt};
}

}  // namespace

std::vector<Measurement> panelValues(const Visit& note) {
  if (note.status == VisitStatus::Draft) {
    std::vector<Measurement> fresh = noteMeasures(note);
    if (!fresh.empty()) return fresh;
  }
  return note.measures;
}

SidePanelData notePanelData(const std::vector<Visit>& visits, const Visit& note) {
  SidePanelData panel;
  const std::vector<Measurement> values = panelValues(note);
  std::vector<VisitSummary> input;
  bool placed = false;
  for (const Visit& visit : visits) {
    if (visit.patientId != note.patientId) continue;
    if (visit.id == note.id) {
      // The open note takes its place in the patient's order, as the caller's copy.
      if (!placed) input.push_back(summaryOf(note, values));
      placed = true;
      continue;
    }
    if (visit.status == VisitStatus::Draft) continue;
    input.push_back(summaryOf(visit, visit.measures));
    // The latest visit before the note; an equally late one does not replace the first found.
    if (isBefore(visit, note) && (!panel.previous || isBefore(*panel.previous, visit))) {
      panel.previous = visit;
    }
  }
  if (!placed) input.push_back(summaryOf(note, values));
  panel.series = buildSeries(input);

  const SpokenValues spoken(note.transcript);
  for (const Measurement& m : values) {
    PanelValue row{m, std::nullopt, std::nullopt, spoken.spanOf(m, keyOf(m))};
    if (panel.previous) {
      const std::string key = keyOf(m);
      for (const Measurement& earlier : panel.previous->measures) {
        if (keyOf(earlier) != key) continue;
        row.previous = earlier;
        break;
      }
    }
    // A value written as a pair (a blood pressure) is two numbers; no single change describes it.
    if (row.previous && measurementFacts(m.kind).shape != ValueShape::Pair) {
      row.change = compareValues(m.kind, row.previous->value, m.value);
    }
    panel.values.push_back(std::move(row));
  }
  return panel;
}

SidePanelData patientPanelData(const std::vector<Visit>& visits) {
  SidePanelData panel;
  std::vector<VisitSummary> input;
  for (const Visit& visit : visits) {
    if (visit.status != VisitStatus::Draft) input.push_back(summaryOf(visit, visit.measures));
  }
  panel.series = buildSeries(input);
  return panel;
}

Json toJson(const SidePanelData& panel) {
  Json series = Json::array();
  for (const ProgressSeries& s : panel.series) series.push_back(toJson(s));
  Json previous = nullptr;
  if (panel.previous) {
    previous = Json{{"id", panel.previous->id},
                    {"visitNumber", panel.previous->visitNumber},
                    {"date", panel.previous->date}};
  }
  Json values = Json::array();
  for (const PanelValue& value : panel.values) {
    Json row = Json::object();
    row["measurement"] = measurementToJson(value.measurement);
    row["previous"] = value.previous ? measurementToJson(*value.previous) : Json(nullptr);
    row["change"] = value.change ? toJson(*value.change) : Json(nullptr);
    row["text"] = valueText(value.measurement);
    row["previousText"] = value.previous ? Json(valueText(*value.previous)) : Json(nullptr);
    row["span"] = value.span ? Json{{"start", value.span->start},
                                    {"end", value.span->end},
                                    {"words", value.span->words}}
                             : Json(nullptr);
    values.push_back(std::move(row));
  }
  Json json = Json::object();
  json["series"] = std::move(series);
  json["previous"] = std::move(previous);
  json["values"] = std::move(values);
  return json;
}

}  // namespace quillary
