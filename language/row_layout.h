#pragma once
// Values laid out in rows and columns rather than in sentences: a table of visits ("Initial
// Today", "IE | Current"), a table of sides ("Right  Left"), a row of labels with the values on
// the line below ("BP  Pulse  Wt" over "126/80  70  214 lb"), a flowsheet of dated rows, a list of
// motions after a range-of-motion label ("C-ROM: F 45 / E 50 / R rot 65") and an arc of a hinge
// joint ("Elbow AROM R: 0-140°").
//
//   const quillary::RowLayouts laid = quillary::findRowLayouts(
//       "               Initial   Today\n"
//       "NDI            44%       22%\n");
//   // laid.values[0]: words "NDI 22%", written at "22%" in the text
//   // laid.closed[0]: the table, whose other columns are values of an earlier day
//
// Each of today's values comes back as the words the layout stands for, to be read as any
// sentence is, with where its value is written in the text. The values of another column or row
// (an earlier visit, an earlier date) are no values of today: the layout is closed to every other
// reading. Offsets are bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "language/goal_statements.h"

namespace quillary {

struct LaidOutValue {
  std::string words;        // the value in words: "cervical flexion 45°"
  std::size_t valueAt = 0;  // where the value begins in `words`
  std::size_t start = 0;    // where the value is written in the text, end exclusive
  std::size_t end = 0;
};

struct RowLayouts {
  std::vector<LaidOutValue> values;  // in text order
  std::vector<TextSpan> closed;      // tables: no other reading takes a value inside
};

// The laid-out values of `text`, which must be valid UTF-8 (the extractor checks it first).
// Never fails; text without layouts gives nothing.
RowLayouts findRowLayouts(std::string_view text);

}  // namespace quillary
