/*
 * Turns a PDF's bytes into note lines in two stages. Extraction checks the file's size and then
 * the object and cross-reference numbers it claims, scanned from the raw bytes. It loads the PDF
 * library once per process and, by default, runs it in a forked child that sends its result back
 * over a pipe in a small binary encoding, so a crash, overrun or hang ends only the child. Layout
 * then works page by page: items are grouped into rows by baseline and joined with spaces or
 * column gaps. Blank lines and heading or bold hints come from positions, heights and font names,
 * and wrapped lines are merged last.
 */
#include "format/read_pdf.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/module.h"
#include "common/pattern.h"
#include "common/text.h"
#include "format/pdf_reader_module.h"
#include "format/reading_internal.h"

namespace quillary {

// Only a prefix of exactly six ASCII capitals and a plus sign, with at least one character after
// it, is removed: "ABCDEF+X" becomes "X", while "ABCDEF+" (size 7) and "abcdef+Arial" come back
// unchanged.
std::string_view withoutSubsetPrefix(std::string_view fontName) {
  if (fontName.size() > 7 && fontName[6] == '+' &&
      std::all_of(fontName.begin(), fontName.begin() + 6,
                  [](char c) { return c >= 'A' && c <= 'Z'; })) {
    fontName.remove_prefix(7);
  }
  return fontName;
}

namespace {

// ---------------------------------------------------------------------------------------------
// From text items to lines

struct Row {
  double y = 0;  // the y of the item that started the row
  // Items in the order they joined the row; appendPageLines sorts them by x before joining their
  // text, and only the first one's y is what later items are compared against.
  std::vector<const PdfTextItem*> items;
};

// A zero, infinite or NaN scale counts as 10 points, so rows, gaps and hints still get a workable
// unit from items whose height is unknown; the sign of scaleY is ignored.
double itemHeight(const PdfTextItem& item) {
  double h = std::fabs(item.scaleY);
  return h == 0 || !std::isfinite(h) ? 10.0 : h;
}

bool isBoldFontName(std::string_view fontName) {
  // A subset prefix is six arbitrary capitals ("HEAVYQ+Helvetica"): only the name after it counts.
  const std::string lower = asciiLower(withoutSubsetPrefix(fontName));
  // A substring test on the lowered name: "Arial-BoldMT" and "Helvetica-Black" count as bold,
  // "Helvetica" does not.
  for (std::string_view weight : {"bold", "black", "heavy", "semibold"}) {
    if (lower.find(weight) != std::string::npos) return true;
  }
  return false;
}

bool startsWithSpace(std::string_view text) {
  return !text.empty() && isUnicodeSpace(codePointAt(text, 0));
}

// Compares the length before and after trimming trailing Unicode space, so any trailing white
// space counts, not only ASCII.
bool endsWithSpace(std::string_view text) {
  return !text.empty() && reading::trimEndSpace(text).size() != text.size();
}

// Appends the lines of one page to `lines`, always followed by one blank line, so consecutive
// pages stay apart in mergeWrappedLines.
void appendPageLines(const PdfPageItems& page, std::vector<SampleLine>& lines) {
  std::vector<const PdfTextItem*> items;
  items.reserve(page.size());
  for (const PdfTextItem& item : page) items.push_back(&item);
  // Top to bottom (y grows upward from the page's bottom), then left to right; stable, so items at
  // the same spot keep the file's order.
  std::stable_sort(items.begin(), items.end(), [](const PdfTextItem* a, const PdfTextItem* b) {
    if (a->y != b->y) return a->y > b->y;
    return a->x < b->x;
  });

  std::vector<Row> rows;
  for (const PdfTextItem* item : items) {
    // Leading blank items cannot start the first row; after that, blank items are grouped like any
    // other.
    if (rows.empty() && isBlank(item->str)) continue;
    // An item joins the first existing row whose starting item's baseline lies within 30% of the
    // item's height, never less than 2 points: at height 10 the tolerance is 3, so items 3 points
    // apart share a row and items 4 points apart do not.
    const double tolerance = std::max(2.0, 0.3 * itemHeight(*item));
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
      return std::fabs(r.items.front()->y - item->y) <= tolerance;
    });
    if (row != rows.end()) {
      row->items.push_back(item);
    } else {
      rows.push_back({item->y, {item}});
    }
  }
  // Top row first, by the y of the item that started each row.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y > b.y; });

  std::vector<double> heights;
  heights.reserve(items.size());
  for (const PdfTextItem* item : items) heights.push_back(itemHeight(*item));
  std::sort(heights.begin(), heights.end());
  // The usual height is the upper median of all item heights: heights 10, 10 and 14 give 10, so
  // only the 14-point row (above 11.5) becomes a heading. An empty page falls back to 10.
  double usualHeight = heights.empty() ? 0 : heights[heights.size() / 2];
  if (usualHeight == 0) usualHeight = 10;

  bool wroteRow = false;
  double lastWrittenY = 0;
  for (Row& row : rows) {
    std::stable_sort(row.items.begin(), row.items.end(),
                     [](const PdfTextItem* a, const PdfTextItem* b) { return a->x < b->x; });
    std::string text;
    const PdfTextItem* previous = nullptr;
    for (const PdfTextItem* item : row.items) {
      if (item->str.empty()) continue;
      if (previous != nullptr) {
        // Gaps are measured in quarters of the item's height: at height 12 the unit is 3, so a gap
        // over 18 points becomes a four-space column break and one over 1.8 points a single space,
        // unless a space is already on either side. Touching or overlapping items are joined
        // directly.
        const double unit = itemHeight(*item) / 4;
        const double gap = item->x - (previous->x + previous->width);
        if (gap > 6 * unit) {
          text += "    ";
        } else if (gap > 0.6 * unit && !endsWithSpace(text) && !startsWithSpace(item->str)) {
          text += ' ';
        }
      }
      text += item->str;
      previous = item;
    }
    // A row of only empty or blank text writes nothing and does not move lastWrittenY, so the next
    // paragraph gap is measured from the last row that was written.
    if (isBlank(text)) continue;

    // The row's height is its tallest item, and the row is bold only when every item's font name
    // reads as bold, items with empty text included.
    double rowHeight = 0;
    bool allBold = true;
    for (const PdfTextItem* item : row.items) {
      rowHeight = std::max(rowHeight, itemHeight(*item));
      allBold = allBold && isBoldFontName(item->fontName);
    }
    // A blank line marks a step of more than 1.9 row heights below the last written row: at height
    // 10, rows at y 700 and 680 (step 20) are separated, rows at 700 and 688 are not. None is
    // added before a page's first row.
    if (wroteRow && lastWrittenY - row.y > 1.9 * rowHeight) lines.push_back({"", std::nullopt});

    std::optional<LineHint> hint;
    // Size wins over weight: a larger row is a Heading even when bold, and Bold applies only to
    // rows of usual size.
    if (rowHeight > 1.15 * usualHeight) {
      hint = LineHint::Heading;
    } else if (allBold) {
      hint = LineHint::Bold;
    }
    // Trailing space, a column gap at the row's end included, is trimmed so that SampleLine text
    // never ends with white space.
    lines.push_back({std::string(reading::trimEndSpace(text)), hint});
    wroteRow = true;
    lastWrittenY = row.y;
  }
  lines.push_back({"", std::nullopt});
}

// ---------------------------------------------------------------------------------------------
// From PDF bytes to text items

constexpr const char* kCouldNotRead = "This PDF could not be read just now; try again.";

// The PDF library, opened on the first read; a failure says why PDF files cannot be read here.
const Outcome<const PdfReaderModule*>& pdfReader() {
  // A function-local static: the library is loaded once per process, thread-safely, and a load
  // failure is kept and reported to every later read rather than retried.
  static const Outcome<const PdfReaderModule*> reader =
      loadModule<PdfReaderModule>(kPdfReaderModuleName, kPdfReaderEntryPoint);
  return reader;
}

// The runs' code points as UTF-8, anything that is not a character shown as U+FFFD.
std::vector<PdfPageItems> itemsOf(std::vector<PdfPageRuns>&& pages) {
  std::vector<PdfPageItems> items(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    items[p].reserve(pages[p].size());
    for (PdfTextRun& run : pages[p]) {
      // The run's font name is moved out, which is why the pages are taken by rvalue reference;
      // the text is filled from the code points below.
      PdfTextItem item{{}, run.x, run.y, run.width, run.scaleY, std::move(run.fontName)};
      for (char32_t cp : run.text) {
        // NUL, values past U+10FFFF and surrogate halves cannot be written as UTF-8 characters, so
        // each becomes U+FFFD instead of producing invalid bytes.
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        appendCodePoint(item.str, cp);
      }
      items[p].push_back(std::move(item));
    }
  }
  return items;
}

// ---------------------------------------------------------------------------------------------
// Claims about the file's size, checked before the parser believes them

bool isPdfSpace(char c) {
  // The white-space bytes of PDF syntax, NUL included.
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Scans the raw bytes, without parsing, for the numbers a PDF uses to size its tables: object
// numbers before "obj", cross-reference subsection headers, /Size values and /Index arrays. A
// keyword without the expected numbers around it is no claim and passes, so text that merely
// contains these words is accepted.
class ClaimScanner {
 public:
  ClaimScanner(std::string_view bytes, std::uint64_t limit) : bytes_(bytes), limit_(limit) {}

  // False when some number the parser would size its tables by is beyond the limit.
  bool plausible() {
    // Matches inside "endobj" are found too; they fail the white-space test in objectNumberBefore
    // and pass.
    for (std::size_t at = bytes_.find("obj"); at != std::string_view::npos;
         at = bytes_.find("obj", at + 3)) {
      if (!objectNumberBefore(at)) return false;
    }
    // This also meets "startxref", whose single offset has no second number after it, so xrefTable
    // accepts it without comparing the offset to the limit.
    for (std::size_t at = bytes_.find("xref"); at != std::string_view::npos;
         at = bytes_.find("xref", at + 4)) {
      if (!xrefTable(at + 4)) return false;
    }
    for (std::size_t at = bytes_.find("/Size"); at != std::string_view::npos;
         at = bytes_.find("/Size", at + 5)) {
      std::size_t pos = at + 5;
      std::uint64_t value = 0;
      // A /Size with no number after it is ignored; only a value above the limit fails.
      if (number(pos, value) && value > limit_) return false;
    }
    for (std::size_t at = bytes_.find("/Index"); at != std::string_view::npos;
         at = bytes_.find("/Index", at + 6)) {
      if (!indexArray(at + 6)) return false;
    }
    return true;
  }

 private:
  void skipSpace(std::size_t& pos) const {
    while (pos < bytes_.size() && isPdfSpace(bytes_[pos])) ++pos;
  }

  // An unsigned integer after optional white space; very long ones saturate.
  bool number(std::size_t& pos, std::uint64_t& value) const {
    skipSpace(pos);
    if (pos >= bytes_.size() || !isDigit(bytes_[pos])) return false;
    value = 0;
    while (pos < bytes_.size() && isDigit(bytes_[pos])) {
      // While value is at most UINT64_MAX / 20, value * 10 + 9 stays below UINT64_MAX / 2 + 10, so
      // nothing wraps; beyond that the value is pinned at UINT64_MAX / 2, above any limit the
      // scanner is given.
      value = value > (UINT64_MAX / 20) ? UINT64_MAX / 2 : value * 10 + (bytes_[pos] - '0');
      ++pos;
    }
    return true;
  }

  // "N G obj": the object number N.
  bool objectNumberBefore(std::size_t at) const {
    std::size_t pos = at;
    auto skipBackSpace = [&] {
      std::size_t n = 0;
      while (pos > 0 && isPdfSpace(bytes_[pos - 1])) --pos, ++n;
      return n;
    };
    auto skipBackDigits = [&] {
      std::size_t end = pos;
      while (pos > 0 && isDigit(bytes_[pos - 1])) --pos;
      return end - pos;
    };
    // Walking back from "obj" needs white space, a generation number, white space and an object
    // number, as in "12 0 obj", where 12 is compared with the limit; anything else, such as
    // "endobj", passes.
    if (skipBackSpace() == 0 || skipBackDigits() == 0 || skipBackSpace() == 0) return true;
    if (skipBackDigits() == 0) return true;
    std::uint64_t value = 0;
    // pos now points at the object number's first digit, so number reads it forward.
    number(pos, value);
    return value <= limit_;
  }

  // Subsections "first count" and their entries, as the parser reads them.
  bool xrefTable(std::size_t pos) const {
    while (true) {
      std::size_t probe = pos;
      std::uint64_t first = 0;
      std::uint64_t count = 0;
      // The table ends at the first token that is not a pair of numbers, typically "trailer"; that
      // is not an error.
      if (!number(probe, first) || !number(probe, count)) return true;
      // Short-circuiting forms the sum only when both values are within the limit, so it cannot
      // overflow: with a limit of 2 000 000, "0 6" passes and "1999999 2" fails.
      if (first > limit_ || count > limit_ || first + count > limit_) return false;
      pos = probe;
      // Each entry is two numbers and a one-byte type; running out of bytes ends the scan as
      // accepted.
      for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t ignored = 0;
        if (!number(pos, ignored) || !number(pos, ignored)) return true;
        skipSpace(pos);
        if (pos >= bytes_.size()) return true;
        ++pos;  // the entry's type letter
      }
    }
  }

  // "[first count first count ...]"
  bool indexArray(std::size_t pos) const {
    skipSpace(pos);
    if (pos >= bytes_.size() || bytes_[pos] != '[') return true;
    ++pos;
    while (true) {
      std::uint64_t first = 0;
      std::uint64_t count = 0;
      if (!number(pos, first) || !number(pos, count)) return true;
      // Pairs are read until the first token that is not a number, usually "]", and each pair is
      // held to the same limit as a cross-reference subsection.
      if (first > limit_ || count > limit_ || first + count > limit_) return false;
    }
  }

  std::string_view bytes_;
  std::uint64_t limit_;
};

}  // namespace

namespace {

// `prepare` false: the library was prepared before this process was forked from its parent, whose
// other threads may have held the preparation's lock at that moment.
using Extraction = Outcome<std::vector<PdfPageItems>>;

// Checks cheapest first: the byte size, then the claim scan, then loading the library, so nothing
// reaches the library's parser unless both checks pass. Its items come through itemsOf, so their
// text is valid UTF-8.
Extraction extractHere(std::string_view bytes, const PdfReadLimits& limits, bool prepare = true) {
  auto fail = [](std::string message) { return Failure{std::move(message)}; };
  if (bytes.size() > limits.maxBytes) {
    return fail("This PDF is larger than " + reading::sizeText(limits.maxBytes) +
                " and cannot be read as a note.");
  }
  if (!ClaimScanner(bytes, limits.maxObjects).plausible()) {
    return fail(kPdfDamaged);
  }
  const Outcome<const PdfReaderModule*>& reader = pdfReader();
  if (!reader) return fail("PDF files cannot be read: " + reader.message());
  if (prepare) (*reader)->prepare();
  Outcome<std::vector<PdfPageRuns>> pages = (*reader)->extract(bytes, limits);
  if (!pages) return fail(pages.message());
  return itemsOf(std::move(*pages));
}

// The result travels from the reading process as: ok byte, message, page count, and for each
// page its item count and items (text, x, y, width, scaleY, font name).
class Writer {
 public:
  // Values are copied as their eight in-memory bytes in native byte order; both ends of the pipe
  // run this same program on the same machine, so Reader reads them back the same way.
  void number(std::uint64_t value) { out_.append(reinterpret_cast<const char*>(&value), 8); }
  void real(double value) { out_.append(reinterpret_cast<const char*>(&value), 8); }
  void text(const std::string& value) {
    // A length, then the raw bytes, so text may hold any byte, NUL included.
    number(value.size());
    out_ += value;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads the encoding forward from pos_; every read fails instead of going past the end, which
// deserialise relies on to reject a short or cut-off reply.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool number(std::uint64_t& value) { return take(&value, 8); }
  bool real(double& value) { return take(&value, 8); }
  bool text(std::string& value) {
    std::uint64_t size = 0;
    // in_.size() - pos_ cannot wrap because pos_ only advances by checked amounts, so a huge size
    // from a corrupt reply is refused before any copy.
    if (!number(size) || size > in_.size() - pos_) return false;
    value.assign(in_.substr(pos_, size));
    pos_ += size;
    return true;
  }
  bool atEnd() const { return pos_ == in_.size(); }

 private:
  bool take(void* to, std::size_t size) {
    if (in_.size() - pos_ < size) return false;
    std::memcpy(to, in_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  std::string_view in_;
  std::size_t pos_ = 0;
};

// A failure is written as ok 0, its message and zero pages; a success as ok 1 and every page's
// items in order.
std::string serialise(const Extraction& extraction) {
  static const std::vector<PdfPageItems> kNoPages;
  const std::vector<PdfPageItems>& pages = extraction ? *extraction : kNoPages;
  Writer w;
  w.number(extraction ? 1 : 0);
  w.text(extraction.message());
  w.number(pages.size());
  for (const PdfPageItems& page : pages) {
    w.number(page.size());
    for (const PdfTextItem& item : page) {
      w.text(item.str);
      w.real(item.x);
      w.real(item.y);
      w.real(item.width);
      w.real(item.scaleY);
      w.text(item.fontName);
    }
  }
  return std::move(w.bytes());
}

// None when the bytes are not what `serialise` writes.
std::optional<Extraction> deserialise(std::string_view bytes) {
  Reader r(bytes);
  std::uint64_t ok = 0, pageCount = 0;
  std::string message;
  if (!r.number(ok) || !r.text(message) || !r.number(pageCount)) return std::nullopt;
  std::vector<PdfPageItems> pages;
  // Pages and items are read one at a time from the remaining bytes, so a huge claimed count fails
  // at the first missing item instead of allocating ahead.
  for (std::uint64_t p = 0; p < pageCount; ++p) {
    std::uint64_t items = 0;
    if (!r.number(items)) return std::nullopt;
    PdfPageItems page;
    for (std::uint64_t i = 0; i < items; ++i) {
      PdfTextItem item;
      if (!r.text(item.str) || !r.real(item.x) || !r.real(item.y) || !r.real(item.width) ||
          !r.real(item.scaleY) || !r.text(item.fontName)) {
        return std::nullopt;
      }
      page.push_back(std::move(item));
    }
    pages.push_back(std::move(page));
  }
  // Leftover bytes also reject the reply: it must be exactly one serialised result.
  if (!r.atEnd()) return std::nullopt;
  // Any ok value other than 1 becomes a failure carrying the message that was sent.
  if (ok != 1) return Extraction(Failure{std::move(message)});
  return Extraction(std::move(pages));
}

// The address space the process uses now, in bytes.
std::size_t addressSpaceInUse() {
  // The first field of /proc/self/statm is the total program size in pages; times the page size it
  // gives bytes, e.g. 50 000 pages of 4096 bytes are about 205 MB. An unreadable file gives 0,
  // leaving the memory limit at maxMemoryBytes alone.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// The child: no other file than the pipe, a lower priority than the requests it runs beside,
// and limits on processor time and memory that the kernel enforces inside the PDF library too.
[[noreturn]] void readInChild(std::string_view bytes, const PdfReadLimits& limits, int out) {
  ::close_range(0, static_cast<unsigned>(out) - 1, 0);
  ::close_range(static_cast<unsigned>(out) + 1, ~0U, 0);
  ::setpriority(PRIO_PROCESS, 0, 10);
  // The soft CPU limit is the budget rounded up to whole seconds plus one, the hard limit one
  // more: 10 000 ms gives 11 and 12 seconds. The kernel sends SIGXCPU at the soft limit and
  // SIGKILL at the hard one; extractInChild reports both as taking too long.
  const auto seconds =
      static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(limits.timeBudget).count() + 1);
  const rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // Measured from what the forked child already maps, so the library may allocate up to
  // maxMemoryBytes more before allocations fail.
  const rlimit memory{addressSpaceInUse() + limits.maxMemoryBytes,
                      addressSpaceInUse() + limits.maxMemoryBytes};
  ::setrlimit(RLIMIT_AS, &memory);
  Extraction result = Failure{std::string(kPdfDamaged)};
  try {
    result = extractHere(bytes, limits, /*prepare=*/false);
  } catch (const std::bad_alloc&) {
    result = Failure{std::string(kPdfNeedsTooMuchMemory)};
  } catch (...) {
    result = Failure{std::string(kPdfDamaged)};
  }
  const std::string message = serialise(result);
  std::size_t done = 0;
  // Partial writes resume where they stopped and EINTR retries; any other failure ends the child
  // with status 1, which the parent reads as damaged. _exit is used so the forked copy runs no
  // atexit handlers or static destructors.
  while (done < message.size()) {
    const ssize_t n = ::write(out, message.data() + done, message.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(1);
    done += static_cast<std::size_t>(n);
  }
  ::_exit(0);
}

// Failures before the fork (no library, no pipe, no process) return a message and start nothing;
// once a child exists it is always reaped with waitpid before returning.
Extraction extractInChild(std::string_view bytes, const PdfReadLimits& limits) {
  auto fail = [](std::string message) { return Failure{std::move(message)}; };
  // The library is opened and prepared here, so that the child need not take the lock of either.
  const Outcome<const PdfReaderModule*>& reader = pdfReader();
  if (!reader) return fail("PDF files cannot be read: " + reader.message());
  (*reader)->prepare();
  int fds[2];
  // O_CLOEXEC keeps both ends out of any program the process starts.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(kCouldNotRead);
  const pid_t child = ::fork();
  // readInChild never returns, so only the parent goes on; it closes its write end next so that
  // read reports end of file once the child is gone.
  if (child == 0) readInChild(bytes, limits, fds[1]);
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    return fail(kCouldNotRead);
  }
  // The child's own limits stop it; this deadline also covers a child that waits instead of
  // working. What it sends is bounded by the characters it may read.
  const auto deadline =
      std::chrono::steady_clock::now() + limits.timeBudget + std::chrono::seconds(2);
  // The reply is capped at 64 bytes per allowed character plus 1 MiB: with the default 2 000 000
  // characters, 128 000 000 plus 1 048 576 bytes. Reading stops once the reply grows past it.
  const std::size_t maxReply = 64 * limits.maxCharacters + (1u << 20);
  std::string reply;
  bool timedOut = false;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remaining time is recomputed on each pass, so EINTR and partial reads never extend the
    // deadline; once it is used up the child counts as timed out.
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that timed out or failed goes round again, where an expired deadline ends the loop.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the child's write end is closed, normally because it exited after sending
    // its reply.
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
    if (reply.size() > maxReply) break;
  }
  ::close(fds[0]);
  // Only a timed-out child is killed here; waitpid then reaps the child in every case, so no
  // zombie is left.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The reply is used only from a child that exited with status 0 before the deadline and sent
  // exactly one well-formed result; that result may itself be a failure with the child's message.
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!timedOut && exited) {
    if (std::optional<Extraction> result = deserialise(reply)) return std::move(*result);
  }
  // SIGXCPU and SIGKILL come from the CPU limits or the deadline kill, so they read as too slow;
  // any other end, such as a crash, a non-zero exit or an unreadable reply, reads as a damaged
  // file.
  if (timedOut ||
      (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
    return fail(kPdfTookTooLong);
  }
  return fail(kPdfDamaged);
}

}  // namespace

// separateProcess picks the forked child or a read in the calling process; only the child is held
// to the time and memory limits.
Outcome<std::vector<PdfPageItems>> extractPdfText(std::string_view bytes,
                                                  const PdfReadLimits& limits) {
  return limits.separateProcess ? extractInChild(bytes, limits) : extractHere(bytes, limits);
}

// Each page contributes its rows and a trailing blank line, then one merge runs over all pages
// together.
std::vector<SampleLine> pdfItemsToLines(const std::vector<PdfPageItems>& pages) {
  std::vector<SampleLine> lines;
  for (const PdfPageItems& page : pages) appendPageLines(page, lines);
  return mergeWrappedLines(lines);
}

// Only the extraction can fail; turning items into lines always succeeds.
Outcome<std::vector<SampleLine>> readPdfNote(std::string_view bytes, const PdfReadLimits& limits) {
  Extraction pages = extractPdfText(bytes, limits);
  if (!pages) return Failure{pages.message()};
  return pdfItemsToLines(*pages);
}

// A line joins the previous one only when it has no hint, and the joined line keeps the previous
// line's hint. Blank lines never join or get joined: an empty last line is not long, and an empty
// next line is excluded.
std::vector<SampleLine> mergeWrappedLines(const std::vector<SampleLine>& lines) {
  // A list item starts with a dash, bullet, asterisk, middle dot or en dash, or a one- or
  // two-digit number with "." or ")", followed by white space.
  static const Pattern kListMarker(R"(^([-•*·–]|\d{1,2}[.)])\s)");
  static const Pattern kContinuationStart(R"(^[a-z0-9(])");
  std::vector<SampleLine> out;
  out.reserve(lines.size());
  for (const SampleLine& line : lines) {
    if (!out.empty() && !line.hint) {
      const std::string_view last = trimSpace(out.back().text);
      const std::string_view next = trimSpace(line.text);
      // Length is counted in code points after trimming: a 61-character line ending in "the" is
      // unfinished, the same line ending in "." is not.
      const bool lastUnfinished = codePointLength(last) > 60 && !last.ends_with('.') &&
                                  !last.ends_with(':') && !last.ends_with('!') &&
                                  !last.ends_with('?');
      // "3) ice at home" starts with a digit but is a list item and stays on its own line, while
      // "and stiffness after sitting" is appended with one space.
      if (lastUnfinished && !next.empty() && !kListMarker.test(next) &&
          kContinuationStart.test(next)) {
        std::string joined(reading::trimEndSpace(out.back().text));
        joined += ' ';
        joined += next;
        out.back().text = std::move(joined);
        continue;
      }
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace quillary
