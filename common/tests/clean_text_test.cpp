#include "common/clean_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

using namespace std::string_literals;

struct Case {
  std::string in;
  std::string stored;
  std::string singleLine;
  std::string fileName;
};

TEST(CleanText, Table) {
  const std::vector<Case> cases = {
      {"Ann\0Lee"s, "AnnLee", "AnnLee", "AnnLee"},
      {"line one\r\nline two\rthree\n", "line one\nline two\nthree\n", "line one line two three ",
       "line oneline twothree"},
      {"a\tb", "a\tb", "a b", "ab"},
      {"bell\a back\b del\x7f", "bell back del", "bell back del", "bell back del"},
      // C1 controls (U+0085 NEL, U+009B CSI) are controls too.
      {"x\xc2\x85y\xc2\x9bz", "xyz", "xyz", "xyz"},
      // A terminal escape sequence goes whole from a file name; stored text keeps its printable
      // part and loses only the ESC.
      {"\x1b[31;1mAnn\x1b[0m Lee", "[31;1mAnn[0m Lee", "[31;1mAnn[0m Lee", "Ann Lee"},
      {"\x1b]title", "]title", "]title", "title"},
      // Right-to-left override and isolates reorder what a reader sees; only names of files lose
      // them (stored text may be in a right-to-left script).
      {"Ann\u202eLee\u2066x\u2069", "Ann\u202eLee\u2066x\u2069", "Ann\u202eLee\u2066x\u2069",
       "AnnLeex"},
      {"Zoë Ñandú 李 😀", "Zoë Ñandú 李 😀", "Zoë Ñandú 李 😀", "Zoë Ñandú 李 😀"},
      {"bad\xff\xc3(", "bad\uFFFD\uFFFD(", "bad\uFFFD\uFFFD(", "bad\uFFFD\uFFFD("},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cleanStoredText(c.in), c.stored) << c.in;
    EXPECT_EQ(cleanSingleLine(c.in), c.singleLine) << c.in;
    EXPECT_EQ(cleanFileNameText(c.in), c.fileName) << c.in;
  }
}

TEST(CleanText, AnEscapeAtTheEndOrCutShortEndsTheText) {
  EXPECT_EQ(cleanFileNameText("Ann\x1b"), "Ann");
  EXPECT_EQ(cleanFileNameText("Ann\x1b[12"), "Ann");
  // A CSI sequence broken by a byte that cannot belong to it ends before that byte.
  EXPECT_EQ(cleanFileNameText("Ann\x1b[1\xc3\xa9x"), "Annéx");
}

}  // namespace
}  // namespace quillary
