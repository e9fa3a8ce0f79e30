#include "format/read_note.h"

#include <gtest/gtest.h>

#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::listItem;
using testing::plain;

struct SniffCase {
  const char* name;
  std::string bytes;
  NoteFileKind kind;
};

TEST(SniffNoteFileKind, ByLeadingBytesThenByName) {
  const std::vector<SniffCase> cases = {
      {"visit.pdf", "%PDF-1.7\n", NoteFileKind::Pdf},
      {"visit.txt", "%PDF-1.7\n", NoteFileKind::Pdf},  // the bytes win over the name
      {"scan", "%PDF-1.4 ...", NoteFileKind::Pdf},
      {"visit.docx", "PK\x03\x04rest", NoteFileKind::Docx},
      {"VISIT.DOCX", "PK\x03\x04rest", NoteFileKind::Docx},
      {"archive.zip", "PK\x03\x04rest", NoteFileKind::Unknown},  // a zip is a note only as .docx
      {"visit.docx", "not a zip at all", NoteFileKind::Docx},    // still given to the Word reader
      {"visit.docx", "", NoteFileKind::Docx},
      {"x.bin", "%PDF", NoteFileKind::Unknown},  // four bytes are not enough
      {"x.PDF", "", NoteFileKind::Pdf},
      {"notes.txt", "hello", NoteFileKind::Txt},
      {"notes.TEXT", "hello", NoteFileKind::Txt},
      {"notes.md", "# hi", NoteFileKind::Txt},
      {"notes.rtf", "{\\rtf1 hi}", NoteFileKind::Txt},
      {"notes.note", "hi", NoteFileKind::Txt},
      {"old.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", NoteFileKind::Unknown},
      {"notes.txt.exe", "hello", NoteFileKind::Unknown},
      {"notes", "hello", NoteFileKind::Unknown},
      {"pdf", "hello", NoteFileKind::Unknown},
  };
  for (const SniffCase& c : cases) {
    EXPECT_EQ(noteFileKindName(sniffNoteFileKind(c.name, c.bytes)), noteFileKindName(c.kind))
        << c.name << " / " << c.bytes;
  }
}

TEST(ReadTextNote, LineEndsTabsAndTrailingSpace) {
  // A tab that indents is four spaces; a tab between words is kept as the clinic wrote it.
  const std::vector<SampleLine> expected = {plain("Pain:\t5/10"), plain(""), plain("- CMT"),
                                            plain("    indented"), plain("end")};
  EXPECT_EQ(readTextNote("Pain:\t5/10  \n\n- CMT\n\tindented\nend"), expected);
  EXPECT_EQ(readTextNote("Pain:\t5/10  \r\n\r\n- CMT\r\n\tindented\r\nend"), expected);
  EXPECT_EQ(readTextNote("Pain:\t5/10  \r\r- CMT\r\tindented\rend"), expected);
  // Unicode white space at the end goes too; a no-break space inside stays.
  EXPECT_EQ(readTextNote("a\xC2\xA0"
                         "b\xE3\x80\x80\xC2\xA0\n"),
            (std::vector<SampleLine>{plain("a\xC2\xA0"
                                           "b"),
                                     plain("")}));
  EXPECT_EQ(readTextNote(""), std::vector<SampleLine>{plain("")});
  const std::pair<const char*, const char*> tabs[] = {
      {"\t\tdeeper", "        deeper"},
      {"  \tmixed\tindent", "      mixed\tindent"},
      {"Patient: A. Reyes\tDOB: 03/02/1961\t", "Patient: A. Reyes\tDOB: 03/02/1961"},
      {"\t", ""},
  };
  for (const auto& [given, read] : tabs) {
    EXPECT_EQ(readTextNote(given), std::vector<SampleLine>{plain(read)}) << given;
  }
}

// Invalid bytes are decoded as lossyUtf8 does (common/tests/text_test.cpp); here the mark.
TEST(DecodeUtf8Text, ByteOrderMarkAndInvalidBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBFPain 5/10", "Pain 5/10"},
      {"\xEF\xBB\xBF"
       "a\xFF",
       "a\xEF\xBF\xBD"},
      {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},  // only a leading mark is dropped
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeUtf8Text(in), out) << in;
}

// The hint names `quillary read` prints beside a line.
TEST(LineHintNames, EachHintHasItsNameAndNoOther) {
  const std::pair<LineHint, const char*> names[] = {
      {LineHint::Heading, "heading"}, {LineHint::Bold, "bold"}, {LineHint::List, "list"}};
  for (const auto& [hint, name] : names) {
    EXPECT_EQ(lineHintName(hint), name);
    EXPECT_EQ(lineHintFromName(name), hint);
  }
  for (const char* other : {"Bold", "italic", ""}) {
    EXPECT_EQ(lineHintFromName(other), std::nullopt) << other;
  }
}

TEST(LinesToText, ListLinesGetTheirMarkerBack) {
  EXPECT_EQ(linesToText({testing::bold("PLAN:"), listItem("CMT"), plain(""), plain("- typed")}),
            "PLAN:\n- CMT\n\n- typed");
  EXPECT_EQ(linesToText({}), "");
}

TEST(ReadNoteFile, TextFilesAreDecodedAndUnknownKindsRefused) {
  Outcome<ParsedNote> text = readNoteFile("a.txt", "\xEF\xBB\xBFPain\xFF\r\nok");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->lines, (std::vector<SampleLine>{plain("Pain\xEF\xBF\xBD"), plain("ok")}));

  Outcome<ParsedNote> doc = readNoteFile("old.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EXPECT_FALSE(doc.ok());
  EXPECT_EQ(doc.message(), "old.doc is not a PDF, Word (.docx) or text file.");
}

TEST(ReadNoteFile, FilesThatAreNotTextAreRefusedAndControlsNeverReachALine) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"a.txt", "Pain 5/10\0\0\0 today"s},
      {"b.md", "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10 SUBJECTIVE: x"s},
      {"c.txt",
       "\x7f\x1b\x1c\x1d"
       "ab"s},
  };
  for (const auto& [name, bytes] : refused) {
    const Outcome<ParsedNote> read = readNoteFile(name, bytes);
    EXPECT_FALSE(read.ok()) << name;
    EXPECT_EQ(read.message(), name + " is not a text file.");
  }
  // A few stray controls in a real note are dropped, not refused.
  const Outcome<ParsedNote> note =
      readNoteFile("d.txt", "SUBJ\x1b[1mECTIVE:\x07\nNeck pain 4/10.\x0b\n");
  ASSERT_TRUE(note.ok()) << note.message();
  EXPECT_EQ(note->lines[0].text, "SUBJ[1mECTIVE:");
  EXPECT_EQ(note->lines[1].text, "Neck pain 4/10.");
}

// One bad file never stops the rest: each failure is reported with the file's name and the
// reader's own message, and the readable files come back in order.
TEST(ReadNoteFiles, BadFilesAreReportedAndTheOthersStillRead) {
  const std::string sampleText = testing::readSampleFile("hollowbrook-note-3.txt");
  const std::string samplePdf = testing::readSampleFile("hollowbrook-note-2.pdf");
  const std::vector<NoteFile> files = {
      {"old.doc", "\xD0\xCF\x11\xE0 old word"},
      {"first.txt", "one\ntwo"},
      {"cut.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog"},
      {"broken.docx", "this is not a zip archive"},
      {"half.pdf", samplePdf.substr(0, samplePdf.size() / 2)},
      {"encrypted.pdf", testing::makePdf({{{56, 740, "secret"}}}, {.userPassword = "pw"})},
      {"note.pdf", samplePdf},
      {"last.txt", sampleText},
  };
  NoteFilesResult read = readNoteFiles(files);
  std::vector<std::string> names;
  for (const ParsedNote& note : read.notes) names.push_back(note.name);
  // A PDF cut in half may still open with what survives; either way it does not stop the rest.
  std::vector<std::string> expectedNames = {"first.txt", "note.pdf", "last.txt"};
  if (names.size() == 4) expectedNames.insert(expectedNames.begin() + 1, "half.pdf");
  EXPECT_EQ(names, expectedNames);

  std::vector<std::string> expectedErrors = {
      "old.doc: old.doc is not a PDF, Word (.docx) or text file.",
      "cut.pdf: This PDF is damaged and cannot be read.",
      "broken.docx: This Word file is damaged or is not a .docx file.",
  };
  if (names.size() == 3)
    expectedErrors.push_back("half.pdf: This PDF is damaged and cannot be read.");
  expectedErrors.push_back("encrypted.pdf: This PDF is password-protected and cannot be read.");
  EXPECT_EQ(read.errors, expectedErrors);
  EXPECT_EQ(read.notes.back().lines.at(2).text, "Patient: Ines Calloway    DOB: 06/21/1990");
}

// An empty file of a kind that could hold a note says so, whatever the reader would have made of
// no bytes; an empty file of an unknown kind is still refused for its kind.
TEST(ReadNoteFile, AnEmptyFileIsSaidToBeEmpty) {
  for (const char* name : {"visit.txt", "visit.pdf", "visit.docx", "visit.md"}) {
    const Outcome<ParsedNote> read = readNoteFile(name, "");
    EXPECT_FALSE(read.ok()) << name;
    EXPECT_EQ(read.message(), "This file is empty.") << name;
  }
  EXPECT_EQ(readNoteFile("visit.doc", "").message(),
            "visit.doc is not a PDF, Word (.docx) or text file.");
  // One space is not empty: it is a note with nothing on its line.
  EXPECT_TRUE(readNoteFile("visit.txt", " ").ok());
}

TEST(ReadNoteFiles, EveryFileFailingGivesNoNotes) {
  NoteFilesResult read = readNoteFiles({{"a.png", "\x89PNG"}, {"b", ""}});
  EXPECT_TRUE(read.notes.empty());
  EXPECT_EQ(read.errors,
            (std::vector<std::string>{"a.png: a.png is not a PDF, Word (.docx) or text file.",
                                      "b: b is not a PDF, Word (.docx) or text file."}));
}

}  // namespace
}  // namespace quillary
