/*
 * Checks readDocxNote against .docx packages built in memory. Each case wraps body XML, usually
 * with the shared kStyles table, and compares the returned lines and hints, or the refusal
 * message, with what is expected. The run, para and style helpers build WordprocessingML
 * fragments, so each case shows only the markup it tests. The cases cover hints from direct
 * formatting, styles and defaults, text taken from wrapper elements and tables, the relationship
 * lookup of the document part, and refusals of damaged, oversized, entity-laden and deeply nested
 * input.
 */
#include "format/read_docx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::bold;
using testing::heading;
using testing::listItem;
using testing::makeDocx;
using testing::makeZip;
using testing::plain;

// Builds one w:r with optional run properties. xml:space="preserve" keeps leading and trailing
// spaces, such as in " 5/10", which the expected joined text depends on.
std::string run(const std::string& text, const std::string& rPr = "") {
  return "<w:r>" + (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
// Builds one w:p. When pPr is empty the w:pPr element is left out entirely.
std::string para(const std::string& content, const std::string& pPr = "") {
  return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + content + "</w:p>";
}
// Builds a w:style entry. The type defaults to paragraph; "character" is passed for run styles
// such as Strong, which are named through w:rStyle.
std::string style(const std::string& id, const std::string& name, const std::string& inner,
                  const std::string& type = "paragraph") {
  return "<w:style w:type=\"" + type + "\" w:styleId=\"" + id + "\"><w:name w:val=\"" + name +
         "\"/>" + inner + "</w:style>";
}

// BoldChild is bold only through basedOn BoldBase. Outline's level 1 makes a heading, but
// BodyText's level 9 and Title's large size do not. ListBullet adds numbering through the style,
// and Loop1 and Loop2 name each other as basedOn, so the reader must stop following the chain.
const std::string kStyles =
    style("Normal", "Normal", "") +
    style("Heading2", "heading 2", "<w:basedOn w:val=\"Normal\"/>") +
    style("Title", "Title", "<w:rPr><w:sz w:val=\"56\"/></w:rPr>") +
    style("Outline", "Section", "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr>") +
    style("BodyText", "Body Text", "<w:pPr><w:outlineLvl w:val=\"9\"/></w:pPr>") +
    style("BoldBase", "Bold Base", "<w:rPr><w:b/></w:rPr>") +
    style("BoldChild", "Bold Child", "<w:basedOn w:val=\"BoldBase\"/>") +
    style("Strong", "Strong", "<w:rPr><w:b/></w:rPr>", "character") +
    style("ListBullet", "List Bullet", "<w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr>") +
    style("Loop1", "Loop 1", "<w:basedOn w:val=\"Loop2\"/>") +
    style("Loop2", "Loop 2", "<w:basedOn w:val=\"Loop1\"/>");

// One expected reading: a label printed on failure, the XML placed inside w:body, and the hinted
// lines the reader should return.
struct DocxCase {
  const char* what;
  std::string body;
  std::vector<SampleLine> lines;
};

TEST(ReadDocxNote, BoldHeadingsListsAndRuns) {
  // The cases pin down these rules. A paragraph is bold only when all of its text is bold, and a
  // plain space run between bold runs does not break this. The w:b values 0, false and off mean
  // not bold, and direct formatting beats the style. A numId of 0 removes numbering that comes
  // from the style. A tab becomes four spaces; table cells are joined by four spaces, and
  // paragraphs within a cell by one. An empty paragraph gives two empty lines, and entities are
  // decoded once, so &amp;amp; becomes &amp;.
  const std::vector<DocxCase> cases = {
      {"wholly bold paragraph",
       para(run("1. REASON FOR VISIT:", "<w:b/>")),
       {bold("1. REASON FOR VISIT:")}},
      {"bold in part gets no hint",
       para(run("Pain:", "<w:b/>") + run(" 5/10")),
       {plain("Pain: 5/10")}},
      {"bold runs with a plain space between stay one bold line",
       para(run("VITALS", "<w:b/>") + run(" ") + run("TODAY", "<w:b/>")),
       {bold("VITALS TODAY")}},
      {"w:b switched off by its value",
       para(run("a", "<w:b w:val=\"0\"/>")) + para(run("b", "<w:b w:val=\"false\"/>")) +
           para(run("c", "<w:b w:val=\"off\"/>")) + para(run("d", "<w:b w:val=\"1\"/>")) +
           para(run("e", "<w:b w:val=\"true\"/>")),
       {plain("a"), plain("b"), plain("c"), bold("d"), bold("e")}},
      {"bold from a run style",
       para(run("Plan:", "<w:rStyle w:val=\"Strong\"/>")),
       {bold("Plan:")}},
      {"bold from the paragraph style through basedOn",
       para(run("ASSESSMENT:"), "<w:pStyle w:val=\"BoldChild\"/>"),
       {bold("ASSESSMENT:")}},
      {"direct w:b off beats the paragraph style",
       para(run("x", "<w:b w:val=\"0\"/>"), "<w:pStyle w:val=\"BoldBase\"/>"),
       {plain("x")}},
      {"a style loop ends", para(run("x"), "<w:pStyle w:val=\"Loop1\"/>"), {plain("x")}},
      {"heading by style name",
       para(run("Plan"), "<w:pStyle w:val=\"Heading2\"/>"),
       {heading("Plan")}},
      {"heading by direct outline level",
       para(run("Plan"), "<w:outlineLvl w:val=\"0\"/>"),
       {heading("Plan")}},
      {"heading by the style's outline level",
       para(run("Plan"), "<w:pStyle w:val=\"Outline\"/>"),
       {heading("Plan")}},
      {"body-text outline level and a title are not headings",
       para(run("a"), "<w:pStyle w:val=\"BodyText\"/>") +
           para(run("b"), "<w:pStyle w:val=\"Title\"/>"),
       {plain("a"), plain("b")}},
      {"numbered paragraph is a list item without typed marker",
       para(run("C-flex: 40 deg"),
            "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"),
       {listItem("C-flex: 40 deg")}},
      {"list through the paragraph style",
       para(run("CMT"), "<w:pStyle w:val=\"ListBullet\"/>"),
       {listItem("CMT")}},
      {"numbering removed by number 0",
       para(run("x"), "<w:pStyle w:val=\"ListBullet\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>"),
       {plain("x")}},
      {"runs inside hyperlink, ins, smartTag and content controls",
       para("<w:hyperlink r:id=\"rId9\" xmlns:r=\"r\">" + run("Pt ") + "</w:hyperlink><w:ins>" +
            run("reports ") + "</w:ins><w:smartTag>" + run("Pain: ") +
            "</w:smartTag><w:sdt><w:sdtContent>" + run("5/10") + "</w:sdtContent></w:sdt>"),
       {plain("Pt reports Pain: 5/10")}},
      {"deleted text is not read",
       para(run("keep") + "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"),
       {plain("keep")}},
      {"white space between runs survives",
       para(run("Pain") + "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>" + run("5/10")),
       {plain("Pain 5/10")}},
      {"breaks and tabs",
       para("<w:r><w:t>Patient: A</w:t><w:tab/><w:t>DOB: 1</w:t><w:br/><w:t>next</w:t>"
            "<w:br w:type=\"page\"/></w:r>"),
       {plain("Patient: A    DOB: 1"), plain("next")}},
      {"table rows become lines with four-space gaps",
       "<w:tbl><w:tr><w:tc>" + para(run("Patient: A")) + "</w:tc><w:tc>" + para(run("DOB: 1")) +
           para(run("(age 47)")) + "</w:tc></w:tr><w:tr><w:tc>" + para(run("x")) +
           "</w:tc></w:tr></w:tbl>",
       {plain("Patient: A    DOB: 1 (age 47)"), plain("x")}},
      {"empty paragraphs give two empty lines",
       para(run("a")) + "<w:p/>" + para(run("b")),
       {plain("a"), plain(""), plain(""), plain("b")}},
      {"markup characters are text",
       para(run("&lt;b&gt;A &amp; B&lt;/b&gt; &amp;amp;")),
       {plain("<b>A & B</b> &amp;")}},
      {"content controls at body level",
       "<w:sdt><w:sdtContent>" + para(run("inside")) + "</w:sdtContent></w:sdt>",
       {plain("inside")}},
  };
  // ASSERT_TRUE ends the test at the first refused file, so *read is only taken from a successful
  // result.
  for (const DocxCase& c : cases) {
    Outcome<std::vector<SampleLine>> read = readDocxNote(makeDocx(c.body, kStyles));
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
    EXPECT_EQ(*read, c.lines) << c.what;
  }
}

// Bold set in docDefaults reaches every run, yet a direct w:b with value 0 still switches it off:
// x comes out bold and y plain.
TEST(ReadDocxNote, DefaultRunPropertiesMakeEverythingBold) {
  const std::string styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:b/></w:rPr></w:rPrDefault></w:docDefaults>";
  Outcome<std::vector<SampleLine>> read =
      readDocxNote(makeDocx(para(run("x")) + para(run("y", "<w:b w:val=\"0\"/>")), styles));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (std::vector<SampleLine>{bold("x"), plain("y")}));
}

// The main part is word/main.xml, named with a leading slash by the officeDocument relationship in
// _rels/.rels. Reading "found" shows the target is resolved from the package root.
TEST(ReadDocxNote, TheDocumentPartIsFoundThroughThePackageRelationships) {
  const std::string bytes = makeZip(
      {{"_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"/word/main.xml\"/></Relationships>"},
       {"word/main.xml", std::string("<w:document ") + testing::kWordNs + "><w:body>" +
                             para(run("found")) + "</w:body></w:document>"}});
  Outcome<std::vector<SampleLine>> read = readDocxNote(bytes);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, std::vector<SampleLine>{plain("found")});
}

// A file that must be refused, the limits it is read under (empty braces keep the DocxReadLimits
// defaults), and the exact message expected.
struct RefusedCase {
  const char* what;
  std::string bytes;
  DocxReadLimits limits;
  std::string message;
};

TEST(ReadDocxNote, DamagedAndHostileFilesGiveClearMessages) {
  const std::string good = makeDocx(para(run("ok")));
  // The cut-short case keeps the first half of a valid archive, which loses the end where a zip
  // keeps its central directory. In the two limit cases the configured value, 10 or 64 bytes, is
  // repeated in the message.
  const std::vector<RefusedCase> cases = {
      {"not a zip",
       "plain text, not a zip",
       {},
       "This Word file is damaged or is not a .docx file."},
      {"empty", "", {}, "This Word file is damaged or is not a .docx file."},
      {"cut short",
       good.substr(0, good.size() / 2),
       {},
       "This Word file is damaged or is not a .docx file."},
      {"an old .doc or an encrypted package",
       "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest",
       {},
       "This Word file is password-protected or in the old .doc format; save it as .docx without "
       "a password and try again."},
      {"a zip without a document",
       makeZip({{"hello.txt", "hi"}}),
       {},
       "This Word file has no document text and cannot be read."},
      {"a document that is not XML",
       makeZip({{"word/document.xml", "<w:document><w:body><w:p>"}}),
       {},
       "This Word file is damaged: its document text is not well-formed."},
      {"over the file size limit",
       good,
       {.maxBytes = 10},
       "This Word file is larger than 10 bytes and cannot be read as a note."},
      {"over the unpacked size limit",
       good,
       {.maxPartBytes = 64},
       "This Word file unpacks to more than 64 bytes and was not read."},
  };
  // EXPECT rather than ASSERT, so one wrong message does not hide the remaining cases.
  for (const RefusedCase& c : cases) {
    Outcome<std::vector<SampleLine>> read = readDocxNote(c.bytes, c.limits);
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(read.message(), c.message) << c.what;
  }
}

// A few kilobytes that unpack to 40 MB are refused by the unpacked-size limit, not read.
TEST(ReadDocxNote, AZipBombIsRefused) {
  std::string huge = std::string("<w:document ") + testing::kWordNs + "><w:body><w:p><w:r><w:t>";
  // 40u << 20 is 41,943,040 repeated characters, which deflate to a small fraction of their size.
  huge.append(40u << 20, 'a');
  huge += "</w:t></w:r></w:p></w:body></w:document>";
  const std::string bomb = makeZip({{"word/document.xml", huge}});
  huge.clear();
  // Keeping the archive under 200,000 bytes makes this a small file that only grows when unpacked.
  // The expected message names the default 32 MB unpacked limit.
  ASSERT_LT(bomb.size(), 200'000u);
  Outcome<std::vector<SampleLine>> read = readDocxNote(bomb);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.message(), "This Word file unpacks to more than 32 MB and was not read.");
}

// Entity declarations are never read: a file outside the document cannot leak into the note, and
// nested entities cannot multiply.
TEST(ReadDocxNote, ExternalAndNestedEntitiesAreNeverResolved) {
  // The file has known content, so any text pulled in through the external entity would show up as
  // SECRET. The inner block closes the stream so the content is written before the read.
  const auto secretPath = std::filesystem::temp_directory_path() / "quillary-entity-secret.txt";
  { std::ofstream(secretPath) << "SECRET-CONTENT"; }
  // Each entity level multiplies by ten: a is 10 characters, b 100, c 1,000 and d 10,000. The
  // three &d; references would therefore expand to 30,000 characters.
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE w:document [\n"
      "<!ENTITY xxe SYSTEM \"file://" +
      secretPath.string() +
      "\">\n"
      "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "]>\n<w:document " +
      testing::kWordNs + "><w:body>" + para(run("x&xxe;y")) + para(run("&d;&d;&d;")) +
      "</w:body></w:document>";
  Outcome<std::vector<SampleLine>> read = readDocxNote(makeZip({{"word/document.xml", document}}));
  // Removed before any ASSERT can end the test, so a failed read does not leave the file behind.
  std::filesystem::remove(secretPath);
  ASSERT_TRUE(read.ok()) << read.message();
  std::string all;
  for (const SampleLine& line : *read) all += line.text + "\n";
  EXPECT_EQ(all.find("SECRET"), std::string::npos);
  EXPECT_EQ(all.find("aaaaaaaaaa"), std::string::npos);
  EXPECT_LT(all.size(), 100u);
}

TEST(ReadDocxNote, DeepNestingIsCutOffNotFollowed) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "<w:hyperlink>";
  body += run("top");
  for (int i = 0; i < 100000; ++i) body += "</w:hyperlink>";
  Outcome<std::vector<SampleLine>> read = readDocxNote(makeDocx(para(body) + para(run("after"))));
  ASSERT_TRUE(read.ok()) << read.message();
  // The 100,000-deep paragraph gives two empty lines, as an empty paragraph does, and "top" is not
  // read. The paragraph after it is still read.
  EXPECT_EQ(*read, (std::vector<SampleLine>{plain(""), plain(""), plain("after")}));
}

}  // namespace
}  // namespace quillary

namespace quillary {
namespace {

// The line pattern scans an element to its closing tag; a very long paragraph must still be read
// whole, and what follows it too.
TEST(ReadDocxNote, AVeryLongParagraphIsReadWhole) {
  // 3u << 20 is 3,145,728 characters in a single run. The test checks that this exact length comes
  // back and that the next paragraph is read as its own line.
  const std::string longText(3u << 20, 'x');
  Outcome<std::vector<SampleLine>> read =
      readDocxNote(makeDocx(para(run(longText)) + para(run("after"))));
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].text.size(), longText.size());
  EXPECT_EQ((*read)[1], plain("after"));
}

}  // namespace
}  // namespace quillary
