#pragma once
// Sides of strength grades that their own words leave out but their list says: a side named
// before muscles graded together ("the right quadriceps and hamstrings are 5/5" grades both right
// muscles), and a side letter after a grade that a remark parts from the next grade's side
// ("Hamstring MMT 4/5 L (pain), 5/5 R" is the left's 4/5).
//
//   std::vector<quillary::Measurement> found = ...;  // the extractor's, in text order
//   quillary::sidesOfStrengthLists(text, found);     // fills in sides that are said
//
// Only grades without a side are given one, and only when the side is plain: a grade whose side
// could be either stays without.

#include <string_view>
#include <vector>

#include "language/measurement.h"

namespace quillary {

void sidesOfStrengthLists(std::string_view text, std::vector<Measurement>& found);

}  // namespace quillary
