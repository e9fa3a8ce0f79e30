#pragma once
// Reading a Word (.docx) note: our own small converter turns the document part into the HTML
// that `htmlToSampleLines` reads (p, h1-h6, li, strong, tr/td, br), then that HTML into lines.
//
//   ReadLinesResult r = readDocxNote(bytes);
//   // a wholly bold paragraph -> hint "bold"; a numbered or bulleted paragraph -> "list";
//   // a "heading N" style or an outline level -> "heading"
//
// The archive is read from memory; parts larger than the limit are refused (a zip bomb gets a
// message, not an exhausted machine), and XML entities are never resolved.

#include <cstddef>
#include <string>
#include <string_view>

#include "format/read_result.h"

namespace quillary {

struct DocxReadLimits {
  std::size_t maxBytes = 64u << 20;      // the .docx file itself
  std::size_t maxPartBytes = 32u << 20;  // one decompressed XML part
};

struct DocxConversion {
  bool ok = true;
  std::string html;
  std::string message;  // set only when !ok
};

DocxConversion docxToHtml(std::string_view bytes, const DocxReadLimits& limits = {});

ReadLinesResult readDocxNote(std::string_view bytes, const DocxReadLimits& limits = {});

}  // namespace quillary
