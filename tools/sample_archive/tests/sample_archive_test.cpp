/*
 * GoogleTest checks for the three archives. The fixed archive is compared byte for byte with the
 * copies under samples/archive, read from QUILLARY_SOURCE_DIR, and its index and chosen notes are
 * matched against exact text. The generated archive is checked for counts, naming, folders,
 * repeatability and the prefix property. Each troublesome file is checked for the marker that
 * makes it fail in its own way.
 */
#include "tools/sample_archive/sample_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace quillary::samples {
namespace {

// A missing file yields an empty string rather than an error, which is why the caller asserts
// non-empty before comparing.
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
    // Sizes are compared first so a mismatch reports two numbers. EXPECT_TRUE on the equality
    // below avoids printing whole binary files.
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
  // Index 3 is the fourth visit rendered as text; its expected layout comes from sampleText in the
  // notes tool.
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
  // "PK" opens a zip and "%PDF" opens a PDF, so these confirm the DOCX and PDF renderings.
  EXPECT_TRUE(files[0].bytes.starts_with("PK"));
  EXPECT_TRUE(files[1].bytes.starts_with("%PDF"));
}

// Resumes the search at at + 1, so overlapping matches are counted.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(GeneratedArchive, HoldsCountNotesOfTwelvePatientsInAFolderPerYear) {
  const std::vector<SampleFile> files = generatedArchiveFiles(300);
  ASSERT_EQ(files.size(), 300u);
  std::set<std::string> names;
  std::map<std::string, int> years;
  int patientLines = 0;
  int reLines = 0;
  int namedFiles = 0;
  for (const SampleFile& file : files) {
    SCOPED_TRACE(file.name);
    EXPECT_TRUE(names.insert(file.name).second) << "a name twice";
    EXPECT_TRUE(file.name.ends_with(".txt"));
    ++years[file.name.substr(0, file.name.find('/'))];
    EXPECT_FALSE(file.bytes.empty());
    // Only style 0 has "Patient:" after a newline, following the letterhead. The letter style
    // starts with "Re: ", and only style 2 names hold an underscore.
    if (file.bytes.find("\nPatient: ") != std::string::npos) ++patientLines;
    if (file.bytes.starts_with("Re: ")) ++reLines;
    if (file.name.find('_') != std::string::npos) ++namedFiles;
  }
  EXPECT_EQ(years.size(), 2u);
  EXPECT_TRUE(years.count("2025") && years.count("2026"));
  // The three ways of naming the patient, a third each.
  EXPECT_EQ(patientLines, 100);
  EXPECT_EQ(reLines, 100);
  EXPECT_EQ(namedFiles, 100);
  // The same notes on every run, and a smaller archive is the start of a larger one.
  const std::vector<SampleFile> again = generatedArchiveFiles(300);
  // 24 is two full rounds of the twelve rows, and it must match the first 24 of the 300.
  const std::vector<SampleFile> fewer = generatedArchiveFiles(24);
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].name, again[i].name);
    EXPECT_EQ(files[i].bytes, again[i].bytes);
    if (i < fewer.size()) {
      EXPECT_EQ(files[i].bytes, fewer[i].bytes);
    }
  }
  EXPECT_EQ(files[0].name, "2025/meridian-2025-01-06-1.txt");
  EXPECT_TRUE(files[0].bytes.starts_with(
      "MERIDIAN CHIROPRACTIC & REHAB\nPatient: Hollis Ambergate    DOB: 02/11/1962\n"
      "Date of Service: 01/06/2025    Visit #: 1\n"));
  // Index 2 is row 2 in style 2 at offset 6, which is the file-name-only form.
  EXPECT_EQ(files[2].name, "2025/Kellerman_Tomasz_2025-01-12.txt");
}

TEST(TroublesomeArchive, EachFileIsTroubleOfItsOwnKind) {
  const std::vector<SampleFile> files = troublesomeArchiveFiles();
  std::map<std::string, std::string> byName;
  for (const SampleFile& file : files) byName[file.name] = file.bytes;
  ASSERT_EQ(byName.size(), 8u);

  EXPECT_TRUE(byName.at("damaged.pdf").starts_with("%PDF"));
  // Cutting the PDF at a third removes the end-of-file marker.
  EXPECT_EQ(byName.at("damaged.pdf").find("%%EOF"), std::string::npos);
  EXPECT_TRUE(byName.at("locked.pdf").starts_with("%PDF"));
  EXPECT_NE(byName.at("locked.pdf").find("/Encrypt"), std::string::npos);
  const std::string& zip = byName.at("not-word.docx");
  EXPECT_TRUE(zip.starts_with("PK\x03\x04"));
  EXPECT_NE(zip.find("readme.txt"), std::string::npos);
  EXPECT_EQ(zip.find("word/document.xml"), std::string::npos);
  EXPECT_TRUE(zip.find("PK\x05\x06") != std::string::npos) << "no end of central directory";
  EXPECT_EQ(byName.at("empty.txt"), "");
  // Page objects are counted with either line ending after the marker, since the PDF writer may
  // emit CR or LF.
  EXPECT_EQ(occurrences(byName.at("forty-pages.pdf"), "/Type /Page\r") +
                occurrences(byName.at("forty-pages.pdf"), "/Type /Page\n"),
            40u);
  const auto markup = byName.find("Visit \"<img src=x onerror=alert(1)>\" <b>bold</b>.txt");
  ASSERT_NE(markup, byName.end());
  // The markup must reach the importer unescaped in the note's text.
  EXPECT_NE(markup->second.find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace quillary::samples
