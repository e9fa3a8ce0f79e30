#pragma once
// The three built-in sample notes as the readers give them back, built from the sample-note
// generator's paragraphs: the Word note with its bold and list hints and doubled blank lines, the
// PDF note with bold headings, blank lines from the larger gaps and a blank line after the page,
// and the plain text note.
//
//   const NoteTemplate t = learnTemplate(quillary::testing::hollowbrookNotes());

#include <optional>
#include <string>
#include <vector>

#include "format/sample_line.h"
#include "tools/sample_notes/sample_notes.h"

namespace quillary::testing {

enum class HollowbrookForm { Docx, Pdf, Text };

// One note as its reader returns it.
inline ParsedNote hollowbrookNote(const samples::SampleNote& sample, HollowbrookForm form,
                                  const std::string& name) {
  const bool docx = form == HollowbrookForm::Docx;
  const bool pdf = form == HollowbrookForm::Pdf;
  ParsedNote note{name, {}};
  auto add = [&](std::string text, std::optional<LineHint> hint = std::nullopt) {
    note.lines.push_back(SampleLine{std::move(text), hint});
  };
  for (const samples::SampleParagraph& p : samples::sampleParagraphs(sample)) {
    if (p.text.empty()) {
      // An empty Word paragraph reads as two blank lines; the PDF's wider gap as one.
      add("");
      if (docx) add("");
    } else if (p.bold && (docx || pdf)) {
      add(p.text, LineHint::Bold);
    } else if (p.list) {
      if (docx) {
        add(p.text, LineHint::List);
      } else {
        add("- " + p.text);
      }
    } else {
      add(p.text);
    }
  }
  if (pdf) add("");  // the blank line after the page
  return note;
}

// The three sample notes in upload order: Word, PDF, text.
inline std::vector<ParsedNote> hollowbrookNotes() {
  const auto& notes = samples::sampleNotes();
  return {hollowbrookNote(notes[0], HollowbrookForm::Docx, "hollowbrook-note-1.docx"),
          hollowbrookNote(notes[1], HollowbrookForm::Pdf, "hollowbrook-note-2.pdf"),
          hollowbrookNote(notes[2], HollowbrookForm::Text, "hollowbrook-note-3.txt")};
}

}  // namespace quillary::testing
