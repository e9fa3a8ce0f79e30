#pragma once
// The three built-in sample notes of the fictional Hollowbrook clinic, as Word, PDF and text.
//
//   for (const SampleFile& f : builtInSampleFiles()) writeFile(dir / f.name, f.bytes);
//
// All three share one layout (letterhead, five-line header, seven numbered sections, two-line
// sign-off) so that learning from them finds the clinician's format.

#include <string>
#include <vector>

namespace quillary::samples {

struct SampleNote {
  std::string patient;
  std::string dob;
  std::string dateOfService;
  std::string visitNumber;
  std::string reason;
  std::string history;
  std::string historyBreakAfter;  // the PDF prints the history as two lines broken after this
  std::vector<std::string> vitals;
  std::vector<std::string> findings;
  std::vector<std::string> treatment;
  std::string assessment;
  std::string plan;
};

// One paragraph of a note as the Word note holds it: the letterhead and the headings bold, the
// findings and treatment items list paragraphs; an empty text is a blank line.
struct SampleParagraph {
  std::string text;
  bool bold = false;
  bool list = false;
};

struct SampleFile {
  std::string name;
  std::string bytes;
};

// Mara Quintrell (Word), Owen Harrowgate (PDF), Ines Calloway (text).
const std::vector<SampleNote>& sampleNotes();

// The note's paragraphs, from the letterhead to the date under the signature.
std::vector<SampleParagraph> sampleParagraphs(const SampleNote& note);

// The note's lines as the text note writes them ("" for a blank line, "- " before list items).
std::vector<std::string> sampleNoteLines(const SampleNote& note);

std::string sampleText(const SampleNote& note);
std::string sampleDocx(const SampleNote& note);
std::string samplePdf(const SampleNote& note);

// hollowbrook-note-1.docx, hollowbrook-note-2.pdf, hollowbrook-note-3.txt, in this order.
std::vector<SampleFile> builtInSampleFiles();

}  // namespace quillary::samples
