/*
 * Checks, case by case, how decodeHtmlEntities turns named and numeric character references into
 * text. It also checks how htmlToSampleLines picks headings, paragraphs, list items and table rows
 * out of HTML and gives each resulting line a heading, bold or list hint. Each case pairs an input
 * with the exact expected output and streams its input or label into the failure message, so a
 * failing row names itself.
 */
#include "format/read_html.h"

#include <gtest/gtest.h>

#include "format/tests/read_fixtures.h"

namespace quillary {
namespace {

using testing::bold;
using testing::heading;
using testing::listItem;
using testing::plain;

// Hexadecimal and decimal references work with either case of x, and names match whatever their
// case. Unknown names and references without a semicolon stay as written, and decoding runs once.
// Zero, surrogate, too-large and overflowing code points each come out as the same three-byte
// sequence.
TEST(DecodeHtmlEntities, NamedAndNumericReferences) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A &amp; B", "A & B"},
      {"Spurling&#39;s", "Spurling's"},
      {"Spurling&#x2019;s", "Spurling\xE2\x80\x99s"},
      {"&#X41;&#x41;&#65;", "AAA"},
      {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
      {"&AMP; &Lt; &NBSP;x", "& <  x"},  // names in any case; nbsp is a plain space
      {"&foo; stays", "&foo; stays"},
      {"&amp without semicolon", "&amp without semicolon"},
      {"&amp;lt;", "&lt;"},  // decoded once, not twice
      {"&#0;&#xD800;&#x110000;&#99999999999999999999;",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeHtmlEntities(in), out) << in;
}

// One labelled HTML input and the exact lines it must give.
struct HtmlCase {
  const char* what;
  std::string html;
  std::vector<SampleLine> lines;
};

// Only h1 to h6, p, li and table rows give lines, and a row's cells join with four spaces. A break
// splits an element into lines that keep its hint. An element ends at the first exact closing tag
// of its name; an unclosed one yields nothing, while later elements are still read.
TEST(HtmlToSampleLines, ElementsHintsAndText) {
  const std::vector<HtmlCase> cases = {
      {"headings of every level",
       "<h1>Note</h1><h6 class=\"x\">Plan</h6>",
       {heading("Note"), heading("Plan")}},
      {"wholly bold paragraph",
       "<p><strong>1. REASON FOR VISIT:</strong></p>",
       {bold("1. REASON FOR VISIT:")}},
      {"bold with b and white space", "<P> <B>Vitals</B> </P>", {bold(" Vitals")}},
      {"bold only in part", "<p><strong>Pain:</strong> 5/10</p>", {plain("Pain: 5/10")}},
      {"list item, no marker typed",
       "<ul><li>C-flex: 40 deg</li><li><strong>NDI</strong></li></ul>",
       {listItem("C-flex: 40 deg"), listItem("NDI")}},
      {"table row as one line",
       "<table><tr><td>Patient: A</td> <td class=\"c\">DOB: 1</td><th>x</th></tr></table>",
       {plain("Patient: A    DOB: 1    x")}},
      {"line breaks keep the hint",
       "<p><strong>A<br>B<br/>C</strong></p>",
       {bold("A"), bold("B"), bold("C")}},
      {"empty paragraph gives two empty lines",
       "<p>a</p><p></p><p>b</p>",
       {plain("a"), plain(""), plain(""), plain("b")}},
      {"blank paragraph with a break", "<p> <br> </p>", {plain(""), plain(""), plain("")}},
      {"entities decoded after tags go",
       "<p>&lt;b&gt;x&lt;/b&gt; &amp; y&nbsp;z\xC2\xA0w</p>",
       {plain("<b>x</b> & y z w")}},
      {"trailing white space removed", "<p>text   </p>", {plain("text")}},
      {"elements outside the four are ignored",
       "<div>lost</div><span>gone</span><p>kept</p>",
       {plain("kept")}},
      {"an unclosed paragraph gives nothing", "<p>never closed", {}},
      {"pre is not p", "<pre>code</pre>", {}},
      {"an element ends at the first closing tag of its name",
       "<p>a<p>b</p>c</p><LI>d</li>",
       {plain("ab"), listItem("d")}},
      {"an unclosed element is passed over for a later one",
       "<p>x<li>y</li><h2 id=\"k\">z</H2>",
       {listItem("y"), heading("z")}},
      {"closing tags must be exact", "<p>x</pre></p ><p>y</p>", {plain("xy")}},
      {"invalid bytes are read, not dropped",
       "<p>a\xFF"
       "b</p>",
       {plain("a\xEF\xBF\xBD"
              "b")}},
      {"empty", "", {}},
  };
  for (const HtmlCase& c : cases) EXPECT_EQ(htmlToSampleLines(c.html), c.lines) << c.what;
}

}  // namespace
}  // namespace quillary
