/*
 * Builds the three built-in sample notes and renders each one as Word paragraphs, plain text lines
 * or a positioned PDF page. sampleParagraphs is the layout source for both sampleNoteLines and
 * sampleDocx. samplePdf walks the same header constants and bodies() sections by itself, so a
 * layout change has to be made there too. Sections come from bodies() in a fixed order and are
 * matched to kHeadings by index, and isListSection picks the list sections by that same index.
 * builtInSampleFiles pairs each stored note with one output format.
 */
#include "tools/sample_notes/sample_notes.h"

#include <stdexcept>

#include "tools/sample_notes/note_files.h"

namespace quillary::samples {

namespace {

const char* kLetterhead = "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC";
const char* kTitle = "Daily Treatment Note";
const char* kProvider = "Provider: Dr. Ada Fenwick, DC";
const char* kSignature = "Electronically signed: Ada Fenwick, DC";
// Indexed by section position, so its seven entries must stay in step with the seven sections
// bodies() returns.
const char* kHeadings[] = {
    "1. REASON FOR VISIT:",   "2. INTERVAL HISTORY:", "3. VITALS:", "4. OBJECTIVE FINDINGS:",
    "5. TREATMENT RENDERED:", "6. ASSESSMENT:",       "7. PLAN:"};

// The separator goes in only once out holds text: {"BP 124/80 mmHg", "HR 70 bpm"} gives "BP 124/80
// mmHg | HR 70 bpm", and no vitals gives an empty line.
std::string joinVitals(const std::vector<std::string>& vitals) {
  std::string out;
  for (const std::string& v : vitals) out += (out.empty() ? "" : " | ") + v;
  return out;
}

std::string patientField(const SampleNote& note) {
  return "Patient: " + note.patient;
}
std::string dobField(const SampleNote& note) {
  return "DOB: " + note.dob;
}
std::string dateField(const SampleNote& note) {
  return "Date of Service: " + note.dateOfService;
}
std::string visitField(const SampleNote& note) {
  return "Visit #: " + note.visitNumber;
}

// A section's body lines, list items without their marker.
std::vector<std::vector<std::string>> bodies(const SampleNote& note) {
  // Sections with one text become one-line lists and the vitals collapse into one line, while
  // findings and treatment keep one line per item; an empty findings or treatment list leaves its
  // heading with no body lines.
  return {{note.reason}, {note.history}, {joinVitals(note.vitals)},
          note.findings, note.treatment, {note.assessment},
          {note.plan}};
}

// Zero-based positions in bodies(): 3 is the findings and 4 the treatment.
bool isListSection(std::size_t section) {
  return section == 3 || section == 4;
}

// The PDF's layout in points: left edge, second header column, line and section steps.
constexpr double kLeft = 56;
// x of the DOB and visit-number items, which share a baseline with the patient and date lines.
constexpr double kSecondColumn = 306;
constexpr double kLineStep = 15;
// Larger step used before each heading and before the signature, in place of the blank paragraphs
// that the Word and text notes have.
constexpr double kSectionStep = 23;

}  // namespace

const std::vector<SampleNote>& sampleNotes() {
  // Function-local static, built once on first call, so the returned reference stays valid for the
  // rest of the program. Fields follow SampleNote's order; only the second note names a history
  // break, and the others leave it empty so their PDF history stays on one line.
  static const std::vector<SampleNote> notes = {
      {"Mara Quintrell",
       "03/14/1979",
       "07/28/2026",
       "3",
       "Follow-up for mechanical neck pain with R upper trap tightness.",
       "Pt reports neck is 30% better since last visit. Pt reports Pain: 5/10 today, worst 7/10 "
       "after long days at the computer. Pt denies numbness, tingling or weakness in the arms. "
       "Sleep improved with new pillow.",
       "",
       {"BP 124/80 mmHg", "HR 70 bpm", "SpO2 98%"},
       {"C-flex: 40 deg", "C-ext: 45 deg", "C-rot (L): 60 deg", "C-rot (R): 55 deg",
        "Hypertonicity R upper trap and levator scapulae.", "Spurling's negative bilat.",
        "NDI: 30%"},
       {"CMT, diversified, C5, C6, T2.", "E-stim (IFC) x 12 min to cervical paraspinals.",
        "Ther ex x 10 min: chin tucks, scapular retraction.",
        "Pt tolerated treatment well with no adverse reaction."},
       "Cervical sprain/strain with myofascial involvement, improving. Responding favorably to "
       "care.",
       "Continue care 2x/wk x 4 wks. HEP reviewed: chin tucks 2x10, 2x/day. Re-eval in 4 wks."},
      {"Owen Harrowgate",
       "11/02/1968",
       "08/03/2026",
       "6",
       "Follow-up for low back pain with intermittent R leg symptoms.",
       "Pt reports low back is about the same this week. Pt reports Pain: 6/10 today, worst 8/10 "
       "after yard work. Pt denies bowel or bladder changes. R buttock ache with prolonged "
       "sitting.",
       "after yard work. Pt",
       {"BP 132/86 mmHg", "HR 76 bpm", "SpO2 97%"},
       {"L-flex: 50 deg", "L-ext: 15 deg", "L-rot (L): 20 deg", "L-rot (R): 25 deg",
        "SLR (R) reproduces buttock pain at 60 deg.",
        "Hypertonicity R lumbar paraspinals, L4-L5 fixation.", "ODI: 38%"},
       {"CMT, diversified, L4, L5, SI (R).", "E-stim (IFC) x 12 min to lumbar paraspinals.",
        "Ther ex x 10 min: pelvic tilts, bridges.",
        "Pt tolerated treatment well with no adverse reaction."},
       "Lumbar sprain/strain with R radicular features, stable. Responding favorably to care.",
       "Continue care 2x/wk x 4 wks. HEP reviewed: bridges 2x10, 1x/day. Re-eval in 4 wks."},
      {"Ines Calloway",
       "06/21/1990",
       "08/10/2026",
       "2",
       "Follow-up for neck and L shoulder pain after MVA.",
       "Pt reports headaches are less frequent. Pt reports Pain: 4/10 today, worst 6/10 when "
       "driving. Pt denies dizziness or visual changes.",
       "",
       {"BP 118/76 mmHg", "HR 68 bpm", "SpO2 99%"},
       {"C-flex: 45 deg", "C-ext: 50 deg", "C-rot (L): 65 deg", "C-rot (R): 70 deg",
        "Grip (L): 4+/5", "Tenderness L supraspinatus.", "NDI: 22%"},
       {"CMT, diversified, C4, C5, T4.", "E-stim (IFC) x 12 min to cervical paraspinals.",
        "Ther ex x 10 min: scapular retraction, band rows.",
        "Pt tolerated treatment well with no adverse reaction."},
       "Cervical sprain/strain following MVA, improving. Responding favorably to care.",
       "Continue care 2x/wk x 6 wks. HEP reviewed: band rows 2x12, 1x/day. Re-eval in 6 wks."},
  };
  return notes;
}

std::vector<SampleParagraph> sampleParagraphs(const SampleNote& note) {
  // Header: bold letterhead, title, two paired fields joined by four spaces, provider, then a
  // blank paragraph; the single-field entries default to not bold and not listed.
  std::vector<SampleParagraph> paragraphs = {{kLetterhead, true, false},
                                             {kTitle, false, false},
                                             {patientField(note) + "    " + dobField(note)},
                                             {dateField(note) + "    " + visitField(note)},
                                             {kProvider},
                                             {""}};
  const auto sections = bodies(note);
  // Each section adds its bold heading, its body lines (list paragraphs only in findings and
  // treatment) and a trailing blank, so the signature always follows a blank paragraph.
  for (std::size_t s = 0; s < sections.size(); ++s) {
    paragraphs.push_back({kHeadings[s], true, false});
    for (const std::string& line : sections[s]) {
      paragraphs.push_back({line, false, isListSection(s)});
    }
    paragraphs.push_back({""});
  }
  paragraphs.push_back({kSignature});
  // The date of service is repeated under the signature.
  paragraphs.push_back({note.dateOfService});
  return paragraphs;
}

std::vector<std::string> sampleNoteLines(const SampleNote& note) {
  std::vector<std::string> lines;
  for (const SampleParagraph& p : sampleParagraphs(note)) {
    // Blank paragraphs stay "", so the text note keeps the same blank lines as the Word note.
    lines.push_back(p.list ? "- " + p.text : p.text);
  }
  return lines;
}

std::string sampleText(const SampleNote& note) {
  std::string text;
  // Every line, the last included, ends with "\n", so the text always ends in a line feed.
  for (const std::string& line : sampleNoteLines(note)) text += line + "\n";
  return text;
}

std::string sampleDocx(const SampleNote& note) {
  std::vector<DocxParagraph> paragraphs;
  for (const SampleParagraph& p : sampleParagraphs(note)) {
    paragraphs.push_back({p.text, p.bold, p.list});
  }
  // The author string goes into the core properties, where the tests look for it.
  return buildDocx(paragraphs, "Synthetic records");
}

std::string samplePdf(const SampleNote& note) {
  std::vector<PdfTextLine> items;
  // Baseline of the first item in points; each later call to line() moves down from it.
  double y = 740;
  // Steps down before every item but the first: the letterhead sits at 740, the title at 725, the
  // patient line at 710, the date line at 695, the provider at 680, and the first heading, with
  // the section step, at 657.
  auto line = [&](std::string text, bool bold = false, double step = kLineStep) {
    if (!items.empty()) y -= step;
    items.push_back({kLeft, y, std::move(text), bold});
  };
  line(kLetterhead, true);
  line(kTitle);
  line(patientField(note));
  // Added at the current y without calling line(), so it shares the patient line's baseline
  // instead of taking a new one.
  items.push_back({kSecondColumn, y, dobField(note)});
  line(dateField(note));
  items.push_back({kSecondColumn, y, visitField(note)});
  line(kProvider);

  const auto sections = bodies(note);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    line(kHeadings[s], true, kSectionStep);
    for (const std::string& body : sections[s]) {
      if (isListSection(s)) {
        line("- " + body);
      } else if (!note.historyBreakAfter.empty() && body == note.history) {
        const std::size_t at = body.find(note.historyBreakAfter);
        // A break text missing from the history is an error in the note data and is thrown rather
        // than printed unsplit.
        if (at == std::string::npos) throw std::logic_error("history break not in the history");
        // cut falls just past the break text, and the second line starts one character later to
        // drop the separating space: with "after yard work. Pt", the first line ends in "Pt" and
        // the second begins "denies bowel".
        const std::size_t cut = at + note.historyBreakAfter.size();
        line(body.substr(0, cut));
        line(body.substr(cut + 1));
      } else {
        line(body);
      }
    }
  }
  line(kSignature, false, kSectionStep);
  line(note.dateOfService);
  // All items go on a single page, since the outer list holds one inner list.
  return buildPdf({items});
}

std::vector<SampleFile> builtInSampleFiles() {
  const auto& notes = sampleNotes();
  // The first note goes out as Word, the second (the one with a history break) as PDF and the
  // third as text; the tests rely on this order.
  return {{"hollowbrook-note-1.docx", sampleDocx(notes[0])},
          {"hollowbrook-note-2.pdf", samplePdf(notes[1])},
          {"hollowbrook-note-3.txt", sampleText(notes[2])}};
}

}  // namespace quillary::samples
