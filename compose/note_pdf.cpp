/*
 * Renders a note to PDF bytes through the libharu writer. renderNotePdf creates one NoteDocument
 * and sets its info, then draws top to bottom: header, a rule, the non-blank sections, signoff,
 * appendix blocks and an optional finalized line. Last come the footers, which need the final page
 * count, and save. NoteDocument keeps a cursor y_ that moves down with every drawn line and opens
 * a new page when a line would pass kLowest, so drawing only ever goes forward. Writer errors land
 * in ErrorState through a C callback, and check() turns them into PdfWriterError after each step.
 */
#include "compose/note_pdf.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"
#include "compose/pdf_text.h"
#include "compose/pdf_writer_module.h"

namespace quillary {
namespace {

// Sizes are in points: 64 + 484 + 64 = 612, so the text fills the page between equal margins.
// kRight is 548, kTop 728 and kLowest 92, which keeps body text 48 points above the footer rule at
// 44.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr double kMargin = 64;
constexpr double kTextWidth = 484;
constexpr double kRight = kMargin + kTextWidth;
constexpr double kTop = kPageHeight - kMargin;
constexpr double kLowest = kMargin + 28;

struct Rgb {
  float r, g, b;
};
// Colour components are fractions from 0 to 1, as the writer's RGB calls take them.
constexpr Rgb kInk{0.08f, 0.08f, 0.08f};
constexpr Rgb kMuted{0.41f, 0.45f, 0.43f};
constexpr Rgb kRule{0.9f, 0.88f, 0.84f};

constexpr const char* kProduct = "Quillary";

// libharu reports errors through a C callback: it records the first one and never throws
// through C code; the document checks it after every step that matters.
struct ErrorState {
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
};

// Only the first error is kept; later errors do not overwrite its code or detail.
void onError(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
  auto* state = static_cast<ErrorState*>(userData);
  if (state->error == HPDF_OK) {
    state->error = error;
    state->detail = detail;
  }
}

// Document information strings use PDFDocEncoding, which places the dashes, bullet, ellipsis
// and euro elsewhere than Windows-1252.
std::string toPdfDocEncoding(const std::string& safeUtf8) {
  // Converts to Windows-1252 first, then moves the few bytes whose position differs in
  // PDFDocEncoding; all other bytes are kept.
  std::string bytes = toWinAnsi(safeUtf8);
  for (char& c : bytes) {
    switch (static_cast<unsigned char>(c)) {
      case 0x97:
        c = '\x84';
        break;  // em dash
      case 0x96:
        c = '\x85';
        break;  // en dash
      case 0x95:
        c = '\x80';
        break;  // bullet
      case 0x85:
        c = '\x83';
        break;  // ellipsis
      case 0x80:
        c = '\xA0';
        break;  // euro
      default:
        break;
    }
  }
  return bytes;
}

// Tabs and carriage returns are not glyphs of the standard fonts; they are drawn as spaces.
std::string drawable(const std::string& line) {
  std::string out = line;
  for (char& c : out) {
    if (c == '\t' || c == '\r') c = ' ';
  }
  return out;
}

// The longest start of `text` that fits the width, ending in an ellipsis when it was cut.
std::string fitToWidth(const std::string& text, PdfFont font, double size, double width) {
  // The ellipsis width is counted from the start, so the cut text plus the ellipsis fits.
  // Characters are added whole, by code point, and if even the ellipsis does not fit, the result
  // is the ellipsis alone.
  if (pdfTextWidth(text, font, size) <= width) return text;
  const std::string ellipsis = "\u2026";
  double used = pdfTextWidth(ellipsis, font, size);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = codePointSize(text, i);
    const std::string_view character = std::string_view(text).substr(i, length);
    used += pdfTextWidth(character, font, size);
    if (used > width) break;
    out.append(character);
    i += length;
  }
  return out + ellipsis;
}

// Document information strings have a length limit in the writer; a title never needs more.
constexpr std::size_t kMaxTitleCharacters = 500;

// Owns one writer document and its pages; copying is deleted because the destructor frees the
// document.
class NoteDocument {
 public:
  // errors_ is declared before doc_, so it is initialised before the writer can call onError with
  // its address.
  NoteDocument() : doc_(pdfWriter().New(onError, &errors_)) {
    if (doc_ == nullptr) throw PdfWriterError("The PDF writer could not start.");
    pdfWriter().SetCompressionMode(doc_, HPDF_COMP_ALL);
    for (PdfFont font : {PdfFont::TimesRoman, PdfFont::TimesBold, PdfFont::Helvetica}) {
      // Fonts are stored by PdfFont's integer value in the three-entry array, all with
      // WinAnsiEncoding to match toWinAnsi.
      fonts_[static_cast<int>(font)] =
          pdfWriter().GetFont(doc_, pdfFontName(font), "WinAnsiEncoding");
    }
    check();
  }
  ~NoteDocument() { pdfWriter().Free(doc_); }
  NoteDocument(const NoteDocument&) = delete;
  NoteDocument& operator=(const NoteDocument&) = delete;

  void setInfo(const std::string& title) {
    const std::string safe = pdfSafeText(title);
    pdfWriter().SetInfoAttr(
        doc_, HPDF_INFO_TITLE,
        toPdfDocEncoding(std::string(firstCodePoints(safe, kMaxTitleCharacters))).c_str());
    pdfWriter().SetInfoAttr(
        doc_, HPDF_INFO_CREATOR,
        toPdfDocEncoding(std::string(kProduct) + " \u2014 Powered by Orvane").c_str());
    pdfWriter().SetInfoAttr(doc_, HPDF_INFO_PRODUCER, kProduct);
    check();
  }

  void addPage() {
    HPDF_Page page = pdfWriter().AddPage(doc_);
    pdfWriter().Page_SetWidth(page, kPageWidth);
    pdfWriter().Page_SetHeight(page, kPageHeight);
    pages_.push_back(page);
    y_ = kTop;
    check();
  }

  void lower(double amount) { y_ -= amount; }
  double y() const { return y_; }

  // Starts a new page when content of this height would go below kLowest.
  void makeRoom(double height) {
    if (y_ - height < kLowest) addPage();
  }

  // Wraps to the text width and draws line by line, each taking size + gap points with its
  // baseline one font size below the cursor; a page break can fall between any two lines.
  void block(const std::string& text, PdfFont font, double size, Rgb colour = kInk,
             double gap = 4) {
    for (const std::string& line : wrapForPdf(pdfSafeText(text), font, size, kTextWidth)) {
      makeRoom(size + gap);
      drawText(pages_.back(), line, font, size, kMargin, y_ - size, colour, 1.0);
      y_ -= size + gap;
    }
  }

  void rule(HPDF_Page page, double x1, double y1, double x2, double y2, double thickness) {
    pdfWriter().Page_SetLineWidth(page, static_cast<HPDF_REAL>(thickness));
    pdfWriter().Page_SetRGBStroke(page, kRule.r, kRule.g, kRule.b);
    pdfWriter().Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
    pdfWriter().Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
    pdfWriter().Page_Stroke(page);
  }

  void ruleAcross() { rule(pages_.back(), kMargin, y_, kRight, y_, 0.6); }

  void footers(const std::string& footLeft, bool synthetic) {
    // The end of the left footer always shows; a name too long for the line is cut short.
    const std::string tail =
        std::string(synthetic ? " \u00b7 Synthetic records" : "") + " \u00b7 " + kProduct;
    const std::size_t count = pages_.size();
    for (std::size_t i = 0; i < count; ++i) {
      HPDF_Page page = pages_[i];
      rule(page, kMargin, 44, kRight, 44, 0.5);
      const std::string right = "Page " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                " \u00b7 Powered by Orvane";
      // The right footer is measured and right-aligned. The name gets what is left after it, a
      // 12-point gap and the tail, so the tail is never cut.
      const double width = pdfTextWidth(right, PdfFont::Helvetica, 8);
      const double leftRoom = kTextWidth - width - 12 - pdfTextWidth(tail, PdfFont::Helvetica, 8);
      const std::string left =
          fitToWidth(pdfSafeText(footLeft), PdfFont::Helvetica, 8, leftRoom) + tail;
      drawText(page, left, PdfFont::Helvetica, 8, kMargin, 30, kMuted, 1.0);
      drawText(page, right, PdfFont::Helvetica, 8, kRight - width, 30, kMuted, 0.8);
    }
    check();
  }

  std::string save() {
    // Writes to the writer's memory stream, then reads it back into a buffer of the reported size,
    // shrunk to what was read.
    pdfWriter().SaveToStream(doc_);
    check();
    std::string bytes(pdfWriter().GetStreamSize(doc_), '\0');
    pdfWriter().ResetStream(doc_);
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    pdfWriter().ReadFromStream(doc_, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
    // Reading to the end of the stream reports HPDF_STREAM_EOF, which is no failure.
    if (errors_.error == HPDF_STREAM_EOF) errors_.error = HPDF_OK;
    check();
    return bytes;
  }

 private:
  void drawText(HPDF_Page page, const std::string& utf8, PdfFont font, double size, double x,
                double baseline, Rgb colour, double opacity) {
    // Tabs and carriage returns become spaces before conversion, and a line that converts to
    // nothing draws nothing. GSave/GRestore keep the fill colour and opacity from leaking into
    // later drawing.
    const std::string bytes = toWinAnsi(drawable(utf8));
    if (bytes.empty()) return;
    // Opacity lives in the graphics state, which may only change outside a text object.
    pdfWriter().Page_GSave(page);
    if (opacity < 1.0) {
      HPDF_ExtGState state = pdfWriter().CreateExtGState(doc_);
      pdfWriter().ExtGState_SetAlphaFill(state, static_cast<HPDF_REAL>(opacity));
      pdfWriter().Page_SetExtGState(page, state);
    }
    pdfWriter().Page_SetRGBFill(page, colour.r, colour.g, colour.b);
    pdfWriter().Page_BeginText(page);
    pdfWriter().Page_SetFontAndSize(page, fonts_[static_cast<int>(font)],
                                    static_cast<HPDF_REAL>(size));
    pdfWriter().Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(baseline),
                             bytes.c_str());
    pdfWriter().Page_EndText(page);
    pdfWriter().Page_GRestore(page);
  }

  // Turns the first recorded error into an exception, with its code in hex and its detail in
  // decimal.
  void check() {
    if (errors_.error != HPDF_OK) {
      char message[96];
      std::snprintf(message, sizeof message, "The PDF writer failed (error 0x%04X, detail %u).",
                    static_cast<unsigned>(errors_.error), static_cast<unsigned>(errors_.detail));
      throw PdfWriterError(message);
    }
  }

  ErrorState errors_;
  HPDF_Doc doc_;
  HPDF_Font fonts_[3] = {};
  std::vector<HPDF_Page> pages_;
  double y_ = kTop;
};

}  // namespace

std::string renderNotePdf(const NotePdfInput& input) {
  NoteDocument doc;
  // The left footer text also serves as the document title.
  doc.setInfo(input.footLeft);
  doc.addPage();

  for (std::size_t i = 0; i < input.header.size(); ++i) {
    if (i == 0) {
      doc.block(input.header[i], PdfFont::TimesBold, 14);
    } else {
      doc.block(input.header[i], PdfFont::TimesRoman, 11);
    }
  }
  doc.lower(6);
  // Keeps the rule under the header on the same page as 8 points of space below it.
  doc.makeRoom(8);
  doc.ruleAcross();
  doc.lower(12);

  for (const NoteSectionText& section : input.sections) {
    // Blank sections are left out entirely, heading included.
    if (isBlank(section.body)) continue;
    // Room for the heading and the first line of its body, at least 30 points: a one-line
    // heading with its first line needs 31, and with only 30 the heading could stand alone.
    const double headingHeight =
        16.5 *
        static_cast<double>(
            wrapForPdf(pdfSafeText(section.heading), PdfFont::TimesBold, 11.5, kTextWidth).size());
    doc.makeRoom(std::max(30.0, headingHeight + 14.5));
    doc.block(section.heading, PdfFont::TimesBold, 11.5, kInk, 5);
    doc.block(section.body, PdfFont::TimesRoman, 11, kInk, 3.5);
    doc.lower(9);
  }

  if (!input.signoff.empty()) {
    doc.lower(6);
    for (const std::string& line : input.signoff) doc.block(line, PdfFont::TimesRoman, 11);
  }

  for (const PdfAppendixBlock& appendix : input.appendix) {
    doc.lower(14);
    // 30 points is one title line (11.5 + 5) plus one 10.5-point line (10.5 + 3), so a title is
    // not left alone at a page foot.
    doc.makeRoom(30);
    doc.block(appendix.title, PdfFont::TimesBold, 11.5, kInk, 5);
    for (const std::string& line : appendix.lines) {
      doc.block(line, PdfFont::TimesRoman, 10.5, kInk, 3);
    }
  }

  if (input.finalizedLine) {
    doc.lower(10);
    doc.block(*input.finalizedLine, PdfFont::Helvetica, 8, kMuted);
  }

  // Footers run only after all content, since each shows the total page count.
  doc.footers(input.footLeft, input.synthetic);
  return doc.save();
}

}  // namespace quillary
