#pragma once
// Reading a PDF note into lines: rows of positioned text, column gaps as four spaces, larger
// vertical gaps as blank lines, larger or bold type as hints, wrapped paragraphs joined again.
//
//   Outcome<std::vector<SampleLine>> lines = readPdfNote(bytes);   // default limits
//   if (lines) for (const SampleLine& l : *lines) ...
//
// The reading itself (`pdfItemsToLines`) works on the text items of each page, so it can be
// exercised without a PDF; `extractPdfText` gets those items from the file's bytes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "format/sample_line.h"

namespace quillary {

// One piece of text as the page shows it. x and y are the origin of its baseline in points from
// the page's bottom left; `scaleY` is the vertical scale of its text transform (the font's
// height on the page, 0 when unknown); `width` is its advance in points; `fontName` is the font's
// name as the file gives it, a subset prefix ("ABCDEF+") included.
struct PdfTextItem {
  std::string str;
  double x = 0;
  double y = 0;
  double width = 0;
  double scaleY = 0;
  std::string fontName;
};

using PdfPageItems = std::vector<PdfTextItem>;

// Bounds that keep a hostile or huge PDF from holding the caller. Exceeding one of them fails
// the file with a message; nothing partial is returned.
struct PdfReadLimits {
  std::size_t maxBytes = 64u << 20;
  int maxPages = 100;
  std::size_t maxCharacters = 2'000'000;
  // Object numbers and cross-reference sizes above this are refused before parsing: the parser
  // sizes its tables by what the file claims, so a few bytes could otherwise claim gigabytes.
  std::uint64_t maxObjects = 2'000'000;
  std::chrono::milliseconds timeBudget{10'000};
  // The reading runs in a child process whose processor time (the budget) and memory (this much
  // beyond what the process already maps) the system enforces, inside the PDF library's stream
  // decompression too; a child that overruns is killed and the file fails. Off only where a
  // process of its own is not wanted (a fuzzer measuring coverage).
  bool separateProcess = true;
  std::size_t maxMemoryBytes = std::size_t{1} << 30;
};

// The text items of every page, in page order. Fails with a message, never with a crash or a
// hang, whatever the bytes.
Outcome<std::vector<PdfPageItems>> extractPdfText(std::string_view bytes,
                                                  const PdfReadLimits& limits = {});

// Rows, column gaps, paragraph gaps and hints of the pages' items, then `mergeWrappedLines`.
std::vector<SampleLine> pdfItemsToLines(const std::vector<PdfPageItems>& pages);

// The font name without a subset prefix: "ABCDEF+Arial-BoldMT" -> "Arial-BoldMT".
std::string_view withoutSubsetPrefix(std::string_view fontName);

Outcome<std::vector<SampleLine>> readPdfNote(std::string_view bytes,
                                             const PdfReadLimits& limits = {});

// Joins a line to the one before when that one is a long unfinished line (more than 60
// characters, not ending in ".", ":", "!" or "?") and this one is a plain continuation
// (no hint, no list marker, starting with a lower-case letter, a digit or "(").
std::vector<SampleLine> mergeWrappedLines(const std::vector<SampleLine>& lines);

}  // namespace quillary
