/*
 * Renders notes into PDF and DOCX bytes in memory. buildPdf drives the PDF library page by page,
 * keeps errors reported through the C callback in PdfDoc, checks them after saving, and reads the
 * saved stream back. buildDocx assembles seven XML parts, of which only document.xml and core.xml
 * depend on the input, and stores them with libzip into a memory buffer under a fixed timestamp,
 * then reads that buffer back. Fixed metadata dates and uncompressed entries keep each DOCX the
 * same across runs.
 */
#include "tools/sample_notes/note_files.h"

#include <hpdf.h>
#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace quillary::samples {

namespace {

// The PDF library reports errors through a C callback; they are kept and thrown once control is
// back in our own code.
void notePdfError(HPDF_STATUS error, HPDF_STATUS, void* data) {
  // Only the first error is kept; later reports are dropped.
  auto* first = static_cast<HPDF_STATUS*>(data);
  if (*first == 0) *first = error;
}

// error is declared before doc, so it is initialized first and its address is valid when HPDF_New
// registers it. The destructor frees the document on every exit, including exceptions.
struct PdfDoc {
  HPDF_STATUS error = 0;
  HPDF_Doc doc = HPDF_New(notePdfError, &error);
  ~PdfDoc() { HPDF_Free(doc); }
};

// Escapes the four characters that matter here. Apostrophes pass through, which the double-quoted
// attributes allow.
std::string escapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Namespace declaration spliced into the root element of the styles, numbering and document parts.
constexpr const char* kMainNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Declares a type for each part buildDocx adds; a new part needs an entry here or an extension
// default.
std::string contentTypes() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/><Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)";
}

std::string packageRels() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/></Relationships>)";
}

// Links the body to styles.xml and numbering.xml; the list paragraphs depend on the second link.
std::string documentRels() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/></Relationships>)";
}

std::string styles() {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles )") +
         kMainNs +
         R"(><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:sz w:val="21"/></w:rPr></w:rPrDefault></w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="ListParagraph"><w:name w:val="List Paragraph"/><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/></w:pPr></w:style></w:styles>)";
}

// One bullet list definition with a dash at level 0 and a hanging indent. numId 1 points at it,
// and document() refers to that id.
std::string numbering() {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering )") +
         kMainNs +
         R"(><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="-"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
}

// Fixed created and modified times keep core.xml the same on every run; the author is escaped for
// both fields.
std::string coreProperties(std::string_view author) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>)" +
         escapeXml(author) + "</dc:creator><cp:lastModifiedBy>" + escapeXml(author) +
         R"(</cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">2026-01-01T00:00:00Z</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">2026-01-01T00:00:00Z</dcterms:modified></cp:coreProperties>)";
}

// Each DocxParagraph becomes one w:p. Empty text gives a paragraph with no run, which shows as a
// blank line. list adds the ListParagraph style with numId 1.
std::string document(const std::vector<DocxParagraph>& paragraphs) {
  std::string xml = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document )") + kMainNs +
                    "><w:body>";
  for (const DocxParagraph& p : paragraphs) {
    xml += "<w:p>";
    if (p.list) {
      xml +=
          "<w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/>"
          "<w:numId w:val=\"1\"/></w:numPr></w:pPr>";
    }
    if (!p.text.empty()) {
      xml += "<w:r>";
      if (p.bold) xml += "<w:rPr><w:b/></w:rPr>";
      xml += "<w:t xml:space=\"preserve\">" + escapeXml(p.text) + "</w:t></w:r>";
    }
    xml += "</w:p>";
  }
  // US Letter at 12240 by 15840 twentieths of a point, with 1440-unit, one-inch margins.
  xml +=
      "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
      "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
      "</w:sectPr></w:body></w:document>";
  return xml;
}

// zip_strerror reports the archive's last error. [[noreturn]] lets callers use it as the end of a
// failure branch.
[[noreturn]] void throwZipError(zip_t* archive) {
  throw std::runtime_error(std::string("zip writer error: ") + zip_strerror(archive));
}

}  // namespace

// Makes one letter-size page per inner vector and draws each line as its own text block at its own
// coordinates and font size.
std::string buildPdf(const std::vector<std::vector<PdfTextLine>>& pages) {
  PdfDoc pdf;
  // Checked before any other call, because the handle is used by every call below.
  if (pdf.doc == nullptr) throw std::runtime_error("PDF writer could not start");
  HPDF_SetCompressionMode(pdf.doc, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf.doc, HPDF_INFO_PRODUCER, "Quillary sample notes");
  HPDF_SetInfoAttr(pdf.doc, HPDF_INFO_AUTHOR, "Synthetic records");
  HPDF_Font regular = HPDF_GetFont(pdf.doc, "Helvetica", nullptr);
  HPDF_Font bold = HPDF_GetFont(pdf.doc, "Helvetica-Bold", nullptr);
  for (const std::vector<PdfTextLine>& lines : pages) {
    HPDF_Page page = HPDF_AddPage(pdf.doc);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    for (const PdfTextLine& line : lines) {
      HPDF_Page_BeginText(page);
      HPDF_Page_SetFontAndSize(page, line.bold ? bold : regular, static_cast<HPDF_REAL>(line.size));
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(line.x), static_cast<HPDF_REAL>(line.y),
                        line.text.c_str());
      HPDF_Page_EndText(page);
    }
  }
  // Errors are checked only after saving, so calls after a failure still run. The first code
  // stored by notePdfError is the one reported.
  HPDF_SaveToStream(pdf.doc);
  if (pdf.error != 0) throw std::runtime_error("PDF writer error " + std::to_string(pdf.error));
  // Rewinds the memory stream so reading starts at the first byte.
  HPDF_ResetStream(pdf.doc);
  std::string bytes;
  HPDF_BYTE buffer[4096];
  while (true) {
    HPDF_UINT32 size = sizeof buffer;
    HPDF_STATUS status = HPDF_ReadFromStream(pdf.doc, buffer, &size);
    // A read near the end can return bytes together with a non-OK status, so the bytes are kept
    // before the status is checked.
    bytes.append(reinterpret_cast<const char*>(buffer), size);
    if (status != HPDF_OK || size == 0) break;
  }
  return bytes;
}

// The order of the parts is the order of the zip entries, so changing it changes the output bytes.
std::string buildDocx(const std::vector<DocxParagraph>& paragraphs, std::string_view author) {
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", contentTypes()},
      {"_rels/.rels", packageRels()},
      {"word/document.xml", document(paragraphs)},
      {"word/_rels/document.xml.rels", documentRels()},
      {"word/styles.xml", styles()},
      {"word/numbering.xml", numbering()},
      {"docProps/core.xml", coreProperties(author)},
  };

  zip_error_t error;
  zip_error_init(&error);
  // An empty, growable buffer source that the archive writes into.
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) throw std::runtime_error("zip writer could not start");
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(target);
    throw std::runtime_error("zip writer could not start");
  }
  // Adds a reference so the buffer survives zip_close releasing the archive's reference; keep
  // drops this reference on return.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(target, zip_source_free);

  // 1 January 2026, 00:00, in MS-DOS form.
  const zip_uint16_t dosDate = static_cast<zip_uint16_t>(((2026 - 1980) << 9) | (1 << 5) | 1);
  // Midnight. dosDate packs the year offset 46 into bits 9 to 15, month 1 at bit 5 and day 1:
  // 23552 + 32 + 1 = 23585.
  const zip_uint16_t dosTime = 0;
  for (const auto& [name, text] : parts) {
    // The source points at the part's text without freeing it, so `parts` must outlive zip_close,
    // which it does as a local.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    if (source == nullptr) throwZipError(archive);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // A failed add leaves the source with the caller, so it is freed here.
    if (index < 0) {
      zip_source_free(source);
      throwZipError(archive);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Stored entries with a fixed time make the zip bytes the same on every run.
    if (zip_set_file_compression(archive, i, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_dostime(archive, i, dosTime, dosDate, 0) != 0) {
      throwZipError(archive);
    }
  }
  // zip_close writes all entries into target. On failure the archive stays open, so the message is
  // read before discarding it.
  if (zip_close(archive) != 0) {
    std::string message = std::string("zip writer error: ") + zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(message);
  }

  std::string bytes;
  // Reopens the finished buffer to copy the whole zip out.
  if (zip_source_open(target) != 0) throw std::runtime_error("zip writer could not read back");
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  bytes.resize(static_cast<std::size_t>(size));
  const zip_int64_t read = zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  // A short read means the copy is incomplete, so it fails instead of returning a partial zip.
  if (read != size) throw std::runtime_error("zip writer could not read back");
  return bytes;
}

}  // namespace quillary::samples
