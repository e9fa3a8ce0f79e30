#pragma once
// Reading the note files a clinician hands in (PDF, Word .docx or plain text) into lines.
//
//   std::vector<NoteFile> files = {{"visit.pdf", pdfBytes}, {"visit.docx", docxBytes}};
//   NoteFilesResult read = readNoteFiles(files);
//   // read.notes: the files that could be read, in order
//   // read.errors: "old.doc: old.doc is not a PDF, Word (.docx) or text file."
//
// The kind of a file comes from its first bytes ("%PDF", "PK") and otherwise from its name.
// Reading is pure: bytes in, lines out; one bad file never stops the others.

#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "format/read_docx.h"
#include "format/read_pdf.h"
#include "format/sample_line.h"

namespace quillary {

enum class NoteFileKind { Pdf, Docx, Txt, Unknown };

// "pdf", "docx", "txt" or "unknown".
std::string_view noteFileKindName(NoteFileKind kind);

struct NoteFile {
  std::string name;
  std::string bytes;
};

// The two format readers and the bounds they read within.
struct NoteReaders {
  PdfReadLimits pdf;
  DocxReadLimits docx;
};

struct NoteFilesResult {
  std::vector<ParsedNote> notes;
  std::vector<std::string> errors;
};

NoteFileKind sniffNoteFileKind(std::string_view name, std::string_view bytes);

// The note named `name`, or why it cannot be read ("old.doc is not a PDF, Word (.docx) or text
// file.").
Outcome<ParsedNote> readNoteFile(std::string_view name, std::string_view bytes,
                                 const NoteReaders& readers = {});

NoteFilesResult readNoteFiles(const std::vector<NoteFile>& files, const NoteReaders& readers = {});

// CR LF and lone CR become line breaks; tabs become four spaces; trailing white space goes.
std::vector<SampleLine> readTextNote(std::string_view text);

// Each line's text, "- " in front of list lines, joined by line feeds.
std::string linesToText(const std::vector<SampleLine>& lines);

// Bytes read as UTF-8: a leading byte-order mark is dropped and every invalid sequence becomes
// U+FFFD (one per maximal invalid subpart, as browsers decode).
std::string decodeUtf8Text(std::string_view bytes, bool dropByteOrderMark = true);

}  // namespace quillary
