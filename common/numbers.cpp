/*
 * Formats doubles with std::to_chars, whose shortest form reads back exactly, and rounds halves
 * upward.
 */
#include "common/numbers.h"

#include <charconv>
#include <cmath>

namespace quillary {

std::string formatNumber(double value) {
  if (value == 0) return "0";  // also -0, which would otherwise read "-0"
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

double roundHalfUp(double value) {
  // Halves go toward positive infinity: 2.5 gives 3, -2.5 gives -2.
  return std::floor(value + 0.5);
}

}  // namespace quillary
