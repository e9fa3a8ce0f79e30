// Any bytes given to the PDF reader end in lines or a message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/read_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  quillary::PdfReadLimits limits;
  limits.timeBudget = std::chrono::milliseconds(2000);
  limits.maxPages = 20;
  limits.separateProcess = false;  // coverage is measured in this process
  (void)quillary::readPdfNote(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  return 0;
}
