#pragma once
// The words for body regions, motions, sides and muscles, as pattern fragments for the
// extractor and as canonical names for the records.
//
//   quillary::canonicalRegion("C-spine");      // "cervical"
//   quillary::canonicalMotion("SB");           // "lateral flexion"
//   quillary::canonicalSide("(L)");            // "L"
//   quillary::canonicalMuscle("hip flexors");  // "hip flexor"

#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// Pattern fragments (alternations without an enclosing group), matched case-insensitively.
extern const std::string_view kSideWords;
extern const std::string_view kRegionWords;
extern const std::string_view kMotionWords;
extern const std::string_view kMuscleWords;

// Canonical names; none when the text names no known region, motion or side. Empty text is
// treated as absent.
std::optional<std::string> canonicalRegion(std::string_view text);
std::optional<std::string> canonicalMotion(std::string_view text);
std::optional<std::string> canonicalSide(std::string_view text);
std::optional<std::string> canonicalMuscle(std::string_view text);

}  // namespace quillary
