/*
 * Reads uploaded note files into lines. readNoteFiles calls readNoteFile on each file, which
 * sniffs the kind from the leading bytes and the name, dispatches to the PDF, Word or text reader,
 * turns exceptions into failure messages and cleans each line's text. Text notes are decoded
 * lossily as UTF-8 and split on any line ending. The trimming and size-message helpers are shared
 * with the other readers. A file that fails adds an error naming it and does not stop the rest.
 */
#include "format/read_note.h"

#include "common/clean_text.h"
#include "common/name_table.h"
#include "common/pattern.h"
#include "common/text.h"
#include "format/read_html.h"
#include "format/reading_internal.h"

namespace quillary {

namespace reading {

// Walks code points and remembers where the last non-space one ends, so a line of only spaces
// becomes empty.
std::string_view trimEndSpace(std::string_view text) {
  std::size_t end = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t size = codePointSize(text, offset);
    if (!isUnicodeSpace(codePointAt(text, offset))) end = offset + size;
    offset += size;
  }
  return text.substr(0, end);
}

// Whole megabytes read as megabytes (32 << 20 gives "32 MB"); anything else is given in bytes
// (1500 gives "1500 bytes").
std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMegabyte = 1u << 20;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0) {
    return std::to_string(bytes / kMegabyte) + " MB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace reading

namespace {
constexpr NameTable<NoteFileKind, 4> kNoteFileKindNames{{{
    {NoteFileKind::Pdf, "pdf"},
    {NoteFileKind::Docx, "docx"},
    {NoteFileKind::Txt, "txt"},
    {NoteFileKind::Unknown, "unknown"},
}}};
static_assert(kNoteFileKindNames.distinct());
}  // namespace

std::string_view noteFileKindName(NoteFileKind kind) {
  return kNoteFileKindNames.name(kind);
}

NoteFileKind sniffNoteFileKind(std::string_view name, std::string_view bytes) {
  static const Pattern kPdfName(R"(\.pdf$)", Pattern::kCaseless);
  static const Pattern kDocxName(R"(\.docx$)", Pattern::kCaseless);
  static const Pattern kTextName(R"(\.(txt|text|md|rtf|note)$)", Pattern::kCaseless);
  // Content wins over the name: a file starting "%PDF" is a PDF whatever it is called. "PK" starts
  // any zip, so it counts as Word only with a .docx name. Files of four bytes or fewer go straight
  // to the name checks.
  if (bytes.size() > 4) {
    if (bytes.starts_with("%PDF")) return NoteFileKind::Pdf;
    if (bytes.starts_with("PK") && kDocxName.test(name)) return NoteFileKind::Docx;
  }
  if (kPdfName.test(name)) return NoteFileKind::Pdf;
  if (kDocxName.test(name)) return NoteFileKind::Docx;
  if (kTextName.test(name)) return NoteFileKind::Txt;
  return NoteFileKind::Unknown;
}

std::string decodeUtf8Text(std::string_view bytes, bool dropByteOrderMark) {
  // The mark is dropped before decoding so it does not become a character at the start of the
  // first line.
  if (dropByteOrderMark && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return lossyUtf8(bytes);
}

// Every text gives at least one line: "" gives one empty line, and "a\n" gives "a" and "".
std::vector<SampleLine> readTextNote(std::string_view text) {
  std::vector<SampleLine> lines;
  std::string line;
  auto finish = [&] {
    lines.push_back({std::string(reading::trimEndSpace(line)), std::nullopt});
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // "\r\n" counts as one break and a lone "\r" as another, so both endings split the same way.
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      finish();
    } else if (c == '\n') {
      finish();
    } else if (c == '\t' && line.find_first_not_of(' ') == std::string::npos) {
      // A tab that indents the line is four spaces; one between words stays, since clinics
      // separate header fields with it ('Patient: A. Reyes<tab>DOB: 03/02/1961').
      line += "    ";
    } else {
      line.push_back(c);
    }
  }
  finish();
  return lines;
}

std::string linesToText(const std::vector<SampleLine>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    // List lines get a "- " marker back, so they still read as a list in plain text.
    if (lines[i].hint == LineHint::List) out += "- ";
    out += lines[i].text;
  }
  return out;
}

namespace {
Outcome<std::vector<SampleLine>> readByKind(std::string_view name, std::string_view bytes,
                                            const NoteReaders& readers);

// A file named like a text file that holds a NUL byte, or whose characters are more than one in
// ten control characters other than line breaks, tabs and form feeds, is some other kind of file.
bool looksLikeText(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  std::size_t characters = 0;
  std::size_t controls = 0;
  for (std::size_t i = 0; i < bytes.size(); i += codePointSize(bytes, i)) {
    const char32_t cp = codePointAt(bytes, i);
    ++characters;
    if (isControlCharacter(cp) && cp != '\n' && cp != '\r' && cp != '\t' && cp != '\f') {
      ++controls;
    }
  }
  // The integer form of at most one in ten: 3 controls among 30 characters passes and 4 do not.
  // Empty input passes, since 0 <= 0.
  return controls * 10 <= characters;
}
}  // namespace

Outcome<ParsedNote> readNoteFile(std::string_view name, std::string_view bytes,
                                 const NoteReaders& readers) {
  // Starts as a failure, so each catch only has to replace it.
  Outcome<std::vector<SampleLine>> read = Failure{};
  try {
    read = readByKind(name, bytes, readers);
  } catch (const std::bad_alloc&) {
    read = Failure{"This file is too large to read."};
  } catch (const std::exception&) {
    read = Failure{"This file could not be read."};
  }
  if (!read) return Failure{read.message()};
  ParsedNote note{.name = std::string(name), .lines = std::move(*read)};
  // No control character of a file reaches a learned heading or a stored note.
  for (SampleLine& line : note.lines) line.text = cleanStoredText(line.text);
  return note;
}

namespace {
Outcome<std::vector<SampleLine>> readByKind(std::string_view name, std::string_view bytes,
                                            const NoteReaders& readers) {
  const NoteFileKind kind = sniffNoteFileKind(name, bytes);
  // Nothing to read: said plainly rather than as a damaged file or a note without a line.
  if (kind != NoteFileKind::Unknown && bytes.empty()) return Failure{"This file is empty."};
  switch (kind) {
    case NoteFileKind::Pdf:
      return readPdfNote(bytes, readers.pdf);
    case NoteFileKind::Docx:
      return readDocxNote(bytes, readers.docx);
    case NoteFileKind::Txt:
      if (!looksLikeText(bytes)) return Failure{std::string(name) + " is not a text file."};
      return readTextNote(decodeUtf8Text(bytes));
    case NoteFileKind::Unknown:
      break;
  }
  return Failure{std::string(name) + " is not a PDF, Word (.docx) or text file."};
}
}  // namespace

// Files are read in order. Successes and errors go to separate lists, and each error is prefixed
// with the file's name.
NoteFilesResult readNoteFiles(const std::vector<NoteFile>& files, const NoteReaders& readers) {
  NoteFilesResult result;
  for (const NoteFile& file : files) {
    Outcome<ParsedNote> read = readNoteFile(file.name, file.bytes, readers);
    if (read) {
      result.notes.push_back(std::move(*read));
    } else {
      result.errors.push_back(file.name + ": " + read.message());
    }
  }
  return result;
}

}  // namespace quillary
