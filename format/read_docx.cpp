/*
 * Turns .docx bytes into note lines in two stages. docxToHtml itself refuses oversized files and
 * compound-format ones, then hands the archive to a separately loaded module that writes HTML.
 * readDocxNote reads that HTML with htmlToSampleLines. The module is loaded once, on the first
 * Word file read, and a failed load is kept and reported on every later call.
 */
#include "format/read_docx.h"

#include "common/module.h"
#include "format/docx_reader_module.h"
#include "format/read_html.h"
#include "format/reading_internal.h"

namespace quillary {

Outcome<std::string> docxToHtml(std::string_view bytes, const DocxReadLimits& limits) {
  auto fail = [](std::string message) { return Failure{std::move(message)}; };
  if (bytes.size() > limits.maxBytes) {
    return fail("This Word file is larger than " + reading::sizeText(limits.maxBytes) +
                " and cannot be read as a note.");
  }
  // These leading bytes mark a compound file, which covers both an encrypted .docx and a legacy
  // .doc; it is refused before any unpacking.
  if (bytes.starts_with("\xD0\xCF\x11\xE0")) {
    return fail(
        "This Word file is password-protected or in the old .doc format; save it as .docx "
        "without a password and try again.");
  }
  // libzip and pugixml are opened with the first Word file read.
  static const Outcome<const DocxReaderModule*> reader =
      loadModule<DocxReaderModule>(kDocxReaderModuleName, kDocxReaderEntryPoint);
  if (!reader) return fail("Word files cannot be read: " + reader.message());
  return (*reader)->toHtml(bytes, limits,
                           "This Word file unpacks to more than " +
                               reading::sizeText(limits.maxPartBytes) + " and was not read.");
}

Outcome<std::vector<SampleLine>> readDocxNote(std::string_view bytes,
                                              const DocxReadLimits& limits) {
  Outcome<std::string> html = docxToHtml(bytes, limits);
  if (!html) return Failure{html.message()};
  return htmlToSampleLines(*html);
}

}  // namespace quillary
