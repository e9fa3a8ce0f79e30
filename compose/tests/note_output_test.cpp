/*
 * Checks the text and PDF outputs of a note. noteToText lays out the header, sections and signoff
 * under a bool or a HeadingStyle. pdfSafeText and toWinAnsi reduce text to what the PDF fonts can
 * show. wrapForPdf and pdfTextWidth break lines by the standard font metrics, and renderNotePdf
 * builds the whole document. The PDF bytes are read back through Poppler's C++ API by readPdf,
 * which keeps the document alive next to each page's extracted text, so document properties can be
 * queried afterwards.
 */
#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <memory>

#include "compose/note_pdf.h"
#include "compose/note_text.h"
#include "compose/pdf_text.h"

namespace quillary {
namespace {

TEST(NoteToText, BlocksAndInlineHeadings) {
  const std::vector<std::string> header = {"Jane Doe", "DOS: 03/02/2026"};
  // A body of white space alone drops the whole section, heading included, as the expected text
  // shows.
  const std::vector<NoteSectionText> sections = {
      {"1. SUBJECTIVE:", "Neck pain 6/10."},
      {"2. OBJECTIVE:", "  \n\t "},  // blank: left out, heading included
      {"3. PLAN:", "Continue care.\nHEP reviewed."},
  };
  const std::vector<std::string> signoff = {"Dr. Lee", "DC"};
  EXPECT_EQ(noteToText(header, sections, signoff, false),
            "Jane Doe\nDOS: 03/02/2026\n\n1. SUBJECTIVE:\nNeck pain 6/10.\n\n3. PLAN:\nContinue "
            "care.\nHEP reviewed.\n\nDr. Lee\nDC");
  // Inline placement applies only to a one-line body; PLAN's two-line body stays under its
  // heading.
  EXPECT_EQ(noteToText(header, sections, signoff, true),
            "Jane Doe\nDOS: 03/02/2026\n\n1. SUBJECTIVE: Neck pain 6/10.\n\n3. PLAN:\nContinue "
            "care.\nHEP reviewed.\n\nDr. Lee\nDC");
  // With no header or signoff, no blank lines are added before or after the sections.
  EXPECT_EQ(noteToText({}, {{"A", "x"}}, {}, false), "A\nx");
  EXPECT_EQ(noteToText({}, {}, {}, false), "");
}

// A clinic that underlines its headings gets each heading's rule, as long as the heading, and
// never a heading on the line of its text.
TEST(NoteToText, UnderlinedHeadings) {
  const std::vector<NoteSectionText> sections = {
      {"Subjective", "Neck pain 6/10."}, {"Plan", "  "}, {"Réévaluation", "In 4 wks."}};
  HeadingStyle style;
  style.inlineText = true;
  style.mark = HeadingMark::Underline;
  // The rule is as long as the heading in characters, not bytes: "Réévaluation" is 12 characters
  // but 14 bytes and gets 12 dashes. An underlined heading stays on its own line even though
  // inlineText is set.
  EXPECT_EQ(noteToText({"Jane Doe"}, sections, {}, style),
            "Jane Doe\n\nSubjective\n----------\nNeck pain 6/10.\n\nRéévaluation\n------------"
            "\nIn 4 wks.");
  style.mark = HeadingMark::DoubleUnderline;
  EXPECT_EQ(noteToText({}, {sections[0]}, {}, style), "Subjective\n==========\nNeck pain 6/10.");
  style.mark = HeadingMark::Bold;
  // The bold mark keeps the inline placement, so the heading and the text share a line.
  EXPECT_EQ(noteToText({}, {{"**Plan:**", "Rest."}}, {}, style), "**Plan:** Rest.");
}

TEST(PdfSafeText, PlainFormsAndDroppedCharacters) {
  // Arrows, curly quotes, comparison signs, the no-break space and the minus sign become plain
  // forms. Letters the fonts lack are dropped and leave their spaces. Dashes, the bullet, the
  // ellipsis, the euro sign, é and the middle dot pass through unchanged, as do tab, CR and LF.
  // Emoji and invalid bytes are removed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ROM \u2191 10\u00b0 \u2192 50\u00b0", "ROM up 10\u00b0 -> 50\u00b0"},
      {"\u2018a\u2019 \u201cb\u201d", "'a' \"b\""},
      {"\u2190 \u2193 \u2265 \u2264", "<- down >= <="},
      {"a\u00a0b \u22125", "a b -5"},
      {"\u0394\u03b9\u03ac \u4e2d\u6587 ok", "  ok"},
      {"\u2013\u2014\u2022\u2026\u20ac caf\u00e9 \u00b7",
       "\u2013\u2014\u2022\u2026\u20ac caf\u00e9 \u00b7"},
      {"tab\there\r\nnext", "tab\there\r\nnext"},
      {"emoji \xF0\x9F\x98\x80 gone, bad \xff byte", "emoji  gone, bad  byte"},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(pdfSafeText(input), expected) << input;
}

TEST(PdfSafeText, WinAnsiBytes) {
  // Each character in the input becomes one byte in the single-byte encoding, in order.
  EXPECT_EQ(toWinAnsi("\u20ac\u2022\u2013\u2014\u2026\u00b7\u00e9"),
            "\x80\x95\x96\x97\x85\xb7\xe9");
}

TEST(WrapForPdf, HangingIndentsAndSpaces) {
  const std::string sentence =
      "the patient tolerated the adjustments well and was given band rows for home with a "
      "reminder to keep the shoulders down";
  // Continuation lines get a hanging indent as wide as the list marker: two spaces after "- " and
  // four after "10. ", with no extra space after the indent.
  const auto dash = wrapForPdf("- " + sentence, PdfFont::TimesRoman, 11, 200);
  ASSERT_GT(dash.size(), 1u);
  EXPECT_EQ(dash[0].rfind("- the", 0), 0u);
  for (std::size_t i = 1; i < dash.size(); ++i) {
    EXPECT_EQ(dash[i].substr(0, 2), "  ") << dash[i];
    EXPECT_NE(dash[i][2], ' ') << dash[i];
  }
  for (const auto& line : dash) EXPECT_LE(pdfTextWidth(line, PdfFont::TimesRoman, 11), 200);

  const auto numbered = wrapForPdf("10. " + sentence, PdfFont::TimesRoman, 11, 200);
  ASSERT_GT(numbered.size(), 1u);
  EXPECT_EQ(numbered[1].substr(0, 4), "    ");
  EXPECT_NE(numbered[1][4], ' ');

  // Runs of white space between words come out as single spaces.
  EXPECT_EQ(wrapForPdf("Name: Jane    DOB: 1/2/1970", PdfFont::TimesRoman, 11, 484),
            std::vector<std::string>{"Name: Jane DOB: 1/2/1970"});
  // An empty line between paragraphs is kept as an empty string.
  EXPECT_EQ(wrapForPdf("a\n\nb", PdfFont::TimesRoman, 11, 484),
            (std::vector<std::string>{"a", "", "b"}));
  // Empty input gives one empty line, not an empty list.
  EXPECT_EQ(wrapForPdf("", PdfFont::TimesRoman, 11, 484), std::vector<std::string>{""});
}

TEST(WrapForPdf, AWordWiderThanTheLineIsBrokenAcrossLines) {
  // Times-Roman "m" is 778/1000 em: 11 of them at 11 points fill 94.1 of 100 points.
  const std::string longWord(30, 'm');
  // Eleven m's take 94.1 points and twelve take about 102.7, so the 30-letter word splits 11, 11
  // and 8. The last 8 m's still leave room for " y", while "x" cannot share a line with the word.
  EXPECT_EQ(wrapForPdf("x " + longWord + " y", PdfFont::TimesRoman, 11, 100),
            (std::vector<std::string>{"x", std::string(11, 'm'), std::string(11, 'm'),
                                      std::string(8, 'm') + " y"}));
  // A list item's pieces keep its hanging indent; letters of two bytes are never split.
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "é";
  const auto item = wrapForPdf("- " + accents, PdfFont::TimesRoman, 11, 100);
  ASSERT_GT(item.size(), 2u);
  std::string joined;
  for (std::size_t i = 0; i < item.size(); ++i) {
    EXPECT_LE(pdfTextWidth(item[i], PdfFont::TimesRoman, 11), 100) << item[i];
    EXPECT_EQ(item[i].substr(0, 2), i == 0 ? "- " : "  ");
    joined += item[i].substr(2);
  }
  // Removing each two-character prefix and joining the pieces gives back the original bytes, so no
  // é was cut apart.
  EXPECT_EQ(joined, accents);
}

TEST(WrapForPdf, WidthsFollowTheStandardMetrics) {
  // Helvetica "a" is 556/1000 em, Times-Roman "a" 444/1000, Times-Bold "a" 500/1000.
  EXPECT_DOUBLE_EQ(pdfTextWidth("aa", PdfFont::Helvetica, 10), 11.12);
  EXPECT_DOUBLE_EQ(pdfTextWidth("a", PdfFont::TimesRoman, 10), 4.44);
  EXPECT_DOUBLE_EQ(pdfTextWidth("a", PdfFont::TimesBold, 10), 5.0);
}

// The document owns its pages' source data; pages holds the UTF-8 text of each page in page order.
struct ReadPdf {
  std::unique_ptr<poppler::document> doc;
  std::vector<std::string> pages;
};

ReadPdf readPdf(const std::string& bytes) {
  ReadPdf out;
  out.doc.reset(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  // If loading fails, the result has a null doc and no pages; callers assert doc before using it.
  if (!out.doc) return out;
  for (int i = 0; i < out.doc->pages(); ++i) {
    std::unique_ptr<poppler::page> page(out.doc->create_page(i));
    const auto text = page->text().to_utf8();
    // to_utf8 returns a byte array, which is copied into a std::string.
    out.pages.emplace_back(text.begin(), text.end());
  }
  return out;
}

std::string info(const ReadPdf& pdf, const char* key) {
  // The document must have loaded, because doc is dereferenced without a check.
  const auto value = pdf.doc->info_key(key).to_utf8();
  return std::string(value.begin(), value.end());
}

TEST(RenderNotePdf, LongNoteFootersAndProperties) {
  NotePdfInput input;
  input.header = {"Jane Doe", "DOB: 01/02/1970    DOS: 03/02/2026"};
  std::string body;
  // Ninety body lines push the note past one page; together with the appendix it fills three.
  for (int i = 0; i < 90; ++i) body += "Line " + std::to_string(i) + " of the treatment notes.\n";
  input.sections = {{"SUBJECTIVE:", "Neck pain 6/10. \u0394\u03b9\u03ac Greek gone."},
                    {"EMPTY:", " "},
                    {"OBJECTIVE:", body}};
  input.signoff = {"Dr. Lee, DC"};
  input.footLeft = "Jane Doe \u00b7 03/02/2026";
  input.synthetic = true;
  input.finalizedLine = "Finalized 3/2/2026, 2:03 PM \u00b7 content fingerprint 0123456789abcdef";
  input.appendix = {{"Plan for next visit (approved)", {"Continue care 2x/wk.", "Recheck ROM."}}};

  const std::string bytes = renderNotePdf(input);
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
  const ReadPdf pdf = readPdf(bytes);
  ASSERT_TRUE(pdf.doc);
  ASSERT_EQ(pdf.pages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string& text = pdf.pages[i];
    // Every page carries its own number and the total page count.
    EXPECT_NE(text.find("Page " + std::to_string(i + 1) + " of 3 \u00b7 Powered by Orvane"),
              std::string::npos)
        << text;
    // Because synthetic is set, the footer adds a marker after footLeft on every page.
    EXPECT_NE(text.find("Jane Doe \u00b7 03/02/2026 \u00b7 Synthetic records \u00b7 Quillary"),
              std::string::npos);
  }
  // Runs of spaces in a header line come out as single spaces, as wrapForPdf does.
  EXPECT_NE(pdf.pages[0].find("DOB: 01/02/1970 DOS: 03/02/2026"), std::string::npos);
  EXPECT_EQ(pdf.pages[0].find("EMPTY:"), std::string::npos);
  // The Greek letters are dropped, and the space they leave collapses into one.
  EXPECT_NE(pdf.pages[0].find("Neck pain 6/10. Greek gone."), std::string::npos);
  // The appendix and the finalized line come after the body, so they land on the last page.
  EXPECT_NE(pdf.pages[2].find("Plan for next visit (approved)"), std::string::npos);
  EXPECT_NE(pdf.pages[2].find("content fingerprint 0123456789abcdef"), std::string::npos);
  // The Title property is taken from footLeft.
  EXPECT_EQ(info(pdf, "Title"), "Jane Doe \u00b7 03/02/2026");
  // The em dash is PDFDocEncoding's 0x84 (octal 204); Poppler's C++ reader decodes information
  // strings as Latin-1, so the raw string is checked instead.
  EXPECT_NE(bytes.find("/Creator (Quillary \\204 Powered by Orvane)"), std::string::npos);
  EXPECT_EQ(info(pdf, "Producer"), "Quillary");
}

TEST(RenderNotePdf, EmptyNoteIsOnePageWithFooter) {
  // A default input still renders one page, with a page-count footer and no synthetic marker.
  const ReadPdf pdf = readPdf(renderNotePdf({}));
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_NE(pdf.pages[0].find("Page 1 of 1"), std::string::npos);
  EXPECT_EQ(pdf.pages[0].find("Synthetic"), std::string::npos);
}

// A 70,000-character word once made the writer fail, and a finalized note could then never be
// exported.
TEST(RenderNotePdf, WordsAndNamesOfAnyLengthGiveAPdf) {
  const std::string longWord(70000, 'w');
  NotePdfInput input;
  input.header = {longWord, "DOB: 01/02/1970"};
  // The word appears in the header, in a section body, in a heading and in the appendix, which
  // makes four full copies.
  input.sections = {{"SUBJECTIVE:", "Pain " + longWord + " 6/10."}, {longWord + ":", "x"}};
  input.footLeft = longWord + " \u00b7 03/02/2026";
  input.appendix = {{"Plan", {longWord}}};
  const std::string bytes = renderNotePdf(input);
  const ReadPdf pdf = readPdf(bytes);
  ASSERT_TRUE(pdf.doc);
  ASSERT_GT(pdf.pages.size(), 1u);
  std::size_t letters = 0;
  for (const std::string& page : pdf.pages) {
    for (char c : page) letters += c == 'w' ? 1 : 0;
    // The footer keeps its end however long the name.
    EXPECT_NE(page.find("\u2026 \u00b7 Quillary"), std::string::npos);
  }
  // Every letter of the word is on the pages (four times in the text, and cut in the footers).
  EXPECT_GE(letters, 4 * longWord.size());
}

TEST(RenderNotePdf, SameInputSameBytes) {
  NotePdfInput input;
  input.header = {"A"};
  input.sections = {{"S:", "- item\twith tab"}};
  // Rendering is deterministic. This includes a list item containing a tab, so nothing in the
  // bytes depends on time or memory.
  EXPECT_EQ(renderNotePdf(input), renderNotePdf(input));
}

}  // namespace
}  // namespace quillary
