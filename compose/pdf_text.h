#pragma once
// Text for the PDF's standard fonts (Times-Roman, Times-Bold, Helvetica in WinAnsi encoding).
//
//   quillary::pdfSafeText("ROM ↑ 10° → 50°");                       // "ROM up 10° -> 50°"
//   auto lines = quillary::wrapForPdf("- a long list item ...", quillary::PdfFont::TimesRoman,
//                                     11, 484);                      // continuation indented 2

#include <string>
#include <string_view>
#include <vector>

namespace quillary {

enum class PdfFont { TimesRoman, TimesBold, Helvetica };

// The standard font's name as PDF readers know it ("Times-Roman", ...).
const char* pdfFontName(PdfFont font);

// Replaces typographic quotes, arrows, comparison signs, the no-break space and the minus sign
// by plain forms, then drops every character the standard fonts cannot show (all but tab, LF,
// CR, U+0020-U+007E, U+00A0-U+00FF, en and em dash, bullet, ellipsis and euro sign).
std::string pdfSafeText(std::string_view text);

// UTF-8 (already made safe) to the fonts' Windows-1252 bytes; anything else becomes "?".
std::string toWinAnsi(std::string_view utf8);

// Width in points of UTF-8 text at a size, from the standard font metrics.
double pdfTextWidth(std::string_view utf8, PdfFont font, double size);

// Wraps each line (split at line feeds) to the width; list items keep a hanging indent under
// their text. A word wider than the width is broken across as many lines as it needs.
std::vector<std::string> wrapForPdf(std::string_view text, PdfFont font, double size,
                                    double maxWidth);

}  // namespace quillary
