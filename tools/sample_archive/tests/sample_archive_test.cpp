#include "tools/sample_archive/sample_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillary::samples {
namespace {

std::string readRepoFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(QUILLARY_SOURCE_DIR) / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The committed archive is exactly what the generator writes, so regenerating never changes what
// the application ships.
TEST(SampleArchive, RegeneratingGivesTheCommittedBytes) {
  EXPECT_EQ(readRepoFile("samples/archive/index.json"), sampleArchiveIndex());
  for (const SampleFile& file : sampleArchiveFiles()) {
    SCOPED_TRACE(file.name);
    const std::string committed = readRepoFile("samples/archive/" + file.name);
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(file.bytes.size(), committed.size());
    EXPECT_TRUE(file.bytes == committed);
  }
}

TEST(SampleArchive, IndexListsTheEightFilesInOrder) {
  EXPECT_EQ(sampleArchiveIndex(),
            "[\n  \"quintrell-2026-05-04.docx\",\n  \"quintrell-2026-05-18.pdf\",\n"
            "  \"quintrell-2026-06-08.txt\",\n  \"quintrell-2026-07-06.txt\",\n"
            "  \"quintrell-2026-07-06-export-copy.txt\",\n"
            "  \"Harrowgate_Owen_2026-04-20.txt\",\n  \"Harrowgate_Owen_2026-05-11.txt\",\n"
            "  \"Harrowgate_Owen_2026-06-01.txt\"\n]\n");
}

TEST(SampleArchive, TextNotesHoldTheirRowsAndTheCopyOneMoreLine) {
  const auto files = sampleArchiveFiles();
  ASSERT_EQ(files.size(), 8u);
  const std::string& july = files[3].bytes;
  EXPECT_TRUE(july.starts_with(
      "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC\nDaily Treatment Note\n"
      "Patient: Mara Quintrell    DOB: 03/14/1979\nDate of Service: 07/06/2026    Visit #: 4\n"
      "Provider: Dr. Ada Fenwick, DC\n\n1. REASON FOR VISIT:\n"
      "Follow-up for mechanical neck pain.\n\n2. INTERVAL HISTORY:\n"
      "Pt reports Pain: 4/10 today, worst 6/10 this week.\n\n3. VITALS:\n"
      "BP 122/80 mmHg | HR 72 bpm\n\n4. OBJECTIVE FINDINGS:\n- C-flex: 42 deg\n- C-ext: 46 deg\n"
      "- C-rot (L): 60 deg\n- C-rot (R): 56 deg\n- NDI: 26%\n"));
  EXPECT_TRUE(
      july.ends_with("7. PLAN:\nContinue care 2x/wk x 4 wks. Re-eval in 4 wks.\n\n"
                     "Electronically signed: Ada Fenwick, DC\n07/06/2026\n"));
  EXPECT_EQ(files[4].bytes, july + "Printed on 07/07/2026\n");
  EXPECT_EQ(files[6].bytes,
            "Visit 05/11/2026\nS: Low back pain 6/10.\nO: Lumbar flexion 42 degrees. ODI 40%.\n"
            "A: Lumbar strain.\nP: Continue 2x/wk.\nA. Fenwick, DC\n");
  EXPECT_TRUE(files[0].bytes.starts_with("PK"));
  EXPECT_TRUE(files[1].bytes.starts_with("%PDF"));
}

}  // namespace
}  // namespace quillary::samples
