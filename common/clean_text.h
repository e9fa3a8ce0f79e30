#pragma once
// Text as it may be stored or used as a file name: no NUL, no terminal controls, no hidden
// reordering of what a reader sees.
//
//   cleanStoredText("Ann\0Lee\r\nnext")        == "AnnLee\nnext"
//   cleanSingleLine("Ann\tLee\n")              == "Ann Lee "
//   cleanFileNameText("\x1b[31mAnn\u202eLee")  == "AnnLee"
//
// Every function turns bytes that are not valid UTF-8 into U+FFFD, one per invalid sequence.

#include <string>
#include <string_view>

namespace quillary {

// C0 controls, DEL and the C1 controls U+0080-U+009F.
bool isControlCharacter(char32_t cp);
// The embedding, override and isolate controls and the direction marks (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069): they change the order in which a name is shown.
bool isBidiControl(char32_t cp);

// Stored text (dictations, section text, notes): keeps line feeds and tabs, turns CR LF and a
// lone CR into a line feed, drops every other control character.
std::string cleanStoredText(std::string_view text);
// One-line text (names, labels): as cleanStoredText, and line feeds and tabs become spaces.
std::string cleanSingleLine(std::string_view text);
// Text that becomes part of a file or folder name: drops every control character (line feeds and
// tabs too), terminal escape sequences whole (ESC [ ... final byte, ESC and one character) and
// the bidirectional controls.
std::string cleanFileNameText(std::string_view text);

}  // namespace quillary
