#pragma once
// Numbers as the product writes them: shortest round-trip decimal ('98.6', '4.3', '40').

#include <string>

namespace quillary {

// Shortest decimal text that reads back as the same double; integers without ".0"; "-0" as "0".
std::string formatNumber(double value);
// Rounded, halves up: floor(x + 0.5).
double roundHalfUp(double value);

}  // namespace quillary
