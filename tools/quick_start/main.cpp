// Writes the one-page quick-start guide served as "/quick-start.pdf".
//
//   quick_start OUT.pdf MARK.png
//
// Standard PDF fonts only (Times for headings, Helvetica for text), so the guide needs no font
// files; the mark is the rasterised application mark.
#include <hpdf.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Step {
  const char* title;
  const char* body;
};

// Listed in page order, which gives the numbers 1 to 6; titles and bodies pass through toWinAnsi
// before drawing.
const Step kSteps[] = {
    {"Teach it your format.",
     "Open Your format and upload three past notes you have already signed — PDF, Word or text. "
     "Quillary learns your headings in order, bullets or sentences, how long you usually write, "
     "the lines you repeat, how you write your numbers and how you sign off."},
    {"Start a visit.", "Pick the patient (or add one) and press Start visit."},
    {"Record.",
     "Press Record and talk through the visit the way you normally would. Quillary shows the name "
     "of the microphone it is using, and if nothing is heard in the first three seconds it stops "
     "and tells you why. You can also upload a recording, or type and paste."},
    {"Read and edit.",
     "When you stop, the note is written in your format. Every section is editable. Lines written "
     "in your usual wording are listed above the note so you can check them."},
    {"Finalize.",
     "Finalize locks the note, seals it into the record of actions and makes the PDF. The values "
     "panel keeps every number, and the next visit shows them beside the new ones."},
    {"Approve the next plan.",
     "After you finalize, Quillary suggests a plan for the next visit from the notes and the "
     "trend. It is a draft until you approve it."},
};

// The standard fonts use the Windows-1252 encoding; the guide's text uses only these few
// characters outside ASCII.
std::string toWinAnsi(std::string_view utf8) {
  std::string out;
  // Scans by byte: each of the three sequences becomes its single Windows-1252 byte, the extra `i
  // +=` skipping the rest of the sequence, and every other byte is copied unchanged.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.substr(i, 3) == "\xE2\x80\x94") {
      out.push_back('\x97');  // em dash
      i += 2;
    } else if (utf8.substr(i, 3) == "\xE2\x80\x99") {
      out.push_back('\x92');  // right single quotation mark
      i += 2;
    } else if (utf8.substr(i, 2) == "\xC2\xB7") {
      out.push_back('\xB7');  // middle dot
      i += 1;
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

void setColor(HPDF_Page page, unsigned color) {
  HPDF_Page_SetRGBFill(page, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                       (color & 0xFF) / 255.0f);
}

void text(HPDF_Page page, HPDF_Font font, float size, float x, float y, const std::string& line) {
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, font, size);
  HPDF_Page_TextOut(page, x, y, line.c_str());
  HPDF_Page_EndText(page);
}

// Writes `body` wrapped to `width` from baseline `y` down; returns the baseline after the last
// line.
float paragraph(HPDF_Page page, HPDF_Font font, float size, float leading, float x, float y,
                float width, const std::string& body) {
  // Set first because MeasureText measures with the page's current font and size.
  HPDF_Page_SetFontAndSize(page, font, size);
  std::string rest = body;
  while (!rest.empty()) {
    HPDF_REAL used = 0;
    // With word wrap on it returns how many bytes fit within width, breaking at a space; when it
    // returns 0 the whole remainder is written as one line, which also ends the loop.
    HPDF_UINT fits = HPDF_Page_MeasureText(page, rest.c_str(), width, HPDF_TRUE, &used);
    if (fits == 0) fits = static_cast<HPDF_UINT>(rest.size());
    std::string line = rest.substr(0, fits);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text(page, font, size, x, y, line);
    rest.erase(0, fits);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    // Three lines from 600 with leading 14 sit at 600, 586 and 572, and 558 is returned.
    y -= leading;
  }
  return y;
}

// Only reports the error and detail codes; it does not stop the run.
void onError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
  std::fprintf(stderr, "quick_start: libharu error %04X (%u)\n", static_cast<unsigned>(error),
               static_cast<unsigned>(detail));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quick_start OUT.pdf MARK.png\n";
    return 2;
  }
  HPDF_Doc pdf = HPDF_New(onError, nullptr);
  // A document that cannot be created, or a mark that cannot be loaded, gives exit code 1; usage
  // errors give 2.
  if (pdf == nullptr) return 1;
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "Quillary quick start");
  HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "Quillary");

  constexpr unsigned kInk = 0x141414, kInk2 = 0x4A514E, kInk3 = 0x69726E, kGold = 0xB08D3F;
  HPDF_Page page = HPDF_AddPage(pdf);
  // Letter portrait is 612 × 792 points with the origin at the bottom left, so y falls as the page
  // fills; 60-point margins leave a text width of 492.
  HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
  const float pageWidth = HPDF_Page_GetWidth(page);
  const float margin = 60, width = pageWidth - 2 * margin;
  HPDF_Font serif = HPDF_GetFont(pdf, "Times-Roman", "WinAnsiEncoding");
  HPDF_Font sans = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  HPDF_Font sansBold = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");

  // Brand: the mark with the name and "Clinical documentation".
  float y = 792 - 56;
  // The brand block's top sits at y = 736; the mark is a 40-point square with its lower-left
  // corner at (60, 696), and the name and tagline start 52 and 53 points to the right of the
  // margin.
  HPDF_Image mark = HPDF_LoadPngImageFromFile(pdf, argv[2]);
  if (mark == nullptr) {
    HPDF_Free(pdf);
    return 1;
  }
  HPDF_Page_DrawImage(page, mark, margin, y - 40, 40, 40);
  setColor(page, kInk);
  text(page, serif, 24, margin + 52, y - 18, "Quillary");
  setColor(page, kInk3);
  text(page, sans, 10, margin + 53, y - 34, "Clinical documentation");

  // 92 points down, y = 644, for the title below the brand block.
  y -= 92;
  setColor(page, kInk);
  text(page, serif, 28, margin, y, "Quick start");
  y -= 24;
  setColor(page, kInk2);
  y = paragraph(page, sans, 11.5f, 16, margin, y, width,
                "Talk through the visit and get back the note in your own format, with every "
                "number carried forward to the next visit.");

  y -= 12;
  int number = 1;
  for (const Step& step : kSteps) {
    setColor(page, kGold);
    // Number in gold, title indented 18 points; the body keeps that indent and is 18 points
    // narrower so both end at the right margin.
    text(page, sansBold, 11, margin, y, std::to_string(number++) + ".");
    setColor(page, kInk);
    text(page, sansBold, 11, margin + 18, y, toWinAnsi(step.title));
    y -= 15;
    setColor(page, kInk2);
    y = paragraph(page, sans, 10, 14, margin + 18, y, width - 18, toWinAnsi(step.body));
    y -= 8;
  }

  struct Section {
    const char* heading;
    const char* body;
  };
  // Headings are drawn as written and only bodies go through toWinAnsi, so headings must stay
  // ASCII.
  const Section sections[] = {
      {"Bring in your archive",
       "Import past notes reads a folder of PDF, Word and text files, finds each patient, and asks "
       "you once per patient where to file them. Dates and every number go into the patient's "
       "trend, duplicates are merged, and everything becomes searchable."},
      {"Your records",
       "Notes are kept on this computer. Audio is sent for transcription only through Amazon Web "
       "Services under a business associate agreement, and only when your practice is connected. "
       "Every action on a note — written, edited, finalized, exported — is kept in a sealed record "
       "you can check under Record of actions."},
  };
  for (const Section& section : sections) {
    // 14 points above each heading and 17 from its baseline to the body's first line.
    y -= 14;
    setColor(page, kInk);
    text(page, serif, 15, margin, y, section.heading);
    y -= 17;
    setColor(page, kInk2);
    y = paragraph(page, sans, 10, 14, margin, y, width, toWinAnsi(section.body));
  }

  y -= 12;
  setColor(page, kInk);
  paragraph(page, sans, 10, 14, margin, y, width,
            "Need more? Open Help (top right) at any time, or choose Show the tour again there to "
            "walk through the guided tour once more.");

  // Footer: a rule and "Powered by Orvane".
  HPDF_Page_SetRGBStroke(page, 0xE6 / 255.0f, 0xE1 / 255.0f, 0xD6 / 255.0f);
  // The footer rule and line sit at fixed heights, 64 and 48 points, independent of the running y.
  HPDF_Page_SetLineWidth(page, 0.75f);
  HPDF_Page_MoveTo(page, margin, 64);
  HPDF_Page_LineTo(page, pageWidth - margin, 64);
  HPDF_Page_Stroke(page);
  setColor(page, kInk3);
  text(page, sans, 9, margin, 48, "Powered by Orvane");

  // The document is freed whether or not the save succeeded; a failed save is reported and gives
  // exit code 1.
  HPDF_STATUS status = HPDF_SaveToFile(pdf, argv[1]);
  HPDF_Free(pdf);
  if (status != HPDF_OK) {
    std::cerr << "quick_start: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
