/*
 * Tests the PDF note reader at two levels. pdfItemsToLines and mergeWrappedLines get hand-built
 * positioned text items and lines, while readPdfNote gets whole files from the makePdf fixture,
 * from sample files, or assembled here from raw PDF objects. The item cases fix the geometry rules
 * for rows, word and column gaps, paragraph gaps and bold or heading hints, and the file cases fix
 * the exact refusal message each PdfReadLimits field gives. Later tests edit a sample file to
 * claim huge object counts, cut it at many points, and build zlib streams that inflate far past
 * their size, checking that time and memory limits still stop the read.
 */
#include "format/read_pdf.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <future>

#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::bold;
using testing::heading;
using testing::plain;
using testing::TextAt;

// Builds one positioned text item with body-sized regular type by default, so a case gives a
// height or font only when a hint depends on it. A larger y is higher on the page: rows are read
// top first.
PdfTextItem item(std::string str, double x, double y, double width, double scaleY = 10.5,
                 std::string font = "Helvetica") {
  return {std::move(str), x, y, width, scaleY, std::move(font)};
}

// Pages of items, one vector per page, and the lines expected from all of them, labelled for
// failure output.
struct ItemsCase {
  const char* what;
  std::vector<PdfPageItems> pages;
  std::vector<SampleLine> lines;
};

// Widths below are chosen so the gaps fall on either side of the thresholds: with a height of
// 10.5 the unit is 2.625, a space needs a gap over 1.575 and a column gap one over 15.75.
TEST(PdfItemsToLines, RowsGapsAndHints) {
  // In the gaps case, "a" ends at 10 and "b" starts at 25.8, a gap of 15.8 over 15.75, so four
  // spaces go between them. "b" ends at 35.8 and "c" starts at 37.6, a gap of 1.8 over 1.575, so
  // one space. "c" ends at 47.6 and "d" starts at 49, a gap of 1.4, so nothing goes between them.
  const std::vector<ItemsCase> cases = {
      {"two columns far apart join with four spaces",
       {{item("Patient: Owen Harrowgate", 56, 710, 120), item("DOB: 11/02/1968", 306, 710, 80)}},
       {plain("Patient: Owen Harrowgate    DOB: 11/02/1968"), plain("")}},
      {"gaps: column, word, none",
       {{item("a", 0, 700, 10), item("b", 25.8, 700, 10), item("c", 37.6, 700, 10),
         item("d", 49, 700, 10)}},
       {plain("a    b cd"), plain("")}},
      {"no extra space next to white space",
       {{item("a ", 0, 700, 10), item("b", 14, 700, 10), item(" c", 28, 700, 10)}},
       {plain("a b c"), plain("")}},
      {"items within the row tolerance share a row, read left to right",
       {{item("right", 32, 702.5, 30), item("left", 0, 700, 30)}},
       {plain("left right"), plain("")}},
      {"items beyond the tolerance are rows of their own, top first",
       {{item("lower", 0, 696, 30), item("upper", 0, 700, 30)}},
       {plain("upper"), plain("lower"), plain("")}},
      {"a 15-point step is no gap, 23 points is a paragraph gap",
       {{item("one", 56, 740, 20), item("two", 56, 725, 20), item("three", 56, 702, 20)}},
       {plain("one"), plain("two"), plain(""), plain("three"), plain("")}},
      {"larger type is a heading, bold type is bold",
       {{item("Big", 56, 740, 20, 16), item("Bold", 56, 725, 20, 10.5, "Helvetica-Bold"),
         item("x", 56, 710, 5), item("y", 56, 695, 5), item("z", 56, 680, 5)}},
       {heading("Big"), bold("Bold"), plain("x"), plain("y"), plain("z"), plain("")}},
      {"bold needs every item of the row bold",
       {{item("Pain:", 56, 700, 25, 10.5, "Arial-BoldMT"), item("5/10", 90, 700, 20)}},
       {plain("Pain: 5/10"), plain("")}},
      {"black, heavy and semibold are bold too; a subset prefix does not count",
       {{item("a", 0, 700, 5, 10.5, "ABCDEF+Inter-Black"), item("b", 0, 685, 5, 10.5, "Heavy"),
         item("c", 0, 670, 5, 10.5, "XYZABC+Source-SemiBold"),
         item("d", 0, 655, 5, 10.5, "HEAVYQ+Helvetica")}},
       {bold("a"), bold("b"), bold("c"), plain("d"), plain("")}},
      {"blank items before the first row are skipped, blank rows dropped",
       {{item("  ", 0, 760, 5), item("text", 0, 740, 20), item(" ", 0, 600, 5)}},
       {plain("text"), plain("")}},
      {"a zero height counts as 10",
       {{item("a", 0, 700, 5, 0), item("b", 0, 690, 5, 0), item("c", 0, 660, 5, 0)}},
       {plain("a"), plain("b"), plain(""), plain("c"), plain("")}},
      {"a negative vertical scale counts by its size",
       {{item("a", 0, 700, 5, -10.5), item("b", 0, 685, 5, -10.5)}},
       {plain("a"), plain("b"), plain("")}},
      {"each page ends with an empty line",
       {{item("p1", 0, 700, 5)}, {}, {item("p2", 0, 700, 5)}},
       {plain("p1"), plain(""), plain(""), plain("p2"), plain("")}},
      {"a wrapped paragraph is joined again",
       {{item("Pt reports low back is about the same this week. Pt reports Pain: 6/10 today, "
              "worst 8/10 after yard work. Pt",
              56, 604, 500),
         item("denies bowel or bladder changes.", 56, 589, 150)}},
       {plain("Pt reports low back is about the same this week. Pt reports Pain: 6/10 today, "
              "worst 8/10 after yard work. Pt denies bowel or bladder changes."),
        plain("")}},
      {"no pages", {}, {}},
  };
  // The wrapped-paragraph case shows that pdfItemsToLines joins wrapped lines itself, by the rules
  // tested under MergeWrappedLines.
  for (const ItemsCase& c : cases) EXPECT_EQ(pdfItemsToLines(c.pages), c.lines) << c.what;
}

// A prefix is stripped only when it is exactly six capitals and a plus with a name after it. Five
// capitals, lower case, or a plus with nothing after it leave the name unchanged.
TEST(WithoutSubsetPrefix, OnlySixCapitalsAndAPlus) {
  EXPECT_EQ(withoutSubsetPrefix("ABCDEF+Arial-BoldMT"), "Arial-BoldMT");
  EXPECT_EQ(withoutSubsetPrefix("Helvetica-Bold"), "Helvetica-Bold");
  EXPECT_EQ(withoutSubsetPrefix("ABCDE+Arial"), "ABCDE+Arial");
  EXPECT_EQ(withoutSubsetPrefix("abcdef+Arial"), "abcdef+Arial");
  EXPECT_EQ(withoutSubsetPrefix("ABCDEF+"), "ABCDEF+");
}

// Over sixty characters and ending without sentence punctuation, so in the merge cases it counts
// as a line that wrapped.
const std::string kLong =
    "Pt reports low back is about the same this week. Pt reports Pain: 6/10 today, worst 8/10 "
    "after yard work. Pt";
// Exactly sixty characters, the longest a line can be and still not join the next one.
const std::string kSixty(60, 'x');

struct MergeCase {
  const char* what;
  std::vector<SampleLine> in;
  std::vector<SampleLine> out;
};

// A plain next line joins when it starts with a lower-case letter, digit or bracket and is no list
// marker. The spaces at the seam are trimmed and the first line's hint is kept. The line of 30
// plus 15 one-byte characters and 15 two-byte sequences has 60 characters but 75 bytes, so it
// stays apart.
TEST(MergeWrappedLines, JoinsOnlyPlainContinuationsOfLongUnfinishedLines) {
  const std::vector<MergeCase> cases = {
      {"lower-case continuation",
       {plain(kLong), plain("denies bowel ...")},
       {plain(kLong + " denies bowel ...")}},
      {"trailing and leading space trimmed at the join",
       {plain(kLong + "  "), plain("  (R) side")},
       {plain(kLong + " (R) side")}},
      {"digit continuation", {plain(kLong), plain("10 min")}, {plain(kLong + " 10 min")}},
      {"a list marker is not a continuation",
       {plain(kLong), plain("- denies")},
       {plain(kLong), plain("- denies")}},
      {"numbered marker either way",
       {plain(kLong), plain("2) next"), plain("3. next")},
       {plain(kLong), plain("2) next"), plain("3. next")}},
      {"a capital starts something new",
       {plain(kLong), plain("Denies")},
       {plain(kLong), plain("Denies")}},
      {"a hinted line stays", {plain(kLong), bold("denies")}, {plain(kLong), bold("denies")}},
      {"the joined line keeps its own hint",
       {bold(kLong), plain("denies")},
       {bold(kLong + " denies")}},
      {"sentence punctuation ends a line",
       {plain(kLong + "."), plain("a"), plain(kLong + ":"), plain("b"), plain(kLong + "?"),
        plain("c"), plain(kLong + "!"), plain("d")},
       {plain(kLong + "."), plain("a"), plain(kLong + ":"), plain("b"), plain(kLong + "?"),
        plain("c"), plain(kLong + "!"), plain("d")}},
      {"sixty characters are not long",
       {plain(kSixty), plain("more")},
       {plain(kSixty), plain("more")}},
      {"sixty-one are", {plain(kSixty + "y"), plain("more")}, {plain(kSixty + "y more")}},
      {"characters, not bytes",
       {plain(std::string(30, 'x') + std::string(15, 'e') +
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
              "\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
        plain("more")},
       {plain(std::string(30, 'x') + std::string(15, 'e') +
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
              "\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
        plain("more")}},
      {"an empty line stops joining",
       {plain(kLong), plain(""), plain("denies")},
       {plain(kLong), plain(""), plain("denies")}},
      {"several wrapped lines join in a chain",
       {plain(kLong), plain("and more"), plain("and more")},
       {plain(kLong + " and more and more")}},
  };
  for (const MergeCase& c : cases) EXPECT_EQ(mergeWrappedLines(c.in), c.out) << c.what;
}

// ---------------------------------------------------------------------------------------------
// Real files

TEST(ReadPdfNote, LargerTypeIsAHeadingAndEachPageEndsWithABlankLine) {
  // The 16-point title is followed by a 40-point step down to the first body line, which gives the
  // blank line after the heading. The body lines are 15 points apart and give no gaps.
  const std::string pdf = testing::makePdf({{{56, 740, "Progress Note", "Helvetica", 16},
                                             {56, 700, "Pain: 5/10 today."},
                                             {56, 685, "Plan:", "Helvetica-Bold"},
                                             {56, 670, "Continue care."}},
                                            {{56, 740, "Page two."}}});
  Outcome<std::vector<SampleLine>> read = readPdfNote(pdf);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read,
            (std::vector<SampleLine>{
                heading("Progress Note"), plain(""), plain("Pain: 5/10 today."), bold("Plan:"),
                plain("Continue care."), plain(""), plain("Page two."), plain("")}));
}

TEST(ReadPdfNote, APdfWithoutTextGivesOnlyEmptyLines) {
  // Pages that draw only a rectangle still open, and each of the two contributes just its closing
  // empty line.
  Outcome<std::vector<SampleLine>> read =
      readPdfNote(testing::makePdf({{}, {}}, {.drawRectangleOnly = true}));
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, (std::vector<SampleLine>{plain(""), plain("")}));
}

// A file, the limits to read it with, and the exact message expected. Fields left out of a limits
// initializer keep their default values.
struct RefusedCase {
  const char* what;
  std::string bytes;
  PdfReadLimits limits;
  std::string message;
};

TEST(ReadPdfNote, DamagedEncryptedAndOversizedFilesAreRefused) {
  const std::string pdf = testing::makePdf({{{56, 740, "Pain: 5/10 today."}}});
  // Each limit is set just below what the one-page file needs, so only that limit can refuse it.
  // There is a 100-byte cap, zero pages, five characters against the seventeen of "Pain: 5/10
  // today.", and a negative budget that has run out before reading starts.
  const std::vector<RefusedCase> cases = {
      {"not a PDF at all",
       "%PDF-1.4\ngarbage without objects",
       {},
       "This PDF is damaged and cannot be read."},
      {"empty", "", {}, "This PDF is damaged and cannot be read."},
      {"password-protected",
       testing::makePdf({{{56, 740, "secret"}}}, {.userPassword = "pw"}),
       {},
       "This PDF is password-protected and cannot be read."},
      {"over the size limit",
       pdf,
       {.maxBytes = 100},
       "This PDF is larger than 100 bytes and cannot be read as a note."},
      {"over the page limit",
       pdf,
       {.maxPages = 0},
       "This PDF has 1 pages; a note can have at most 0."},
      {"over the text limit",
       pdf,
       {.maxCharacters = 5},
       "This PDF holds more text than a note and was not read."},
      {"out of time",
       pdf,
       {.timeBudget = std::chrono::milliseconds(-1)},
       "This PDF took too long to read and was not read."},
  };
  for (const RefusedCase& c : cases) {
    Outcome<std::vector<SampleLine>> read = readPdfNote(c.bytes, c.limits);
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(read.message(), c.message) << c.what;
  }
}

// A 200-page file is refused by the page limit before any page is read, so the answer comes at
// once whatever the pages hold.
TEST(ReadPdfNote, ATwoHundredPageFileIsRefusedQuickly) {
  std::vector<std::vector<TextAt>> pages(200);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (int line = 0; line < 40; ++line) {
      pages[i].push_back({56, 740.0 - 15 * line, "Page " + std::to_string(i) + " line text"});
    }
  }
  const std::string pdf = testing::makePdf(pages);
  const auto start = std::chrono::steady_clock::now();
  Outcome<std::vector<SampleLine>> read = readPdfNote(pdf);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(read.ok());
  // The message gives the file's page count and the default page limit, 100.
  EXPECT_EQ(read.message(), "This PDF has 200 pages; a note can have at most 100.");
  EXPECT_LT(elapsed, std::chrono::seconds(5));  // a bound, not a speed goal

  // Within a raised limit the same file reads completely.
  Outcome<std::vector<SampleLine>> all = readPdfNote(pdf, {.maxPages = 200});
  ASSERT_TRUE(all.ok()) << all.message();
  // Each page gives its 40 lines, 15 points apart, and one closing empty line, so the file is 200
  // × 41 = 8200 lines and page 1 begins at index 41.
  EXPECT_EQ(all->size(), 200u * 41u);
  EXPECT_EQ((*all)[41].text, "Page 1 line text");
}

// The parser sizes its tables by the counts a file claims; a few bytes claiming millions of
// objects are refused before parsing instead of costing gigabytes and many seconds.
TEST(ReadPdfNote, ClaimsOfMillionsOfObjectsAreRefusedBeforeParsing) {
  const std::string pdf = testing::readSampleFile("hollowbrook-note-2.pdf");
  // Finds the cross-reference table header. xref + 5 is just past "xref\n", and lineEnd is the
  // newline ending the first subsection's start-and-count line.
  const std::size_t xref = pdf.find("xref\n0 ");
  ASSERT_NE(xref, std::string::npos);
  const std::size_t lineEnd = pdf.find('\n', xref + 5);
  // Swaps only that subsection line for the given start and count, keeping every other byte of the
  // file.
  auto withXrefCount = [&](const std::string& header) {
    return pdf.substr(0, xref + 5) + header + pdf.substr(lineEnd);
  };
  // Each case claims tens of millions of objects through a different count the parser reads. The
  // last has more digits than any integer type holds and is refused all the same.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cross-reference subsection", withXrefCount("0 30000000")},
      {"subsection starting far out", withXrefCount("29999990 10")},
      {"object number", pdf + "\n30000000 0 obj\n<< >>\nendobj\n"},
      {"trailer size", pdf + "\ntrailer\n<< /Size 30000000 >>\n"},
      {"stream index", pdf + "\n<< /Type /XRef /Index [0 5 29999999 3] >>\n"},
      {"saturating digits", withXrefCount("0 99999999999999999999999999")},
  };
  for (const auto& [what, bytes] : cases) {
    Outcome<std::vector<SampleLine>> read = readPdfNote(bytes);
    EXPECT_FALSE(read.ok()) << what;
    EXPECT_EQ(read.message(), "This PDF is damaged and cannot be read.") << what;
  }
  // Counts within the limit are the parser's business, as before.
  EXPECT_TRUE(readPdfNote(withXrefCount("0 9")).ok());
  // Lowering maxObjects to 2000 makes a claim of 3000 entries fail, so the cap comes from the
  // limits passed in.
  EXPECT_FALSE(readPdfNote(withXrefCount("0 3000"), {.maxObjects = 2000}).ok());
}

// Cutting a file anywhere never crashes or hangs the reader: it either reads what survives or
// says the file is damaged.
TEST(ReadPdfNote, TruncatedFilesGiveLinesOrTheDamagedMessage) {
  const std::string pdf = testing::readSampleFile("hollowbrook-note-2.pdf");
  ASSERT_FALSE(pdf.empty());
  // Cuts start at byte 5 and step by 97 to reach many unaligned offsets. A cut file that still
  // reads passes; only the failure message is fixed.
  for (std::size_t cut = 5; cut < pdf.size(); cut += 97) {
    Outcome<std::vector<SampleLine>> read = readPdfNote(pdf.substr(0, cut));
    if (!read.ok()) {
      EXPECT_EQ(read.message(), "This PDF is damaged and cannot be read.") << cut;
    }
  }
}

// A one-page PDF whose content stream inflates to `megabytes` of `filler` from about a
// thousandth of that: the same compressed megabyte, repeated (each ends in a full flush, so each
// stands alone).
std::string inflationBomb(std::size_t megabytes, const std::string& opening, char filler) {
  // One deflate stream is shared by every compress call, and each call returns only the bytes that
  // call produced.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  auto compress = [&](const std::string& in, int flush) {
    // The buffer is deflate's bound for the input plus slack, so one deflate call can write
    // everything, flush marker included. The unused tail is cut off afterwards.
    std::string out(deflateBound(&z, in.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  // The opening comes first so the inflated content starts with it. For example, "BT (" opens a
  // text object and a literal string, which the filler then lengthens.
  std::string stream = compress(opening, Z_FULL_FLUSH);
  // The megabyte is compressed once and its bytes appended `megabytes` times, so even a 2048 MB
  // bomb costs one megabyte of compression work.
  const std::string block = compress(std::string(1 << 20, filler), Z_FULL_FLUSH);
  for (std::size_t i = 0; i < megabytes; ++i) stream += block;
  // With no input left, Z_FINISH writes only the final block and the stream's checksum.
  stream += compress("", Z_FINISH);
  deflateEnd(&z);
  // A minimal four-object file: catalog, page tree of one page, the page with empty resources, and
  // the content stream, whose /Length is the compressed size. It has a trailer but no
  // cross-reference table.
  return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << >> >>\nendobj\n4 0 obj\n<< /Length " +
         std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream +
         "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R /Size 5 >>\n%%EOF\n";
}

// Inside stream decompression the library never asks whether to stop; the time and memory
// limits of the reading process hold there too, and a slow file holds up no other reading.
TEST(ReadPdfNote, DecompressionBombsKeepTheBudget) {
  // 2048 blocks inflate to 2 GB of spaces, so a 500 ms budget runs out while the library is still
  // inflating.
  const std::string spaces = inflationBomb(2048, "", ' ');
  const auto start = std::chrono::steady_clock::now();
  // Runs on its own thread, so the plain read below happens while the bomb is still being read.
  auto bomb = std::async(std::launch::async, [&] {
    return readPdfNote(spaces, {.timeBudget = std::chrono::milliseconds(500)});
  });
  // A plain note read meanwhile is not held up by the bomb.
  const std::string plainNote = testing::makePdf({{{56, 740, "Pain: 5/10 today."}}});
  Outcome<std::vector<SampleLine>> other = readPdfNote(plainNote);
  const auto otherDone = std::chrono::steady_clock::now();
  Outcome<std::vector<SampleLine>> read = bomb.get();
  const auto bombDone = std::chrono::steady_clock::now();
  ASSERT_TRUE(other.ok()) << other.message();
  EXPECT_EQ(other->front().text, "Pain: 5/10 today.");
  // The plain read finishes before the bomb's read does, so the slow file did not hold it up.
  EXPECT_LT(otherDone, bombDone);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.message(), "This PDF took too long to read and was not read.");
  EXPECT_LT(bombDone - start, std::chrono::seconds(10));  // a bound, not a speed goal

  // One string of 512 MB is more memory than a note may take. The time budget is wide so that
  // the memory limit, reached at the same point however busy the machine, is what stops it.
  const std::string longString = inflationBomb(512, "BT (", 'a');
  Outcome<std::vector<SampleLine>> big = readPdfNote(
      longString, {.timeBudget = std::chrono::seconds(120), .maxMemoryBytes = 64u << 20});
  EXPECT_FALSE(big.ok());
  EXPECT_EQ(big.message(), "This PDF needs more memory than a note and was not read.");
}

}  // namespace
}  // namespace quillary
