#include "format/section_role.h"

#include <cstddef>

namespace quillary {

namespace {

struct RoleRow {
  SectionRole role;
  std::string_view name;
  std::string_view display;
};

constexpr std::array<RoleRow, 10> kRoles{{
    {SectionRole::Complaint, "complaint", "Reason for visit"},
    {SectionRole::Subjective, "subjective", "History / subjective"},
    {SectionRole::Vitals, "vitals", "Vitals"},
    {SectionRole::Objective, "objective", "Exam / objective"},
    {SectionRole::Treatment, "treatment", "Treatment"},
    {SectionRole::Assessment, "assessment", "Assessment"},
    {SectionRole::Plan, "plan", "Plan"},
    {SectionRole::Hep, "hep", "Home program"},
    {SectionRole::Goals, "goals", "Goals"},
    {SectionRole::Other, "other", "Other"},
}};

const RoleRow& rowOf(SectionRole role) {
  for (const RoleRow& row : kRoles) {
    if (row.role == role) return row;
  }
  return kRoles.back();
}

}  // namespace

const std::array<SectionRole, 10>& allSectionRoles() {
  static const std::array<SectionRole, 10> roles = [] {
    std::array<SectionRole, 10> out{};
    for (std::size_t i = 0; i < kRoles.size(); ++i) out[i] = kRoles[i].role;
    return out;
  }();
  return roles;
}

std::string_view roleName(SectionRole role) {
  return rowOf(role).name;
}

std::string_view roleDisplayName(SectionRole role) {
  return rowOf(role).display;
}

std::optional<SectionRole> roleFromName(std::string_view name) {
  for (const RoleRow& row : kRoles) {
    if (row.name == name) return row.role;
  }
  return std::nullopt;
}

}  // namespace quillary
