#pragma once
// Reading the HTML our Word converter writes into note lines, keeping the layout hints.
//
//   htmlToSampleLines("<h2>Plan</h2><p><strong>Vitals:</strong></p><li>CMT</li>")
//     -> {"Plan", heading}, {"Vitals:", bold}, {"CMT", list}
//   decodeHtmlEntities("A &amp; B &#x2019;") -> "A & B ’"
//
// Only p, h1-h6, li and tr elements give lines; a table row becomes one line with four spaces
// between its cells, and br elements break a line. Text that is not valid UTF-8 is read with
// U+FFFD in place of the invalid bytes.

#include <string>
#include <string_view>
#include <vector>

#include "format/sample_line.h"

namespace quillary {

std::vector<SampleLine> htmlToSampleLines(std::string_view html);

// Numeric references and the names amp, lt, gt, quot, apos and nbsp (any case; nbsp becomes a
// plain space). Other names stay as written; a numeric reference to something that is not a
// character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD.
std::string decodeHtmlEntities(std::string_view text);

}  // namespace quillary
