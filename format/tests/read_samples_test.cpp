// The three built-in sample notes read back exactly as the clinic wrote them: the Word note with
// bold paragraphs, list items and doubled blank lines, the PDF note with joined header columns,
// a rejoined history paragraph and blank lines from the larger gaps, the text note as typed.

#include <gtest/gtest.h>

#include "format/read_note.h"
#include "format/tests/hollowbrook_notes.h"
#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::HollowbrookForm;

// The note's lines as each reader gives them back: the fixture's lines, and for the text file,
// which ends with a line feed, one empty line more.
std::vector<SampleLine> expectedLines(std::size_t note, HollowbrookForm form) {
  std::vector<SampleLine> lines =
      testing::hollowbrookNote(samples::sampleNotes()[note], form, "").lines;
  if (form == HollowbrookForm::Text) lines.push_back({"", std::nullopt});
  return lines;
}

struct SampleCase {
  const char* file;
  std::size_t note;
  HollowbrookForm form;
};

class BuiltInSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BuiltInSample, ReadsIntoTheNotesLines) {
  const SampleCase& c = GetParam();
  const std::string bytes = testing::readSampleFile(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;
  Outcome<ParsedNote> read = readNoteFile(c.file, bytes);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->name, c.file);
  EXPECT_EQ(read->lines, expectedLines(c.note, c.form));
}

INSTANTIATE_TEST_SUITE_P(
    Hollowbrook, BuiltInSample,
    ::testing::Values(SampleCase{"hollowbrook-note-1.docx", 0, HollowbrookForm::Docx},
                      SampleCase{"hollowbrook-note-2.pdf", 1, HollowbrookForm::Pdf},
                      SampleCase{"hollowbrook-note-3.txt", 2, HollowbrookForm::Text}),
    [](const auto& param) {
      return std::string(param.param.form == HollowbrookForm::Docx  ? "Word"
                         : param.param.form == HollowbrookForm::Pdf ? "Pdf"
                                                                    : "Text");
    });

TEST(BuiltInSamples, ReadTogetherInOrderWithoutErrors) {
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    files.push_back({name, testing::readSampleFile(name)});
  }
  NoteFilesResult read = readNoteFiles(files);
  EXPECT_TRUE(read.errors.empty());
  ASSERT_EQ(read.notes.size(), 3u);
  EXPECT_EQ(read.notes[0].name, "hollowbrook-note-1.docx");
  EXPECT_EQ(read.notes[2].name, "hollowbrook-note-3.txt");
  // The Word note's list items come back with their marker when the lines become text again.
  EXPECT_NE(linesToText(read.notes[0].lines).find("\n- C-flex: 40 deg\n- C-ext: 45 deg\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quillary
