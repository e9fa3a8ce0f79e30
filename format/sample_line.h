#pragma once
// One line of a note file the clinician handed in, with the layout hint that survived from the
// file's formatting. Template learning reads the hints to tell headings and lists from prose.
//
//   SampleLine line{"1. REASON FOR VISIT:", LineHint::Bold};
//   if (line.hint == LineHint::Heading) { ... }   // a missing hint equals no hint
//   lineHintName(LineHint::List);                 // "list"
//
// `text` never ends with white space and may be empty (a blank line). `hint` is Heading (a
// heading in the file, or printed larger than the page's usual text), Bold (the whole line was
// bold) or List (an item of a Word list); absent for plain lines and every line of a text file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_table.h"

namespace quillary {

enum class LineHint { Heading, Bold, List };

inline constexpr NameTable<LineHint, 3> kLineHintNames{{{
    {LineHint::Heading, "heading"},
    {LineHint::Bold, "bold"},
    {LineHint::List, "list"},
}}};
static_assert(kLineHintNames.distinct());

// "heading", "bold", "list".
constexpr std::string_view lineHintName(LineHint hint) {
  return kLineHintNames.name(hint);
}
constexpr std::optional<LineHint> lineHintFromName(std::string_view name) {
  return kLineHintNames.fromName(name);
}

struct SampleLine {
  std::string text;
  std::optional<LineHint> hint;

  friend bool operator==(const SampleLine&, const SampleLine&) = default;
};

// A note file read into lines: `name` is the file name, `lines` in reading order.
struct ParsedNote {
  std::string name;
  std::vector<SampleLine> lines;

  friend bool operator==(const ParsedNote&, const ParsedNote&) = default;
};

}  // namespace quillary
