#pragma once
// The PDF writer (libharu, and the PNG library it links) is loaded only when a PDF is written or
// measured: the module quillary-pdf-writer.so (compose/pdf_writer/) carries the library's
// functions that note_pdf.cpp and pdf_text.cpp call, and pdfWriter() opens it on first use
// through common/module.h.
//
//   HPDF_Doc doc = pdfWriter().New(onError, &state);   // throws PdfWriterError without it
//   pdfWriter().Free(doc);

#include <hpdf.h>

#include <cstdint>

namespace quillary {

inline constexpr const char* kPdfWriterModuleName = "quillary-pdf-writer.so";
inline constexpr const char* kPdfWriterEntryPoint = "quillary_pdf_writer";

// The library's functions, each named as the library names it without its "HPDF_" prefix.
struct PdfWriterModule {
  static constexpr std::uint32_t kVersion = 1;
  std::uint32_t version;
  decltype(&HPDF_AddPage) AddPage;
  decltype(&HPDF_CreateExtGState) CreateExtGState;
  decltype(&HPDF_ExtGState_SetAlphaFill) ExtGState_SetAlphaFill;
  decltype(&HPDF_Font_TextWidth) Font_TextWidth;
  decltype(&HPDF_Free) Free;
  decltype(&HPDF_GetFont) GetFont;
  decltype(&HPDF_GetStreamSize) GetStreamSize;
  decltype(&HPDF_New) New;
  decltype(&HPDF_Page_BeginText) Page_BeginText;
  decltype(&HPDF_Page_EndText) Page_EndText;
  decltype(&HPDF_Page_GRestore) Page_GRestore;
  decltype(&HPDF_Page_GSave) Page_GSave;
  decltype(&HPDF_Page_LineTo) Page_LineTo;
  decltype(&HPDF_Page_MoveTo) Page_MoveTo;
  decltype(&HPDF_Page_SetExtGState) Page_SetExtGState;
  decltype(&HPDF_Page_SetFontAndSize) Page_SetFontAndSize;
  decltype(&HPDF_Page_SetHeight) Page_SetHeight;
  decltype(&HPDF_Page_SetLineWidth) Page_SetLineWidth;
  decltype(&HPDF_Page_SetRGBFill) Page_SetRGBFill;
  decltype(&HPDF_Page_SetRGBStroke) Page_SetRGBStroke;
  decltype(&HPDF_Page_SetWidth) Page_SetWidth;
  decltype(&HPDF_Page_Stroke) Page_Stroke;
  decltype(&HPDF_Page_TextOut) Page_TextOut;
  decltype(&HPDF_ReadFromStream) ReadFromStream;
  decltype(&HPDF_ResetStream) ResetStream;
  decltype(&HPDF_SaveToStream) SaveToStream;
  decltype(&HPDF_SetCompressionMode) SetCompressionMode;
  decltype(&HPDF_SetInfoAttr) SetInfoAttr;
};

// The module's table, opened on the first call; throws PdfWriterError (compose/note_pdf.h) naming
// the module when it cannot be loaded.
const PdfWriterModule& pdfWriter();

}  // namespace quillary
