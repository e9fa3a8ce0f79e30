#pragma once
// One line of a note file the clinician handed in, with the layout hint that survived from the
// file's formatting. Template learning reads the hints to tell headings and lists from prose.
//
//   SampleLine line{"1. REASON FOR VISIT:", "bold"};
//   if (line.hint == "heading") { ... }   // a missing hint compares unequal to every string
//
// `text` never ends with white space and may be empty (a blank line). `hint` is "heading" (a
// heading in the file, or printed larger than the page's usual text), "bold" (the whole line was
// bold) or "list" (an item of a Word list); absent for plain lines and every line of a text file.

#include <optional>
#include <string>
#include <vector>

namespace quillary {

struct SampleLine {
  std::string text;
  std::optional<std::string> hint;

  friend bool operator==(const SampleLine&, const SampleLine&) = default;
};

// A note file read into lines: `name` is the file name, `lines` in reading order.
struct ParsedNote {
  std::string name;
  std::vector<SampleLine> lines;

  friend bool operator==(const ParsedNote&, const ParsedNote&) = default;
};

}  // namespace quillary
