// Opening the PDF writer's module.
#include "compose/pdf_writer_module.h"

#include "common/module.h"
#include "compose/note_pdf.h"

namespace quillary {

// The outcome of loading, failure included, is kept for the whole process. After one failure,
// every later call throws PdfWriterError with the same message.
const PdfWriterModule& pdfWriter() {
  static const Outcome<const PdfWriterModule*> writer =
      loadModule<PdfWriterModule>(kPdfWriterModuleName, kPdfWriterEntryPoint);
  if (!writer) throw PdfWriterError(writer.message());
  return **writer;
}

}  // namespace quillary
