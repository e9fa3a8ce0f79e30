/*
 * Prepares text for the PDF's standard fonts in four steps. pdfSafeText swaps a few typographic
 * characters for plain forms and drops what the fonts cannot show. toWinAnsi turns the result into
 * one byte per glyph. pdfTextWidth measures those bytes with font metrics from a document kept per
 * thread, and wrapForPdf uses that width to break lines, keeping a hanging indent for list items.
 * The writer module is loaded on the first measurement, through pdfWriter().
 */
#include "compose/pdf_text.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/pattern.h"
#include "common/text.h"
#include "compose/pdf_writer_module.h"

namespace quillary {
namespace {

// Font metrics come from a small document of our own per thread: libharu documents are not
// thread-safe, and loading the three standard fonts once keeps measuring cheap.
class MetricsDocument {
 public:
  // The document is created with no error handler. If it cannot be created, the constructor throws
  // std::runtime_error, not PdfWriterError.
  MetricsDocument() : doc_(pdfWriter().New(nullptr, nullptr)) {
    if (doc_ == nullptr) throw std::runtime_error("The PDF writer could not start.");
    // fonts_ is indexed by the enum's value, so this list, the array's size of 3 and PdfFont must
    // stay in step when a font is added.
    for (PdfFont font : {PdfFont::TimesRoman, PdfFont::TimesBold, PdfFont::Helvetica}) {
      fonts_[static_cast<int>(font)] =
          pdfWriter().GetFont(doc_, pdfFontName(font), "WinAnsiEncoding");
    }
  }
  // The font handles in fonts_ belong to this document and become unusable once it is freed.
  ~MetricsDocument() { pdfWriter().Free(doc_); }
  // Copies are forbidden because a copy would free the same document twice.
  MetricsDocument(const MetricsDocument&) = delete;
  MetricsDocument& operator=(const MetricsDocument&) = delete;

  HPDF_Font font(PdfFont font) const { return fonts_[static_cast<int>(font)]; }

 private:
  HPDF_Doc doc_;
  std::array<HPDF_Font, 3> fonts_{};
};

const MetricsDocument& metrics() {
  // Built on the first call in each thread and destroyed when that thread ends. If the constructor
  // throws, the exception reaches the caller, and the next call in that thread tries again.
  thread_local MetricsDocument document;
  return document;
}

struct Replacement {
  char32_t from;
  const char* to;
};

// Scanned linearly by pdfSafeText. Every target is ASCII, so a replacement never needs a second
// pass.
constexpr Replacement kPlainForms[] = {
    {U'\u2018', "'"},  {U'\u2019', "'"},  {U'\u201C', "\""}, {U'\u201D', "\""},
    {U'\u2192', "->"}, {U'\u2190', "<-"}, {U'\u2191', "up"}, {U'\u2193', "down"},
    {U'\u2265', ">="}, {U'\u2264', "<="}, {U'\u00A0', " "},  {U'\u2212', "-"},
};

// These are the control characters kept, printable ASCII, the upper half of Latin-1, and five
// characters that toWinAnsi maps into the 0x80-0x9F range.
bool standardFontsShow(char32_t cp) {
  if (cp == '\t' || cp == '\n' || cp == '\r') return true;
  if (cp >= 0x20 && cp <= 0x7E) return true;
  if (cp >= 0xA0 && cp <= 0xFF) return true;
  return cp == 0x2013 || cp == 0x2014 || cp == 0x2022 || cp == 0x2026 || cp == 0x20AC;
}

}  // namespace

const char* pdfFontName(PdfFont font) {
  switch (font) {
    case PdfFont::TimesRoman:
      return "Times-Roman";
    case PdfFont::TimesBold:
      return "Times-Bold";
    case PdfFont::Helvetica:
      return "Helvetica";
  }
  // Reached only by a value outside the enum's three names.
  return "Times-Roman";
}

std::string pdfSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t size = codePointSize(text, i);
    const char32_t cp = codePointAt(text, i);
    // A U+FFFD read from a single byte marks a malformed byte, which is skipped with no output.
    const bool valid = !(cp == 0xFFFD && size == 1);
    i += size;
    if (!valid) continue;
    const char* replacement = nullptr;
    for (const Replacement& r : kPlainForms) {
      if (r.from == cp) replacement = r.to;
    }
    // Example: "↑" becomes "up", "°" (U+00B0) is kept as it is, and "✓" is dropped.
    if (replacement != nullptr) {
      out += replacement;
    } else if (standardFontsShow(cp)) {
      appendCodePoint(out, cp);
    }
  }
  return out;
}

std::string toWinAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = codePointAt(utf8, i);
    i += codePointSize(utf8, i);
    // Below 0x80, and from 0xA0 to 0xFF, the code point equals its Windows-1252 byte. This
    // includes control characters such as tab.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    switch (cp) {
      case 0x20AC:
        out += '\x80';
        break;
      case 0x2026:
        out += '\x85';
        break;
      case 0x2022:
        out += '\x95';
        break;
      case 0x2013:
        out += '\x96';
        break;
      case 0x2014:
        out += '\x97';
        break;
      default:
        // U+0080-U+009F land here too, since Windows-1252 uses those bytes for other glyphs.
        out += '?';
        break;
    }
  }
  return out;
}

double pdfTextWidth(std::string_view utf8, PdfFont font, double size) {
  // Width is measured on the converted bytes, so a character that became "?" is measured as "?".
  const std::string bytes = toWinAnsi(utf8);
  // The writer measures at most 65,535 bytes at a time; one byte is one glyph, so a longer text
  // is measured in parts.
  constexpr std::size_t kPart = 60000;
  double total = 0;
  for (std::size_t start = 0; start < bytes.size(); start += kPart) {
    const std::size_t length = std::min(kPart, bytes.size() - start);
    const HPDF_TextWidth width = pdfWriter().Font_TextWidth(
        metrics().font(font), reinterpret_cast<const HPDF_BYTE*>(bytes.data() + start),
        static_cast<HPDF_UINT>(length));
    total += static_cast<double>(width.width);
  }
  // The widths are in thousandths of the font size. A total of 500 at size 11 gives 500 * 11 /
  // 1000 = 5.5 points.
  return total * size / 1000.0;
}

std::vector<std::string> wrapForPdf(std::string_view text, PdfFont font, double size,
                                    double maxWidth) {
  // Matches optional leading white space, then a mark or a number of one or two digits ending in
  // "." or ")", then white space. "12) " matches, but "123. " does not.
  static const Pattern listPrefix(R"(^(\s*(?:[-•*·–]|\d{1,2}[.)])\s+))");
  static const Pattern whiteSpace(R"(\s+)");
  std::vector<std::string> out;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);

    std::string prefix;
    if (auto m = listPrefix.search(line)) prefix = m->str(1);
    std::vector<std::string> words;
    for (std::string& word : whiteSpace.split(line.substr(prefix.size()))) {
      if (!word.empty()) words.push_back(std::move(word));
    }

    // A line holding only a list mark, such as "- ", has no words, so it comes out as an empty
    // line without its mark.
    if (words.empty()) {
      out.emplace_back();
    } else {
      // The indent is one space per code point of the prefix, so "- " gives 2 spaces and "12) "
      // gives 4. Its width is that of spaces in the font, not of the mark.
      const std::string indent(codePointLength(prefix), ' ');
      std::string current = prefix;
      bool firstWord = true;
      const double indentWidth = pdfTextWidth(indent, font, size);
      for (const std::string& word : words) {
        // The first word joins the prefix directly, because the prefix already ends in white
        // space.
        const bool noSpace = firstWord || isBlank(current);
        std::string candidate = current + (noSpace ? "" : " ") + word;
        firstWord = false;
        if (pdfTextWidth(candidate, font, size) <= maxWidth) {
          current = std::move(candidate);
          continue;
        }
        // The word moves whole to a new indented line if it fits there. A word of one character
        // also moves, since it cannot be split further, even if it still overflows.
        if (pdfTextWidth(indent + word, font, size) <= maxWidth || codePointLength(word) <= 1) {
          if (!isBlank(current)) out.push_back(std::move(current));
          current = indent + word;
          continue;
        }
        // A word wider than a whole line is broken where the line is full, one character at a
        // time, so that it never runs past the margin. It starts on the current line when that
        // holds nothing but a list mark.
        std::string piece = indent;
        // A line holding only the list mark keeps the broken word's first piece. Any other content
        // is flushed first.
        if (current == prefix || isBlank(current)) {
          piece = current;
        } else {
          out.push_back(std::move(current));
        }
        double width = pdfTextWidth(piece, font, size);
        bool holdsPartOfWord = false;
        for (std::size_t i = 0; i < word.size();) {
          const std::size_t length = codePointSize(word, i);
          const std::string_view character = std::string_view(word).substr(i, length);
          const double characterWidth = pdfTextWidth(character, font, size);
          // holdsPartOfWord puts at least one character on each piece. Without it, a character
          // wider than maxWidth would push an empty indent line before every character.
          if (width + characterWidth > maxWidth && holdsPartOfWord) {
            out.push_back(std::move(piece));
            piece = indent;
            width = indentWidth;
          }
          piece.append(character);
          width += characterWidth;
          holdsPartOfWord = true;
          i += length;
        }
        // The word's last piece stays open, so the next words can still join it.
        current = std::move(piece);
      }
      out.push_back(std::move(current));
    }
    if (lineEnd == text.size()) break;
    lineStart = lineEnd + 1;
  }
  return out;
}

}  // namespace quillary
