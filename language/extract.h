#pragma once
// Finds every clinical value in free text: pain scores, ranges of motion, strength grades,
// disability indices, vital signs, girth and walking distance.
//
//   auto found = quillary::extractMeasurements("pain is 6/10 today, worst was 8");
//   // found[0]: key "pain.current", value 6;  found[1]: key "pain.worst", value 8
//   auto spoken = quillary::extractMeasurements("bp one twenty over eighty", {.spoken = true});
//   // spoken[0]: value 120, value2 80, offsets into "bp 120/80"
//
// Offsets are byte offsets into the searched UTF-8 text (the rewritten text when `spoken` is
// set), end exclusive. Results never overlap and come in text order. Never fails: text without
// values (or invalid UTF-8) gives an empty list.

#include <string_view>
#include <vector>

#include "language/measurement.h"

namespace quillary {

struct ExtractOptions {
  // Rewrite spoken numbers and idioms (writeSpokenForms) before searching.
  bool spoken = false;
};

std::vector<Measurement> extractMeasurements(std::string_view text,
                                             const ExtractOptions& options = {});

namespace detail {
// The same extraction with every pass searching the whole text, without the word-based
// shortcuts; the results must always equal extractMeasurements'. For tests and benchmarks.
std::vector<Measurement> extractWithoutShortcuts(std::string_view text);
}  // namespace detail

}  // namespace quillary
