#pragma once
// The clinic layouts corpus: three past notes for each of several layouts that clinics write,
// under format/tests/fixtures/layouts/<layout>/{1,2,3}.txt. Most layouts are plain text; the
// "word" and "pdf" layouts are written as marked-up text and built into a .docx or a PDF here:
//
//   std::vector<ParsedNote> notes = testing::readLayoutNotes("pdf");
//
// Mark-up for the built files: "**line**" a wholly bold paragraph (Helvetica-Bold in a PDF),
// "# line" a larger bold title (PDF), "- item" a Word list paragraph, "left || right" a Word
// table row or two PDF text items in two columns.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/read_note.h"
#include "format/tests/read_fixtures.h"

namespace quillary::testing {

inline std::filesystem::path layoutsDir() {
  return std::filesystem::path(QUILLARY_SOURCE_DIR) / "format" / "tests" / "fixtures" / "layouts";
}

inline std::string readLayoutFile(const std::string& layout, const std::string& file) {
  std::ifstream in(layoutsDir() / layout / file, std::ios::binary);
  if (!in) throw std::runtime_error("missing layout fixture " + layout + "/" + file);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::vector<std::string> markupLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool wrappedInStars(const std::string& line) {
  return line.size() > 4 && line.starts_with("**") && line.ends_with("**");
}

inline std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A .docx of the marked-up text.
inline std::string docxFromMarkup(const std::string& text) {
  auto run = [](const std::string& t, bool bold) {
    return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") +
           "<w:t xml:space=\"preserve\">" + xmlEscaped(t) + "</w:t></w:r>";
  };
  std::string body;
  for (const std::string& line : markupLines(text)) {
    if (const auto bar = line.find(" || "); bar != std::string::npos) {
      body += "<w:tbl><w:tr><w:tc><w:p>" + run(line.substr(0, bar), false) +
              "</w:p></w:tc><w:tc><w:p>" + run(line.substr(bar + 4), false) +
              "</w:p></w:tc></w:tr></w:tbl>";
    } else if (wrappedInStars(line)) {
      body += "<w:p>" + run(line.substr(2, line.size() - 4), true) + "</w:p>";
    } else if (line.starts_with("- ")) {
      body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
              run(line.substr(2), false) + "</w:p>";
    } else {
      body += "<w:p>" + (line.empty() ? std::string() : run(line, false)) + "</w:p>";
    }
  }
  return makeDocx(body);
}

// A one-page PDF of the marked-up text: Helvetica 10.5 from the top left, 15 points a line and
// 23 before a line that follows a blank one.
inline std::string pdfFromMarkup(const std::string& text) {
  std::vector<TextAt> items;
  double y = 740;
  bool gap = false;
  bool first = true;
  for (const std::string& line : markupLines(text)) {
    if (line.empty()) {
      gap = true;
      continue;
    }
    if (!first) y -= gap ? 23 : 15;
    first = false;
    gap = false;
    if (line.starts_with("# ")) {
      items.push_back({56, y, line.substr(2), "Helvetica-Bold", 15});
    } else if (wrappedInStars(line)) {
      items.push_back({56, y, line.substr(2, line.size() - 4), "Helvetica-Bold"});
    } else if (const auto bar = line.find(" || "); bar != std::string::npos) {
      items.push_back({56, y, line.substr(0, bar)});
      items.push_back({306, y, line.substr(bar + 4)});
    } else {
      items.push_back({56, y, line});
    }
  }
  return makePdf({items});
}

// The three notes of a layout, read as Quillary reads uploaded files.
inline std::vector<ParsedNote> readLayoutNotes(const std::string& layout) {
  std::vector<ParsedNote> notes;
  for (const char* number : {"1", "2", "3"}) {
    const std::string source = readLayoutFile(layout, std::string(number) + ".txt");
    std::string name = std::string(number) + ".txt";
    std::string bytes = source;
    if (layout == "word") {
      name = std::string(number) + ".docx";
      bytes = docxFromMarkup(source);
    } else if (layout == "pdf") {
      name = std::string(number) + ".pdf";
      bytes = pdfFromMarkup(source);
    }
    Outcome<ParsedNote> read = readNoteFile(name, bytes);
    if (!read) throw std::runtime_error(layout + "/" + name + ": " + read.message());
    notes.push_back(std::move(*read));
  }
  return notes;
}

}  // namespace quillary::testing
