#pragma once
// The three built-in sample notes as the readers give them back: the Word note with its bold
// and list hints and doubled blank lines, the PDF note with bold headings, blank lines from the
// larger gaps and a blank line after the page, and the plain text note.

#include <string>
#include <vector>

#include "format/sample_line.h"

namespace quillary::testing {

struct HollowbrookVisit {
  const char* patient;
  const char* dob;
  const char* date;
  const char* visit;
  const char* reason;
  const char* history;
  const char* vitals;
  std::vector<const char*> findings;
  std::vector<const char*> treatment;
  const char* assessment;
  const char* plan;
};

inline const std::vector<HollowbrookVisit>& hollowbrookVisits() {
  static const std::vector<HollowbrookVisit> visits{
      {"Mara Quintrell",
       "03/14/1979",
       "07/28/2026",
       "3",
       "Follow-up for mechanical neck pain with R upper trap tightness.",
       "Pt reports neck is 30% better since last visit. Pt reports Pain: 5/10 today, worst 7/10 "
       "after long days at the computer. Pt denies numbness, tingling or weakness in the arms. "
       "Sleep improved with new pillow.",
       "BP 124/80 mmHg | HR 70 bpm | SpO2 98%",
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
       "BP 132/86 mmHg | HR 76 bpm | SpO2 97%",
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
       "BP 118/76 mmHg | HR 68 bpm | SpO2 99%",
       {"C-flex: 45 deg", "C-ext: 50 deg", "C-rot (L): 65 deg", "C-rot (R): 70 deg",
        "Grip (L): 4+/5", "Tenderness L supraspinatus.", "NDI: 22%"},
       {"CMT, diversified, C4, C5, T4.", "E-stim (IFC) x 12 min to cervical paraspinals.",
        "Ther ex x 10 min: scapular retraction, band rows.",
        "Pt tolerated treatment well with no adverse reaction."},
       "Cervical sprain/strain following MVA, improving. Responding favorably to care.",
       "Continue care 2x/wk x 6 wks. HEP reviewed: band rows 2x12, 1x/day. Re-eval in 6 wks."},
  };
  return visits;
}

enum class HollowbrookForm { Docx, Pdf, Text };

// One note as its reader returns it.
inline ParsedNote hollowbrookNote(const HollowbrookVisit& v, HollowbrookForm form,
                                  const std::string& name) {
  const bool docx = form == HollowbrookForm::Docx;
  const bool pdf = form == HollowbrookForm::Pdf;
  ParsedNote note{name, {}};
  auto add = [&](std::string text, std::optional<std::string> hint = std::nullopt) {
    note.lines.push_back(SampleLine{std::move(text), std::move(hint)});
  };
  // An empty Word paragraph reads as two blank lines; the PDF's wider gap as one.
  auto blank = [&] {
    add("");
    if (docx) add("");
  };
  auto heading = [&](const char* text) {
    if (docx || pdf) {
      add(text, "bold");
    } else {
      add(text);
    }
  };
  auto item = [&](const char* text) {
    if (docx) {
      add(text, "list");
    } else {
      add(std::string("- ") + text);
    }
  };
  heading("HOLLOWBROOK SPINE & SPORT CHIROPRACTIC");
  add("Daily Treatment Note");
  add(std::string("Patient: ") + v.patient + "    DOB: " + v.dob);
  add(std::string("Date of Service: ") + v.date + "    Visit #: " + v.visit);
  add("Provider: Dr. Ada Fenwick, DC");
  blank();
  heading("1. REASON FOR VISIT:");
  add(v.reason);
  blank();
  heading("2. INTERVAL HISTORY:");
  add(v.history);
  blank();
  heading("3. VITALS:");
  add(v.vitals);
  blank();
  heading("4. OBJECTIVE FINDINGS:");
  for (const char* finding : v.findings) item(finding);
  blank();
  heading("5. TREATMENT RENDERED:");
  for (const char* treatment : v.treatment) item(treatment);
  blank();
  heading("6. ASSESSMENT:");
  add(v.assessment);
  blank();
  heading("7. PLAN:");
  add(v.plan);
  blank();
  add("Electronically signed: Ada Fenwick, DC");
  add(v.date);
  if (pdf) add("");  // the blank line after the page
  return note;
}

// The three sample notes in upload order: Word, PDF, text.
inline std::vector<ParsedNote> hollowbrookNotes() {
  const auto& visits = hollowbrookVisits();
  return {hollowbrookNote(visits[0], HollowbrookForm::Docx, "hollowbrook-note-1.docx"),
          hollowbrookNote(visits[1], HollowbrookForm::Pdf, "hollowbrook-note-2.pdf"),
          hollowbrookNote(visits[2], HollowbrookForm::Text, "hollowbrook-note-3.txt")};
}

}  // namespace quillary::testing
