#pragma once
// The note as a one-column PDF on US Letter pages, with the standard fonts.
//
//   quillary::NotePdfInput input;
//   input.header = {"Jane Doe", "DOS: 03/02/2026"};
//   input.sections = {{"SUBJECTIVE:", "Neck pain 6/10."}};
//   input.footLeft = "Jane Doe · 03/02/2026";
//   std::string pdf = quillary::renderNotePdf(input);   // the file's bytes
//
// Throws PdfWriterError when the PDF writer itself fails (out of memory); nothing else fails.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compose/note_text.h"

namespace quillary {

struct PdfAppendixBlock {
  std::string title;
  std::vector<std::string> lines;
};

struct NotePdfInput {
  std::vector<std::string> header;
  std::vector<NoteSectionText> sections;
  std::vector<std::string> signoff;
  std::string footLeft;  // also the document title
  bool synthetic = false;
  std::optional<std::string> finalizedLine;
  std::vector<PdfAppendixBlock> appendix;
};

class PdfWriterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string renderNotePdf(const NotePdfInput& input);

}  // namespace quillary
