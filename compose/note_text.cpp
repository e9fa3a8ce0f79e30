#include "compose/note_text.h"

#include "common/text.h"

namespace quillary {

bool isBlank(std::string_view text) {
  return trimSpace(text).empty();
}

std::string noteToText(const std::vector<std::string>& header,
                       const std::vector<NoteSectionText>& sections,
                       const std::vector<std::string>& signoff, bool inlineHeadings) {
  std::vector<std::string> blocks;
  if (!header.empty()) blocks.push_back(join(header, "\n"));
  for (const NoteSectionText& section : sections) {
    if (isBlank(section.body)) continue;
    const bool oneLine = section.body.find('\n') == std::string::npos;
    // A letter's paragraphs have no headings of their own.
    if (isBlank(section.heading)) {
      blocks.push_back(section.body);
      continue;
    }
    blocks.push_back(section.heading + (inlineHeadings && oneLine ? " " : "\n") + section.body);
  }
  if (!signoff.empty()) blocks.push_back(join(signoff, "\n"));
  return join(blocks, "\n\n");
}

}  // namespace quillary
