#pragma once
// Small, reproducible PDF and Word (.docx) writers for the built-in sample notes and for
// benchmark and test documents. The same input always gives the same bytes: no dates, no
// random identifiers, stored (uncompressed) zip entries with a fixed time.
//
//   std::string pdf = buildPdf({{{56, 740, "HOLLOWBROOK", true}, {56, 725, "Daily Treatment
//   Note"}}}); std::string docx = buildDocx({{"1. PLAN:", true}, {"Continue care.", false}},
//   "Synthetic records");

#include <string>
#include <string_view>
#include <vector>

namespace quillary::samples {

// One text item on a US Letter page: its baseline origin in points from the bottom left,
// Helvetica (or Helvetica-Bold) at `size` points.
struct PdfTextLine {
  double x = 56;
  double y = 740;
  std::string text;
  bool bold = false;
  double size = 10.5;
};

// One page per inner list. Throws std::runtime_error when the PDF library reports an error.
std::string buildPdf(const std::vector<std::vector<PdfTextLine>>& pages);

// One Word paragraph: wholly bold or not, an item of the bulleted list or not.
struct DocxParagraph {
  std::string text;
  bool bold = false;
  bool list = false;
};

// A minimal .docx (document, styles, bullet numbering, core properties with `author`).
// Throws std::runtime_error when the zip library reports an error.
std::string buildDocx(const std::vector<DocxParagraph>& paragraphs, std::string_view author);

}  // namespace quillary::samples
