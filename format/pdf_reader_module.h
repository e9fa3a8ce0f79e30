#pragma once
// The PDF library is loaded only when a PDF is read: its text extraction lives in the module
// quillary-pdf-reader.so (format/pdf_reader/), which read_pdf.cpp opens on first use through
// common/module.h and calls through this table.
//
//   static const Outcome<const PdfReaderModule*> reader =
//       loadModule<PdfReaderModule>(kPdfReaderModuleName, kPdfReaderEntryPoint);
//   if (reader) {
//     (*reader)->prepare();                                   // before forking a reader
//     Outcome<std::vector<PdfPageRuns>> pages = (*reader)->extract(bytes, limits);
//   }

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "format/read_pdf.h"

namespace quillary {

inline constexpr const char* kPdfReaderModuleName = "quillary-pdf-reader.so";
inline constexpr const char* kPdfReaderEntryPoint = "quillary_pdf_reader";

// What a PDF that cannot be read is told, by the module and by the process that runs it.
inline constexpr const char* kPdfTookTooLong = "This PDF took too long to read and was not read.";
inline constexpr const char* kPdfNeedsTooMuchMemory =
    "This PDF needs more memory than a note and was not read.";
inline constexpr const char* kPdfDamaged = "This PDF is damaged and cannot be read.";

// One shown string as the library gives it: a `PdfTextItem` whose text is still code points
// (any value the file holds; the reader makes them valid UTF-8).
struct PdfTextRun {
  std::u32string text;
  double x = 0;
  double y = 0;
  double width = 0;
  double scaleY = 0;
  std::string fontName;
};

using PdfPageRuns = std::vector<PdfTextRun>;

struct PdfReaderModule {
  static constexpr std::uint32_t kVersion = 1;
  std::uint32_t version;
  // Sets up the library's global state; safe to call again, from any thread.
  void (*prepare)();
  // The runs of every page of a file that passed the size checks, within the limits' pages,
  // characters and time; a damaged, encrypted or oversized file fails with its message.
  Outcome<std::vector<PdfPageRuns>> (*extract)(std::string_view bytes, const PdfReadLimits& limits);
};

}  // namespace quillary
