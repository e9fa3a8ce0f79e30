// The HTML and text readers take any bytes: lines come back, each without trailing white space,
// and no line holds a line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format/read_html.h"
#include "format/read_note.h"
#include "format/read_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& lines : {quillary::htmlToSampleLines(bytes),
                            quillary::readTextNote(quillary::decodeUtf8Text(bytes))}) {
    for (const quillary::SampleLine& line : quillary::mergeWrappedLines(lines)) {
      if (line.text.find('\n') != std::string::npos) std::abort();
      if (!line.text.empty() && (line.text.back() == ' ' || line.text.back() == '\t')) std::abort();
    }
  }
  quillary::decodeHtmlEntities(quillary::decodeUtf8Text(bytes));
  quillary::sniffNoteFileKind("note.docx", bytes);
  return 0;
}
