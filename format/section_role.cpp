/*
 * Holds one table of the ten section roles, each with its stored name and display label, and
 * answers every lookup from it: the role list, the name, the label and the role for a stored name
 * all read the same rows, so their order and spellings match.
 */
#include "format/section_role.h"

#include "common/name_table.h"

namespace quillary {

namespace {

struct RoleRow {
  SectionRole value;
  std::string_view name;
  std::string_view display;
};

constexpr NameTable<SectionRole, 10, RoleRow> kRoles{{{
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
}}};
static_assert(kRoles.distinct());

}  // namespace

const std::array<SectionRole, 10>& allSectionRoles() {
  static constexpr std::array<SectionRole, 10> kValues = kRoles.values();
  return kValues;
}

std::string_view roleName(SectionRole role) {
  return kRoles.name(role);
}

std::string_view roleDisplayName(SectionRole role) {
  // A role without a row gives an empty view rather than failing.
  const RoleRow* row = kRoles.row(role);
  return row ? row->display : std::string_view();
}

std::optional<SectionRole> roleFromName(std::string_view name) {
  return kRoles.fromName(name);
}

}  // namespace quillary
