// The module quillary-pdf-writer.so: libharu's functions for note_pdf.cpp and pdf_text.cpp
// (compose/pdf_writer_module.h).
#include "common/module.h"
#include "compose/pdf_writer_module.h"

// Fills the table by position in the member order of PdfWriterModule, starting with kVersion. A
// member added to the struct must be added here at the same place.
QUILLARY_MODULE_EXPORT const quillary::PdfWriterModule* quillary_pdf_writer() {
  static const quillary::PdfWriterModule table{
      quillary::PdfWriterModule::kVersion,
      &HPDF_AddPage,
      &HPDF_CreateExtGState,
      &HPDF_ExtGState_SetAlphaFill,
      &HPDF_Font_TextWidth,
      &HPDF_Free,
      &HPDF_GetFont,
      &HPDF_GetStreamSize,
      &HPDF_New,
      &HPDF_Page_BeginText,
      &HPDF_Page_EndText,
      &HPDF_Page_GRestore,
      &HPDF_Page_GSave,
      &HPDF_Page_LineTo,
      &HPDF_Page_MoveTo,
      &HPDF_Page_SetExtGState,
      &HPDF_Page_SetFontAndSize,
      &HPDF_Page_SetHeight,
      &HPDF_Page_SetLineWidth,
      &HPDF_Page_SetRGBFill,
      &HPDF_Page_SetRGBStroke,
      &HPDF_Page_SetWidth,
      &HPDF_Page_Stroke,
      &HPDF_Page_TextOut,
      &HPDF_ReadFromStream,
      &HPDF_ResetStream,
      &HPDF_SaveToStream,
      &HPDF_SetCompressionMode,
      &HPDF_SetInfoAttr,
  };
  // The table has static storage, so the returned pointer stays valid while the module stays
  // loaded.
  return &table;
}
