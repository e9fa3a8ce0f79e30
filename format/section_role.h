#pragma once
// What a section of a note is for.
//
//   SectionRole role = SectionRole::Hep;
//   roleName(role);                 // "hep"   (stored and exported)
//   roleDisplayName(role);          // "Home program"
//   roleFromName("plan");           // SectionRole::Plan; none for an unknown name

#include <array>
#include <optional>
#include <string_view>

namespace quillary {

enum class SectionRole {
  Complaint,
  Subjective,
  Vitals,
  Objective,
  Treatment,
  Assessment,
  Plan,
  Hep,
  Goals,
  Other,
};

// The ten roles in the order of the role table.
const std::array<SectionRole, 10>& allSectionRoles();
// "complaint", "subjective", "vitals", "objective", "treatment", "assessment", "plan", "hep",
// "goals", "other".
std::string_view roleName(SectionRole role);
// "Reason for visit", "History / subjective", "Vitals", "Exam / objective", "Treatment",
// "Assessment", "Plan", "Home program", "Goals", "Other".
std::string_view roleDisplayName(SectionRole role);
// The role with that stored name (exact); none for anything else.
std::optional<SectionRole> roleFromName(std::string_view name);

}  // namespace quillary
