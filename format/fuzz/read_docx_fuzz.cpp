// Any bytes given to the Word reader end in lines or a message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/read_docx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  quillary::DocxReadLimits limits;
  limits.maxPartBytes = 4u << 20;
  (void)quillary::readDocxNote(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  return 0;
}
