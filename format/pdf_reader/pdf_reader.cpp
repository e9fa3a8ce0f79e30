// The module quillary-pdf-reader.so: the text runs of a PDF's pages through Poppler, for
// read_pdf.cpp (format/pdf_reader_module.h).
#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include <poppler/GlobalParams.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/goo/GooString.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include "common/module.h"
#include "format/pdf_reader_module.h"

namespace quillary {
namespace {

// Installed as Poppler's error callback, so the library's own messages are discarded; a file that
// cannot be opened is reported through isOk and the error code checked in extract.
void ignorePopplerMessage(ErrorCategory, Goffset, const char*) {}

// Poppler's global parameters are checked on every read, not once: another user of the
// library in the same process (its C++ wrapper) deletes them when its last document closes.
void preparePoppler() {
  // The mutex serialises concurrent reads so that two threads never both find globalParams empty
  // and each create it.
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  setErrorCallback(ignorePopplerMessage);
  if (!globalParams) globalParams = std::make_unique<GlobalParams>();
}

// One per read, shared by extract, the collector and Poppler's abort check. Its flags stay set
// once tripped, so later checks and the final message agree on which limit ran out.
struct Budget {
  std::chrono::steady_clock::time_point deadline;
  std::size_t charactersLeft = 0;
  bool outOfTime = false;
  bool outOfCharacters = false;

  bool exhausted() {
    // Time is only compared when asked; once outOfTime is set it is never cleared.
    if (!outOfTime && std::chrono::steady_clock::now() > deadline) outOfTime = true;
    return outOfTime || outOfCharacters;
  }
};

// Passed to displayPage with the Budget as its data, so Poppler can stop partway through a page
// when time or characters run out.
bool abortWhenExhausted(void* data) {
  return static_cast<Budget*>(data)->exhausted();
}

// Returning false for every annotation keeps annotation text out of the runs.
bool skipAnnotation(Annot*, void*) {
  return false;
}

// Collects one run per shown string, in the page's coordinates (points, y upwards).
class TextRunCollector : public OutputDev {
 public:
  explicit TextRunCollector(Budget& budget) : budget_(budget) {}

  // These answers make Poppler deliver text one character at a time through drawChar, without
  // drawing Type 3 glyphs or any non-text content.
  bool upsideDown() override { return false; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return false; }

  // takeRuns has already moved the previous page's vector out, so clearing only resets that
  // moved-from vector.
  void startPage(int, GfxState*, XRef*) override {
    runs_.clear();
    open_ = false;
  }
  void endPage() override { close(); }
  // Any string boundary closes the open run, so a run never spans two shown strings.
  void beginString(GfxState*, const GooString*) override { close(); }
  void endString(GfxState*) override { close(); }

  void drawChar(GfxState* state, double x, double y, double dx, double dy, double, double, CharCode,
                int, const Unicode* u, int uLen) override {
    // Once the allowance is spent, further characters are dropped; extract then fails the whole
    // read.
    if (budget_.outOfCharacters) return;
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
    // Both the glyph's origin and its far end are mapped to page space; the far end gives the
    // run's width.
    state->transform(x, y, &startX, &startY);
    state->transform(x + dx, y + dy, &endX, &endY);
    if (!std::isfinite(startX) || !std::isfinite(startY) || !std::isfinite(endX)) return;
    // A baseline shift of more than half a point starts a new run, so a string drawn at y 700 and
    // then y 686 gives two runs.
    if (open_ && std::fabs(startY - current_.y) > 0.5) close();
    if (!open_) {
      current_ = PdfTextRun{};
      current_.x = startX;
      current_.y = startY;
      const double* tm = state->getTextMat();
      const double* ctm = state->getCTM();
      // Font size times the vertical scale of the text and current matrices: with identity
      // matrices and a 12-point font, 12 * (0*0 + 1*1) = 12.
      current_.scaleY = state->getFontSize() * (tm[2] * ctm[1] + tm[3] * ctm[3]);
      if (!std::isfinite(current_.scaleY)) current_.scaleY = 0;
      if (const auto& font = state->getFont(); font && font->getName()) {
        current_.fontName = *font->getName();
      }
      open_ = true;
    }
    // Measured from the run's first origin to the end of the latest character, so it grows with
    // each character.
    current_.width = endX - current_.x;
    for (int i = 0; i < uLen; ++i) current_.text += static_cast<char32_t>(u[i]);
    // Each call costs at least one character, even when uLen is 0. The allowance stops at zero
    // instead of wrapping: 3 left with uLen 3 marks it spent.
    if (budget_.charactersLeft <= static_cast<std::size_t>(std::max(uLen, 1))) {
      budget_.outOfCharacters = true;
      budget_.charactersLeft = 0;
    } else {
      budget_.charactersLeft -= static_cast<std::size_t>(std::max(uLen, 1));
    }
  }

  // Closes any open run first so that a page's last run is kept.
  std::vector<PdfTextRun> takeRuns() {
    close();
    return std::move(runs_);
  }

 private:
  void close() {
    if (open_) runs_.push_back(std::move(current_));
    open_ = false;
  }

  Budget& budget_;
  std::vector<PdfTextRun> runs_;
  PdfTextRun current_;
  bool open_ = false;
};

// Pages are read in order. A read cut short by either budget fails as a whole instead of returning
// the pages read so far.
Outcome<std::vector<PdfPageRuns>> extract(std::string_view bytes, const PdfReadLimits& limits) {
  auto fail = [](std::string message) { return Failure{std::move(message)}; };
  auto* stream =
      new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
  // The stream views bytes without a copy of its own, so bytes must outlive doc; both are confined
  // to this call.
  PDFDoc doc(stream);  // takes the stream
  if (!doc.isOk()) {
    if (doc.getErrorCode() == errEncrypted) {
      return fail("This PDF is password-protected and cannot be read.");
    }
    return fail(kPdfDamaged);
  }
  const int pageCount = doc.getNumPages();
  if (pageCount <= 0) return fail("This PDF has no pages.");
  if (pageCount > limits.maxPages) {
    return fail("This PDF has " + std::to_string(pageCount) + " pages; a note can have at most " +
                std::to_string(limits.maxPages) + ".");
  }

  // One budget spans every page, so the limits cover the whole file, not each page.
  Budget budget{std::chrono::steady_clock::now() + limits.timeBudget, limits.maxCharacters};
  TextRunCollector collector(budget);
  std::vector<PdfPageRuns> pages;
  for (int page = 1; page <= pageCount; ++page) {
    if (budget.exhausted()) break;
    // At 72 DPI, coordinates stay in points. The media box is used, with no rotation, crop or
    // printing.
    doc.displayPage(&collector, page, 72, 72, 0, true, false, false, abortWhenExhausted, &budget,
                    skipAnnotation, nullptr);
    pages.push_back(collector.takeRuns());
  }
  // Characters are tested first, so a read that ran out of both gets the too-much-text message.
  if (budget.outOfCharacters) return fail("This PDF holds more text than a note and was not read.");
  if (budget.exhausted()) return fail(kPdfTookTooLong);
  return pages;
}

}  // namespace
}  // namespace quillary

// The one exported symbol: a static table holding kVersion and the two functions, looked up by
// name.
QUILLARY_MODULE_EXPORT const quillary::PdfReaderModule* quillary_pdf_reader() {
  static const quillary::PdfReaderModule table{quillary::PdfReaderModule::kVersion,
                                               &quillary::preparePoppler, &quillary::extract};
  return &table;
}
