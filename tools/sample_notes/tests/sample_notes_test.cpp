/*
 * Checks that the generated samples match the files committed under samples/, come out
 * byte-identical on two runs, and carry the mark of their format. The text note is also checked
 * for plain ASCII and a few of its expected lines.
 */
#include "tools/sample_notes/sample_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillary::samples {
namespace {

// A missing file reads as an empty string, which the first test then reports.
std::string readRepoFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(QUILLARY_SOURCE_DIR) / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The committed samples are exactly what the generator writes, so regenerating never changes
// what the application ships.
TEST(SampleNotes, RegeneratingGivesTheCommittedBytes) {
  for (const SampleFile& file : builtInSampleFiles()) {
    SCOPED_TRACE(file.name);
    const std::string committed = readRepoFile("samples/" + file.name);
    ASSERT_FALSE(committed.empty());
    // Sizes are compared first and the bytes only through EXPECT_TRUE, so a mismatch reports two
    // sizes instead of printing a whole binary file.
    EXPECT_EQ(file.bytes.size(), committed.size());
    EXPECT_TRUE(file.bytes == committed);
  }
}

TEST(SampleNotes, GeneratingTwiceGivesTheSameBytes) {
  const auto first = builtInSampleFiles();
  const auto second = builtInSampleFiles();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].bytes == second[i].bytes);
}

TEST(SampleNotes, TextNoteIsPlainAsciiWithLineFeeds) {
  const std::string text = sampleText(sampleNotes()[2]);
  for (char c : text) {
    // Any byte outside 0x20 to 0x7E fails, whether char is signed or not.
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  }
  // Equal positions prove the first "Patient" in the text is this header line, with its four-space
  // gap before DOB.
  EXPECT_EQ(text.find("Patient: Ines Calloway    DOB: 06/21/1990\n"), text.find("Patient"));
  EXPECT_NE(text.find("\n- Grip (L): 4+/5\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("Electronically signed: Ada Fenwick, DC\n08/10/2026\n"));
}

TEST(SampleNotes, PdfAndDocxCarryTheirFormatMarks) {
  const auto files = builtInSampleFiles();
  EXPECT_TRUE(files[0].bytes.starts_with("PK"));
  EXPECT_NE(files[0].bytes.find("<dc:creator>Synthetic records</dc:creator>"), std::string::npos);
  EXPECT_TRUE(files[1].bytes.starts_with("%PDF"));
  EXPECT_NE(files[1].bytes.find("/Helvetica-Bold"), std::string::npos);
}

}  // namespace
}  // namespace quillary::samples
