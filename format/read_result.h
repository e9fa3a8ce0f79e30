#pragma once
// What a note reader gives back: the lines, or the user-facing reason the file could not be read.
//
//   ReadLinesResult r = readPdfNote(bytes);
//   if (!r.ok) showAlert(r.message);   // e.g. "This PDF is damaged and cannot be read."

#include <string>
#include <vector>

#include "format/sample_line.h"

namespace quillary {

struct ReadLinesResult {
  bool ok = true;
  std::vector<SampleLine> lines;
  std::string message;  // set only when !ok

  static ReadLinesResult success(std::vector<SampleLine> lines) {
    return {true, std::move(lines), {}};
  }
  static ReadLinesResult failure(std::string message) { return {false, {}, std::move(message)}; }
};

}  // namespace quillary
