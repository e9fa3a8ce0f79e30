// Reading note files: a 20-page PDF and a Word file of about 20 pages, both built in memory.
// Goal: under 100 ms per 20 pages.

#include <benchmark/benchmark.h>

#include "format/read_note.h"
#include "tools/sample_notes/note_files.h"

namespace {

constexpr int kPages = 20;
constexpr int kLinesPerPage = 44;

std::string lineText(int page, int line) {
  return "Pt reports Pain: " + std::to_string(line % 10) + "/10 on page " + std::to_string(page) +
         ", C-rot (L): 60 deg, tolerated treatment well.";
}

const std::string& twentyPagePdf() {
  // Built once on first call and kept for the process, so only reading falls inside the timed
  // loop.
  static const std::string bytes = [] {
    std::vector<std::vector<quillary::samples::PdfTextLine>> pages(kPages);
    for (int p = 0; p < kPages; ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) {
        const bool headingLine = l % 11 == 0;
        pages[p].push_back(
            {56, 750.0 - 16 * l,
             headingLine ? "SECTION " + std::to_string(l / 11) + ":" : lineText(p, l),
             headingLine});
        // Right after each heading a second item at 306 shares that line's height, four per page.
        if (l % 11 == 1) pages[p].push_back({306, 750.0 - 16 * l, "Visit #: " + std::to_string(p)});
      }
    }
    return quillary::samples::buildPdf(pages);
  }();
  return bytes;
}

const std::string& twentyPageDocx() {
  static const std::string bytes = [] {
    std::vector<quillary::samples::DocxParagraph> paragraphs;
    for (int p = 0; p < kPages; ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) {
        if (l % 11 == 0) {
          paragraphs.push_back({"SECTION " + std::to_string(l / 11) + ":", true, false});
        } else {
          paragraphs.push_back({lineText(p, l), false, l % 3 == 0});
        }
      }
    }
    return quillary::samples::buildDocx(paragraphs, "Synthetic records");
  }();
  return bytes;
}

void BM_ReadTwentyPagePdf(benchmark::State& state) {
  const std::string& pdf = twentyPagePdf();
  std::size_t lines = 0;
  for (auto _ : state) {
    quillary::Outcome<quillary::ParsedNote> read = quillary::readNoteFile("long.pdf", pdf);
    // A failed read marks the benchmark skipped with the reader's message and stops the loop.
    if (!read) {
      state.SkipWithError(read.message().c_str());
      break;
    }
    lines = read->lines.size();
    benchmark::DoNotOptimize(read);
  }
  // Records the line count of the last read and the input size alongside the timing.
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_ReadTwentyPagePdf)->Unit(benchmark::kMillisecond);

void BM_ReadTwentyPageDocx(benchmark::State& state) {
  const std::string& docx = twentyPageDocx();
  std::size_t lines = 0;
  for (auto _ : state) {
    quillary::Outcome<quillary::ParsedNote> read = quillary::readNoteFile("long.docx", docx);
    if (!read) {
      state.SkipWithError(read.message().c_str());
      break;
    }
    lines = read->lines.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes"] = static_cast<double>(docx.size());
}
BENCHMARK(BM_ReadTwentyPageDocx)->Unit(benchmark::kMillisecond);

}  // namespace
