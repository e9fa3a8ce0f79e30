#pragma once
// Template sections for the composer's tests and fuzz targets, one line each:
//
//   t.sections = {quillary::testing::templateSection("exam", "Exam", SectionRole::Objective,
//                                                    SectionStyle::Bullets, /*measuresFirst=*/true)};

#include <string>
#include <utility>

#include "format/section_role.h"
#include "format/template.h"

namespace quillary::testing {

inline TemplateSection templateSection(std::string key, std::string heading, SectionRole role,
                                       SectionStyle style = SectionStyle::Prose,
                                       bool measuresFirst = false, std::string bullet = "-") {
  TemplateSection s;
  s.key = std::move(key);
  s.heading = std::move(heading);
  s.role = role;
  s.style = style;
  s.bullet = std::move(bullet);
  s.measuresFirst = measuresFirst;
  return s;
}

}  // namespace quillary::testing
