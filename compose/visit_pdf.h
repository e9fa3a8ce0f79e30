#pragma once
// The PDF of one visit note as the note view exports it.
//
//   std::string pdf = quillary::visitPdf(visit, patient, currentTemplate, /*synthetic=*/false);
//   // footer "Jonah Whitlock · 09/21/2026 · Quillary", closing line "Draft — not finalized"
//
// Throws PdfWriterError when the PDF writer itself fails.

#include <string>

#include "compose/note_pdf.h"
#include "format/template.h"
#include "records/record_types.h"
#include "records/visit.h"

namespace quillary {

// The layout input of a visit: its header, sections and sign-off, the footer text, the closing
// line about finalization and, for an approved plan, the plan block.
NotePdfInput visitPdfInput(const Visit& visit, const Patient& patient,
                           const NoteTemplate& noteTemplate, bool synthetic);

std::string visitPdf(const Visit& visit, const Patient& patient, const NoteTemplate& noteTemplate,
                     bool synthetic);

// An instant (ISO-8601) in the machine's time zone, as in "7/6/2026, 2:03 PM"; the text itself
// when it cannot be read.
std::string localDateTimeText(const std::string& isoInstant);

// The plain text of a visit note, with the template's inline-heading flag.
std::string noteToText(const Visit& visit, bool inlineHeadings);

}  // namespace quillary
