#include "workspace/search.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/lower_case.h"
#include "common/text.h"
#include "workspace/workspaces.h"

namespace quillary {
namespace {

bool holds(std::string_view text, std::string_view loweredQuery) {
  return lowerCase(text).find(loweredQuery) != std::string::npos;
}

// A stored record is JSON text in which only '"', '\' and control characters are escaped. When the
// query holds none of those, every stretch of a field that could match it stands in the record's
// text unchanged, so a record whose lower-cased text lacks the query cannot match and need not be
// parsed. A record with "\u" escapes (which could spell any character) is always parsed.
bool rawTextCanDecide(std::string_view loweredQuery) {
  return std::none_of(loweredQuery.begin(), loweredQuery.end(), [](char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool visitHolds(const Json& record, std::string_view query) {
  if (const auto sections = record.find("sections");
      sections != record.end() && sections->is_array()) {
    for (const Json& section : *sections) {
      const auto body = section.find("body");
      if (body != section.end() && body->is_string() &&
          holds(body->get_ref<const std::string&>(), query)) {
        return true;
      }
    }
  }
  const auto transcript = record.find("transcript");
  return transcript != record.end() && transcript->is_string() &&
         holds(transcript->get_ref<const std::string&>(), query);
}

}  // namespace

std::optional<SearchResults> searchWorkspace(const WorkspaceDb& db, std::string_view text) {
  const std::string query = lowerCase(trimSpace(text));
  if (codePointLength(query) < kSearchMinimumLength) return std::nullopt;

  SearchResults results;
  for (Patient& patient : patientsByName(db)) {
    if (holds(patient.name, query)) results.patients.push_back(std::move(patient));
  }

  const bool prefilter = rawTextCanDecide(query);
  std::vector<Json> found;
  for (const StoredRow& row : db.db->all(kVisitsStore)) {
    if (prefilter && row.json.find("\\u") == std::string::npos && !holds(row.json, query)) {
      continue;
    }
    Json record = Json::parse(row.json);
    if (visitHolds(record, query)) found.push_back(std::move(record));
  }
  const auto date = [](const Json& record) { return record.value("date", std::string()); };
  std::stable_sort(found.begin(), found.end(),
                   [&](const Json& a, const Json& b) { return date(a) > date(b); });
  if (found.size() > kSearchVisitLimit) found.resize(kSearchVisitLimit);
  for (const Json& record : found) results.visits.push_back(Visit::fromJson(record));
  return results;
}

Json SearchResults::toJson() const {
  Json patientList = Json::array();
  for (const Patient& patient : patients) patientList.push_back(patient.toJson());
  Json visitList = Json::array();
  for (const Visit& visit : visits) visitList.push_back(listedVisitJson(visit));
  return Json{{"patients", std::move(patientList)}, {"visits", std::move(visitList)}};
}

}  // namespace quillary
