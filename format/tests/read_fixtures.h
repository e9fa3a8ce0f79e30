/*
 * Returns test inputs as byte strings. makePdf reads the PDF writer's memory stream back out, and
 * makeZip writes into a libzip buffer source that is kept alive past closing, then read back.
 * makeDocx layers a minimal document part on makeZip. The plain, bold, heading and listItem
 * helpers build the expected SampleLine values, and PrintTo lets gtest print them with their hint
 * name.
 */
#pragma once
// Small note files built in memory for the reader tests: PDFs with chosen text items (through
// the PDF writer library), zip archives with chosen parts, and the committed sample notes.

#include <hpdf.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "format/sample_line.h"

namespace quillary::testing {

// Reads a committed sample in binary mode from the samples directory under QUILLARY_SOURCE_DIR,
// which the build must define.
inline std::string readSampleFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(QUILLARY_SOURCE_DIR) / "samples" / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One text item drawn at x, y in PDF page units, using a font name known to the PDF library and a
// point size.
struct TextAt {
  double x;
  double y;
  std::string text;
  const char* font = "Helvetica";
  double size = 10.5;
};

struct PdfOptions {
  const char* userPassword = nullptr;  // encrypts the file
  bool drawRectangleOnly = false;      // a page with graphics but no text
};

// Error handler given to HPDF_New that does nothing, so makePdf reports no library errors.
inline void ignorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

// Adds one Letter portrait page per inner vector and draws each item in its own text block. With a
// user password, a fixed owner password is set alongside it.
inline std::string makePdf(const std::vector<std::vector<TextAt>>& pages, PdfOptions options = {}) {
  HPDF_Doc pdf = HPDF_New(ignorePdfError, nullptr);
  for (const auto& items : pages) {
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    if (options.drawRectangleOnly) {
      HPDF_Page_Rectangle(page, 100, 100, 200, 200);
      HPDF_Page_Fill(page);
    }
    for (const TextAt& item : items) {
      HPDF_Page_BeginText(page);
      HPDF_Page_SetFontAndSize(page, HPDF_GetFont(pdf, item.font, nullptr),
                               static_cast<HPDF_REAL>(item.size));
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(item.x), static_cast<HPDF_REAL>(item.y),
                        item.text.c_str());
      HPDF_Page_EndText(page);
    }
  }
  if (options.userPassword != nullptr) {
    HPDF_SetPassword(pdf, "owner-secret", options.userPassword);
  }
  // The document is saved to the library's memory stream and rewound, then read back in 4,096-byte
  // chunks.
  HPDF_SaveToStream(pdf);
  HPDF_ResetStream(pdf);
  std::string bytes;
  HPDF_BYTE buffer[4096];
  while (true) {
    HPDF_UINT32 size = sizeof buffer;
    HPDF_STATUS status = HPDF_ReadFromStream(pdf, buffer, &size);
    // Appending before the status check keeps the bytes returned by the final call.
    bytes.append(reinterpret_cast<const char*>(buffer), size);
    if (status != HPDF_OK || size == 0) break;
  }
  HPDF_Free(pdf);
  return bytes;
}

struct ZipPart {
  std::string name;
  std::string content;
};

// A zip archive of the parts, deflated or stored.
inline std::string makeZip(const std::vector<ZipPart>& parts, bool deflate = true) {
  // Writes into an empty growable buffer source. zip_source_keep lets target outlive zip_close,
  // which would otherwise free it with the archive, so the written bytes can be read back
  // afterwards.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) throw std::runtime_error("cannot open zip for writing");
  zip_source_keep(target);
  for (const ZipPart& part : parts) {
    // With freep 0 the part's bytes are used in place and read at zip_close, so parts must stay
    // alive until then.
    zip_source_t* source = zip_source_buffer(archive, part.content.data(), part.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add zip part");
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write zip");
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  zip_source_free(target);
  return bytes;
}

inline const char* kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A .docx holding the given body XML (and styles XML when not empty).
inline std::string makeDocx(const std::string& bodyXml, const std::string& stylesXml = "") {
  std::vector<ZipPart> parts = {
      {"word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") +
                                kWordNs + "><w:body>" + bodyXml + "</w:body></w:document>"}};
  // styles.xml is added only for non-empty style XML; otherwise the package holds just
  // word/document.xml.
  if (!stylesXml.empty()) {
    parts.push_back({"word/styles.xml", std::string("<?xml version=\"1.0\"?><w:styles ") + kWordNs +
                                            ">" + stylesXml + "</w:styles>"});
  }
  return makeZip(parts);
}

// Expected lines: plain carries no hint, and each of the others carries its matching LineHint.
inline SampleLine plain(std::string text) {
  return {std::move(text), std::nullopt};
}
inline SampleLine bold(std::string text) {
  return {std::move(text), LineHint::Bold};
}
inline SampleLine heading(std::string text) {
  return {std::move(text), LineHint::Heading};
}
inline SampleLine listItem(std::string text) {
  return {std::move(text), LineHint::List};
}

}  // namespace quillary::testing

namespace quillary {
// Readable failure output for line comparisons.
inline void PrintTo(const SampleLine& line, std::ostream* os) {
  *os << "{\"" << line.text << "\""
      << (line.hint ? ", " + std::string(lineHintName(*line.hint)) : std::string()) << "}";
}
}  // namespace quillary
