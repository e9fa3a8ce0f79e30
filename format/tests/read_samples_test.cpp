// The three built-in sample notes read back exactly as the clinic wrote them: the Word note with
// bold paragraphs, list items and doubled blank lines, the PDF note with joined header columns,
// a rejoined history paragraph and blank lines from the larger gaps, the text note as typed.

#include <gtest/gtest.h>

#include "format/read_note.h"
#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::bold;
using testing::listItem;
using testing::plain;

struct Visit {
  std::string patientLine;
  std::string dateLine;
  std::string reason;
  std::string history;
  std::string vitals;
  std::vector<std::string> findings;
  std::vector<std::string> treatment;
  std::string assessment;
  std::string plan;
  std::string date;
};

const Visit kMara = {
    "Patient: Mara Quintrell    DOB: 03/14/1979",
    "Date of Service: 07/28/2026    Visit #: 3",
    "Follow-up for mechanical neck pain with R upper trap tightness.",
    "Pt reports neck is 30% better since last visit. Pt reports Pain: 5/10 today, worst 7/10 after "
    "long days at the computer. Pt denies numbness, tingling or weakness in the arms. Sleep "
    "improved with new pillow.",
    "BP 124/80 mmHg | HR 70 bpm | SpO2 98%",
    {"C-flex: 40 deg", "C-ext: 45 deg", "C-rot (L): 60 deg", "C-rot (R): 55 deg",
     "Hypertonicity R upper trap and levator scapulae.", "Spurling's negative bilat.", "NDI: 30%"},
    {"CMT, diversified, C5, C6, T2.", "E-stim (IFC) x 12 min to cervical paraspinals.",
     "Ther ex x 10 min: chin tucks, scapular retraction.",
     "Pt tolerated treatment well with no adverse reaction."},
    "Cervical sprain/strain with myofascial involvement, improving. Responding favorably to care.",
    "Continue care 2x/wk x 4 wks. HEP reviewed: chin tucks 2x10, 2x/day. Re-eval in 4 wks.",
    "07/28/2026"};

const Visit kOwen = {
    "Patient: Owen Harrowgate    DOB: 11/02/1968",
    "Date of Service: 08/03/2026    Visit #: 6",
    "Follow-up for low back pain with intermittent R leg symptoms.",
    "Pt reports low back is about the same this week. Pt reports Pain: 6/10 today, worst 8/10 "
    "after yard work. Pt denies bowel or bladder changes. R buttock ache with prolonged sitting.",
    "BP 132/86 mmHg | HR 76 bpm | SpO2 97%",
    {"L-flex: 50 deg", "L-ext: 15 deg", "L-rot (L): 20 deg", "L-rot (R): 25 deg",
     "SLR (R) reproduces buttock pain at 60 deg.",
     "Hypertonicity R lumbar paraspinals, L4-L5 fixation.", "ODI: 38%"},
    {"CMT, diversified, L4, L5, SI (R).", "E-stim (IFC) x 12 min to lumbar paraspinals.",
     "Ther ex x 10 min: pelvic tilts, bridges.",
     "Pt tolerated treatment well with no adverse reaction."},
    "Lumbar sprain/strain with R radicular features, stable. Responding favorably to care.",
    "Continue care 2x/wk x 4 wks. HEP reviewed: bridges 2x10, 1x/day. Re-eval in 4 wks.",
    "08/03/2026"};

const Visit kInes = {
    "Patient: Ines Calloway    DOB: 06/21/1990",
    "Date of Service: 08/10/2026    Visit #: 2",
    "Follow-up for neck and L shoulder pain after MVA.",
    "Pt reports headaches are less frequent. Pt reports Pain: 4/10 today, worst 6/10 when "
    "driving. Pt denies dizziness or visual changes.",
    "BP 118/76 mmHg | HR 68 bpm | SpO2 99%",
    {"C-flex: 45 deg", "C-ext: 50 deg", "C-rot (L): 65 deg", "C-rot (R): 70 deg", "Grip (L): 4+/5",
     "Tenderness L supraspinatus.", "NDI: 22%"},
    {"CMT, diversified, C4, C5, T4.", "E-stim (IFC) x 12 min to cervical paraspinals.",
     "Ther ex x 10 min: scapular retraction, band rows.",
     "Pt tolerated treatment well with no adverse reaction."},
    "Cervical sprain/strain following MVA, improving. Responding favorably to care.",
    "Continue care 2x/wk x 6 wks. HEP reviewed: band rows 2x12, 1x/day. Re-eval in 6 wks.",
    "08/10/2026"};

enum class Form { Word, Pdf, Text };

// The note's lines as each reader gives them back.
std::vector<SampleLine> expectedLines(const Visit& v, Form form) {
  const bool hinted = form != Form::Text;
  auto strong = [&](std::string text) { return hinted ? bold(std::move(text)) : plain(text); };
  auto blank = [&](std::vector<SampleLine>& lines) {
    lines.push_back(plain(""));
    if (form == Form::Word) lines.push_back(plain(""));  // an empty paragraph reads as two
  };
  auto item = [&](const std::string& text) {
    return form == Form::Word ? listItem(text) : plain("- " + text);
  };
  std::vector<SampleLine> lines = {strong("HOLLOWBROOK SPINE & SPORT CHIROPRACTIC"),
                                   plain("Daily Treatment Note"), plain(v.patientLine),
                                   plain(v.dateLine), plain("Provider: Dr. Ada Fenwick, DC")};
  blank(lines);
  const std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
      {"1. REASON FOR VISIT:", {v.reason}},
      {"2. INTERVAL HISTORY:", {v.history}},
      {"3. VITALS:", {v.vitals}},
      {"4. OBJECTIVE FINDINGS:", v.findings},
      {"5. TREATMENT RENDERED:", v.treatment},
      {"6. ASSESSMENT:", {v.assessment}},
      {"7. PLAN:", {v.plan}}};
  for (const auto& [title, body] : sections) {
    lines.push_back(strong(title));
    const bool isList = title.starts_with("4.") || title.starts_with("5.");
    for (const std::string& line : body) lines.push_back(isList ? item(line) : plain(line));
    blank(lines);
  }
  lines.push_back(plain("Electronically signed: Ada Fenwick, DC"));
  lines.push_back(plain(v.date));
  // The text file ends with a line feed; the PDF page ends with an empty line.
  if (form != Form::Word) lines.push_back(plain(""));
  return lines;
}

struct SampleCase {
  const char* file;
  const Visit* visit;
  Form form;
};

class BuiltInSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BuiltInSample, ReadsIntoTheNotesLines) {
  const SampleCase& c = GetParam();
  const std::string bytes = testing::readSampleFile(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;
  Outcome<ParsedNote> read = readNoteFile(c.file, bytes);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->name, c.file);
  EXPECT_EQ(read->lines, expectedLines(*c.visit, c.form));
}

INSTANTIATE_TEST_SUITE_P(
    Hollowbrook, BuiltInSample,
    ::testing::Values(SampleCase{"hollowbrook-note-1.docx", &kMara, Form::Word},
                      SampleCase{"hollowbrook-note-2.pdf", &kOwen, Form::Pdf},
                      SampleCase{"hollowbrook-note-3.txt", &kInes, Form::Text}),
    [](const auto& param) {
      return std::string(param.param.form == Form::Word  ? "Word"
                         : param.param.form == Form::Pdf ? "Pdf"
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
