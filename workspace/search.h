#pragma once
// Searching an open workspace's patients and notes, for the rail's search field.
//
//   std::optional<quillary::SearchResults> found = quillary::searchWorkspace(open.db, "knee");
//   if (!found) { /* under two characters: the rail shows its patient list */ }
//   found->patients;  // every patient whose name holds the text, in list order
//   found->visits;    // the newest 12 visits whose sections or dictation hold it
//
// Matching is plain substring containment once both sides are lower-cased (common/lower_case.h):
// no ranking, no word splitting, no folding of accents. Visits come newest date first; visits of
// one date keep their store order. Database failures throw DatabaseError.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "records/workspace_db.h"

namespace quillary {

// The shortest search text, in characters once trimmed, that is searched at all.
inline constexpr std::size_t kSearchMinimumLength = 2;
// At most this many visits are found; patients are not capped.
inline constexpr std::size_t kSearchVisitLimit = 12;

struct SearchResults {
  std::vector<Patient> patients;
  std::vector<Visit> visits;

  // {patients, visits}, the visits as the workspace's lists carry them (without their dictation).
  Json toJson() const;
};

// Nothing for a text under kSearchMinimumLength characters once trimmed.
std::optional<SearchResults> searchWorkspace(const WorkspaceDb& db, std::string_view text);

}  // namespace quillary
