#pragma once
// Reading a Word (.docx) note: our own small converter turns the document part into the HTML
// that `htmlToSampleLines` reads (p, h1-h6, li, strong, tr/td, br), then that HTML into lines.
//
//   Outcome<std::vector<SampleLine>> lines = readDocxNote(bytes);
//   // a wholly bold paragraph -> hint "bold"; a numbered or bulleted paragraph -> "list";
//   // a "heading N" style or an outline level -> "heading"
//
// The archive is read from memory; parts larger than the limit are refused (a zip bomb gets a
// message, not an exhausted machine), and XML entities are never resolved.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/outcome.h"
#include "format/sample_line.h"

namespace quillary {

struct DocxReadLimits {
  std::size_t maxBytes = 64u << 20;      // the .docx file itself
  std::size_t maxPartBytes = 32u << 20;  // one decompressed XML part
};

// The document as the HTML `htmlToSampleLines` reads, or why it cannot be read.
Outcome<std::string> docxToHtml(std::string_view bytes, const DocxReadLimits& limits = {});

Outcome<std::vector<SampleLine>> readDocxNote(std::string_view bytes,
                                              const DocxReadLimits& limits = {});

}  // namespace quillary
