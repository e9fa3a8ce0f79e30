#pragma once
// The plain text of a note: what the clinician copies into the chart and what finalization
// fingerprints.
//
//   std::string text = quillary::noteToText({"Jane Doe", "DOS: 03/02/2026"},
//                                           {{"SUBJECTIVE:", "Neck pain 6/10."}},
//                                           {"Dr. Lee"}, /*inlineHeadings=*/false);
//   // "Jane Doe\nDOS: 03/02/2026\n\nSUBJECTIVE:\nNeck pain 6/10.\n\nDr. Lee"

#include <string>
#include <string_view>
#include <vector>

#include "format/template.h"

namespace quillary {

struct NoteSectionText {
  std::string heading;
  std::string body;  // lines separated by line feeds
};

// Blocks (header, each non-blank section, sign-off) separated by one empty line. With
// `inlineHeadings` a one-line section reads "HEADING body" on one line.
std::string noteToText(const std::vector<std::string>& header,
                       const std::vector<NoteSectionText>& sections,
                       const std::vector<std::string>& signoff, bool inlineHeadings);

// The same in a template's heading style: inline headings as its `inlineText` says, and a
// heading the clinic underlines followed by its rule of '-' or '=' as long as the heading.
std::string noteToText(const std::vector<std::string>& header,
                       const std::vector<NoteSectionText>& sections,
                       const std::vector<std::string>& signoff, const HeadingStyle& style);

}  // namespace quillary
