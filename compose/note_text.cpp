/*
 * Builds the plain text of a note by joining blocks with one empty line between them: the header
 * lines, then each section whose body is not blank, then the sign-off lines. Both public overloads
 * call one helper, which decides how each section's heading sits: no heading at all, a heading
 * over a rule of '-' or '=', or a heading before its body. The body follows the heading on the
 * same line only when headings are inline and the body has no line feed.
 */
#include "compose/note_text.h"

#include "common/text.h"

namespace quillary {

namespace {

// The rule under an underlined heading, as long as the heading; empty for other headings.
std::string ruleUnder(std::string_view heading, HeadingMark mark) {
  // Only the two underline marks draw a rule; the empty string tells noteText to lay the heading
  // out without one.
  if (mark != HeadingMark::Underline && mark != HeadingMark::DoubleUnderline) return "";
  // The rule's length comes from codePointLength of the heading rather than its byte size, so the
  // rule matches what a reader sees.
  return std::string(codePointLength(heading), mark == HeadingMark::Underline ? '-' : '=');
}

std::string noteText(const std::vector<std::string>& header,
                     const std::vector<NoteSectionText>& sections,
                     const std::vector<std::string>& signoff, bool inlineHeadings,
                     HeadingMark mark) {
  std::vector<std::string> blocks;
  if (!header.empty()) blocks.push_back(join(header, "\n"));
  for (const NoteSectionText& section : sections) {
    // A blank body drops the whole section, heading included, so an empty section leaves no stray
    // heading.
    if (isBlank(section.body)) continue;
    const bool oneLine = section.body.find('\n') == std::string::npos;
    // A letter's paragraphs have no headings of their own.
    if (isBlank(section.heading)) {
      blocks.push_back(section.body);
      continue;
    }
    const std::string rule = ruleUnder(section.heading, mark);
    if (!rule.empty()) {
      blocks.push_back(section.heading + "\n" + rule + "\n" + section.body);
      continue;
    }
    // With inline headings, {"SUBJECTIVE:", "Neck pain 6/10."} gives "SUBJECTIVE: Neck pain
    // 6/10."; a two-line body still starts on the next line.
    blocks.push_back(section.heading + (inlineHeadings && oneLine ? " " : "\n") + section.body);
  }
  if (!signoff.empty()) blocks.push_back(join(signoff, "\n"));
  return join(blocks, "\n\n");
}

}  // namespace

std::string noteToText(const std::vector<std::string>& header,
                       const std::vector<NoteSectionText>& sections,
                       const std::vector<std::string>& signoff, bool inlineHeadings) {
  // This overload never underlines.
  return noteText(header, sections, signoff, inlineHeadings, HeadingMark::None);
}

std::string noteToText(const std::vector<std::string>& header,
                       const std::vector<NoteSectionText>& sections,
                       const std::vector<std::string>& signoff, const HeadingStyle& style) {
  return noteText(header, sections, signoff, style.inlineText, style.mark);
}

}  // namespace quillary
