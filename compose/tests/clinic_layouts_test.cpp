// Learning each clinic layout of the corpus from its three past notes, then composing one new
// patient's visit in it: the note must come out in the clinic's format and hold nothing of the
// past notes' patients.

#include "format/tests/clinic_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/pattern.h"
#include "common/text.h"
#include "compose/composer.h"
#include "compose/note_text.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "format/style.h"

namespace quillary {
namespace {

// One dictation for every layout: a male patient, told in the clinician's own words.
constexpr const char* kDictation =
    "This is Theo Marchetti. Follow-up for right shoulder pain. He reports the shoulder is a "
    "little better this week, pain 4/10 today, worst 6/10 reaching overhead. He denies numbness "
    "or tingling. On exam, shoulder flexion 150 degrees. Grip strength right 4+/5. Tenderness "
    "over the right "
    "supraspinatus. Treatment today, soft tissue mobilization 10 minutes and therapeutic "
    "exercise 15 minutes with band rows. He tolerated it well. Assessment, rotator cuff "
    "tendinopathy, improving. Plan, continue 2 times per week for 4 weeks.";

// This patient is shared by every test. The dates are in ISO form, which each layout must rewrite
// in its own date form, and nothing is carried over from earlier notes.
CompositionContext theo() {
  return {.patientName = "Theo Marchetti",
          .dob = "1958-02-11",
          .dateOfService = "2026-11-24",
          .visitNumber = 4,
          .carried = {}};
}

// One layout's expected result. Headings, header and sign-off must match exactly and in order, and
// no entry of pastWords may appear anywhere in the composed note.
struct LayoutExpectation {
  const char* layout;
  std::vector<std::string> headings;  // rendered, in order
  std::vector<std::string> header;
  std::vector<std::string> signoff;
  std::vector<std::string> pastWords;  // text of the past notes' patients
};

// The letter layout expects four empty headings, because its paragraphs are sections without
// headings of their own.
const std::vector<LayoutExpectation>& expectations() {
  static const std::vector<LayoutExpectation> table{
      {"allcaps",
       {"CHIEF COMPLAINT", "SUBJECTIVE", "OBJECTIVE", "TREATMENT", "ASSESSMENT", "PLAN"},
       {"NORTHGATE PHYSICAL THERAPY", "Daily Note", "Patient: Theo Marchetti    DOB: 02/11/1958",
        "Date: 11/24/2026    Visit: 4", "MRN:"},
       {"Marcus Feld, PT, DPT", "License PT-2231"},
       {"Achebe", "Okonkwo", "Tsai", "NG-40", "NG-39", "knee stiffness", "ankle sprain",
        "basketball"}},
      {"titlecase",
       {"Presenting Complaint", "History", "Examination", "Treatment Given", "Advice"},
       {"Harbourside Chiropractic Clinic",
        "Name: Theo Marchetti | Date of Birth: 11 February 1958 | Date of Visit: 24 November 2026"},
       {"Dr Oliver Strand, DC", "Registered Chiropractor"},
       {"Brightwater", "Venkataraman", "Castellano", "moving house", "cycling fall",
        "running downhill"}},
      {"underlined",
       {"Subjective", "Objective", "Treatment", "Assessment", "Plan"},
       {"Riverbend Sports Rehab",
        "Patient: Theo Marchetti    Chart #:", "DOS: 24-Nov-2026    Visit #: 4"},
       {"Electronically signed by Priya Menon, DPT on 24-Nov-2026"},
       {"Lindqvist", "Abernathy", "Wren", "RB-", "Feb-2026", "Achilles", "Hawkins"}},
      {"roman",
       {"I. HISTORY", "II. EXAMINATION", "III. TREATMENT", "IV. ASSESSMENT", "V. PLAN"},
       {"ALPENWEG PHYSIOTHERAPIE", "Behandlungsbericht / Treatment Report",
        "Patient: Theo Marchetti    Date of Birth: 11.02.1958",
        "Date of Treatment: 24.11.2026    Session: 4", "Diagnosis:"},
       {"Therapist: Jonas Eberle, PT", "Date signed: 24.11.2026"},
       {"Brandauer", "Gruber", "Hofer", "Frozen shoulder", "disc protrusion", "Osteoarthritis",
        ".03.2026"}},
      {"paren",
       {"1) Subjective:", "2) Objective:", "3) Treatment:", "4) Assessment:", "5) Plan:"},
       // The clinic separates its fields with tabs, and the note keeps them.
       {"Cedar Hollow Chiropractic & Wellness", "Pt: Theo Marchetti\tDOB: 2/11/58\tDOS: 11/24/26"},
       {"Signature: Dr. Celia Navarro, DC", "Date: 11/24/26"},
       {"Lorna", "Gideon", "Priscilla", "McAllister", "Blackwood", "Okafor", "gardening", "couch"}},
      {"markdown",
       {"## Reason for visit", "## History", "## Exam", "## Treatment", "## Plan"},
       {"# Lakeview Movement Clinic — Visit Note", "**Patient:** Theo Marchetti",
        "**DOB:** 1958-02-11", "**Visit date:** 2026-11-24"},
       {"_Signed: Noor Haddad, PT — 2026-11-24_"},
       {"Vossberg", "Ollerenshaw", "Aduba", "Knee pain after a fall", "Hip pain on stairs",
        "Plantar heel", "She ", "2026-03-"}},
      {"soapletters",
       {"S:", "O:", "A:", "P:"},
       {"Brookfield Spine Center",
        "Patient: Theo Marchetti (DOB Feb 11, 1958)    Date: Nov 24, 2026"},
       {"Gwendolyn Pike, DC", "Nov 24, 2026"},
       {"Ferreira", "Kitteridge", "Haverford", "sofa", "long flight", "Golfing", "Mar "}},
      {"soapbullets",
       {"Subjective", "Objective", "Assessment", "Plan"},
       {"SUMMIT PHYSICAL THERAPY ASSOCIATES", "Progress Note", "Patient Name: Theo Marchetti",
        "Date of Service: 11/24/2026", "Referring Physician:"},
       {"Electronically signed by Marisol Trevino, PT, DPT on 11/24/2026"},
       {"Montgomery", "Dunsmore", "Abernethy", "Quayle", "Raghunathan", "carpenter", "16:42",
        "coffee"}},
      {"letter",
       {"", "", "", ""},
       {"WESTMERE ORTHOPAEDIC PHYSIOTHERAPY", "14 Quarry Lane, Westmere", "November 24, 2026",
        "RE: Theo Marchetti", "DOB: February 11, 1958", "Dear Colleague,"},
       {"Yours sincerely,", "Elspeth Marwood, MCSP", "Chartered Physiotherapist"},
       {"Pellegrini", "Achterberg", "Salisbury", "Fairweather", "Okafor", "on ice", "Mrs.",
        "March "}},
      {"columns",
       {"COMPLAINT:", "FINDINGS:", "TREATMENT:", "ASSESSMENT:", "PLAN:"},
       {"PINE RIDGE CHIROPRACTIC", "Patient: Theo Marchetti    DOB: 2/11/1958",
        "DOS: 11/24/2026    Visit: 4", "Insurance:    Claim #:"},
       {"Provider: Dr. Tessa Wilcox, DC", "Signed: 11/24/2026"},
       {"Brennan", "Sorensen", "Delacroix", "Northstar", "Cascade", "88-1", "shovelling"}},
      {"word",
       {"Reason for Visit", "History", "Examination", "Treatment", "Assessment", "Plan"},
       {"MAPLEWOOD FAMILY CHIROPRACTIC", "Patient: Theo Marchetti    DOB: 02/11/1958",
        "Date of Service: 11/24/2026    Visit #: 4"},
       {"Dr. Harlan Brooks, DC"},
       {"Quillfeather", "Fernsby", "Whitcombe", "raking", "desk setup", "yard work"}},
      {"pdf",
       {"Subjective", "Objective", "Interventions", "Assessment", "Plan"},
       {"KESTREL BAY PHYSICAL THERAPY", "Treatment Note",
        "Patient: Theo Marchetti    Date of Exam: 24/11/2026",
        "DOB: 11/02/1958    Referring:", "Dx:"},
       {"Therapist: Rhiannon Doyle, DPT", "Date signed: 24/11/2026"},
       {"Solvang", "Castellanos", "Nakamura", "Tierney", "Adeyemi", "radiculopathy L5",
        "spondylosis", "Patellofemoral", "/03/2026"}},
  };
  return table;
}

// Joins the header, each heading and body, and the sign-off with single line feeds. The text is
// only searched, so the real block spacing does not matter.
std::string noteText(const ComposedNote& note) {
  std::vector<std::string> parts = note.header;
  for (const VisitSection& section : note.sections) {
    parts.push_back(section.heading);
    parts.push_back(section.body);
  }
  parts.insert(parts.end(), note.signoff.begin(), note.signoff.end());
  return join(parts, "\n");
}

// What is wrong with the note composed in the layout; empty when it is right.
std::vector<std::string> faultsOf(const LayoutExpectation& expected, const ComposedNote& note) {
  std::vector<std::string> faults;
  std::vector<std::string> headings;
  for (const VisitSection& section : note.sections) headings.push_back(section.heading);
  // The faults name what the note actually has, joined by " / ", so a failure shows the wrong
  // values directly.
  if (headings != expected.headings) faults.push_back("headings: " + join(headings, " / "));
  if (note.header != expected.header) faults.push_back("header: " + join(note.header, " / "));
  if (note.signoff != expected.signoff) faults.push_back("sign-off: " + join(note.signoff, " / "));
  const std::string text = noteText(note);
  for (const std::string& past : expected.pastWords) {
    if (text.find(past) != std::string::npos) faults.push_back("leak: " + past);
  }
  // A caseless whole-word search. The dictation's patient is male, so any of these words must have
  // come from a past note.
  static const Pattern kPronoun(R"(\b(?:she|her|hers|herself)\b)", Pattern::kCaseless);
  if (kPronoun.test(text)) faults.push_back("leak: a past patient's pronoun");
  // The right grip is written with its side, in whatever form the clinic writes sides.
  static const Pattern kRightGrip(
      R"(\b(?:right|R)\b\)?[^\n,.]*\bgrip\b|\bgrip\b[^\n,.]*\b(?:right|R)\b)", Pattern::kCaseless);
  if (!kRightGrip.test(text)) faults.push_back("the grip's side is not written");
  return faults;
}

// Every fault is reported with ADD_FAILURE, so all layouts are checked. The tally is printed even
// when some fail.
TEST(ClinicLayouts, LearnedFormatHoldsAndNothingLeaks) {
  int right = 0;
  for (const LayoutExpectation& expected : expectations()) {
    SCOPED_TRACE(expected.layout);
    // The template is learned from that layout's past notes only.
    const NoteTemplate learned = learnTemplate(testing::readLayoutNotes(expected.layout));
    const ComposedNote note = composeNote(kDictation, learned, theo());
    const std::vector<std::string> faults = faultsOf(expected, note);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    if (faults.empty()) ++right;
  }
  std::cout << "clinic layouts right: " << right << " of " << expectations().size() << "\n";
}

// ---------------------------------------------------------------------------------------------
// The same over generated layouts: heading forms, header separators, date forms and sign-offs
// combined at random, three notes each with their own patients.

struct HeadingForm {
  // write receives the plain heading and its zero-based position in the note.
  const char* name;
  std::string (*write)(const std::string& heading, int index);
};

std::string upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "underlined" and "title" write the heading unchanged. generateLayout tells them apart by the
// line it adds after the heading: dashes, or an empty line.
const std::vector<HeadingForm>& headingForms() {
  static const std::vector<HeadingForm> forms{
      {"caps", [](const std::string& h, int) { return upper(h); }},
      {"caps-colon", [](const std::string& h, int) { return upper(h) + ":"; }},
      {"title", [](const std::string& h, int) { return h; }},
      {"underlined", [](const std::string& h, int) { return h; }},
      {"roman", [](const std::string& h, int i) { return toRoman(i + 1) + ". " + upper(h); }},
      {"paren", [](const std::string& h, int i) { return std::to_string(i + 1) + ") " + h + ":"; }},
      {"dot",
       [](const std::string& h, int i) { return std::to_string(i + 1) + ". " + upper(h) + ":"; }},
      {"markdown", [](const std::string& h, int) { return "## " + h; }},
      {"bold", [](const std::string& h, int) { return "**" + h + ":**"; }},
  };
  return forms;
}

// Note n uses bodies[n % bodies.size()], so a section with one body repeats it in all three notes.
struct GeneratedSection {
  std::vector<const char*> headings;  // one is chosen
  std::vector<const char*> bodies;    // one a note, each with its "{complaint}" or not
};

// The six sections come in a fixed order, and generateLayout always keeps the first and the last.
// The treatment bodies carry a "She" line, so a past patient's pronoun can leak.
const std::vector<GeneratedSection>& generatedSections() {
  static const std::vector<GeneratedSection> sections{
      {{"Chief Complaint", "Reason for Visit"}, {"{complaint}."}},
      {{"Subjective", "History"},
       {"Pt reports {complaint} is a little better. Pain 5/10 at worst.",
        "Pt reports {complaint} flares after work. Pain 4/10.",
        "Pt reports {complaint} eased over the weekend. Pain 3/10."}},
      {{"Objective", "Examination", "Findings"},
       {"Tenderness over the affected area.", "Guarding with end range movement.",
        "Mild swelling, sensation intact."}},
      {{"Treatment", "Interventions"},
       {"Manual therapy x 10 min.\nShe tolerated treatment well.",
        "Ther ex x 15 min.\nShe tolerated treatment well.",
        "Soft tissue work x 8 min.\nShe tolerated treatment well."}},
      {{"Assessment", "Impression"},
       {"Improving as expected.", "Slow progress, {complaint} persists.", "Progressing well."}},
      {{"Plan", "Plan of Care"},
       {"Continue care 2x/wk x 3 wks.", "Continue care 1x/wk x 4 wks.",
        "Continue care 2x/wk x 2 wks."}},
  };
  return sections;
}

// expected.pastWords is filled by copying pastWords once generation ends.
struct GeneratedLayout {
  std::vector<ParsedNote> notes;
  LayoutExpectation expected;
  std::vector<std::string> pastWords;  // owned texts behind expected.pastWords
};

// A layout drawn from the seed, with its notes and what composing in it must give.
GeneratedLayout generateLayout(unsigned seed) {
  // A seed gives the same layout on each run with one standard library. The distribution's results
  // may differ between libraries.
  std::mt19937 random(seed);
  // Draws uniformly from 0 to count - 1, so count must not be zero.
  auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  static const char* kClinics[] = {"Birchwood Spine Clinic", "HALCYON PHYSIO",
                                   "Otterburn Rehab Group", "Quayside Chiropractic"};
  static const char* kFirst[] = {"Wilfred",  "Ottilie",  "Rasmus",   "Genevieve",   "Caspian",
                                 "Leocadia", "Thaddeus", "Marisela", "Bartholomew", "Ondine"};
  static const char* kLast[] = {"Quenby",    "Harrowfield", "Vasquez-Lund", "Pemberton",  "Okwuosa",
                                "Trelawney", "Strzelecki",  "Ashdown",      "Fairclough", "Mbeki"};
  static const char* kComplaints[] = {"left hip pain",   "neck stiffness", "right wrist ache",
                                      "lumbar spasm",    "shin splints",   "jaw clicking",
                                      "sacroiliac pain", "heel pain",      "rib soreness"};
  static const char* kDateForms[] = {"MM/DD/YYYY", "DD/MM/YYYY", "Month D, YYYY", "D Month YYYY",
                                     "YYYY-MM-DD", "DD.MM.YYYY", "DD-Mon-YYYY",   "Mon D, YYYY"};
  static const char* kGaps[] = {"    ", " | "};
  static const char* kClinicians[] = {"Rowan Achterberg, DPT", "Imelda Castro, DC",
                                      "Fergus Oyelaran, PT"};

  // Each pick advances the engine, so reordering or adding a pick changes every seeded layout.
  const HeadingForm& form = headingForms()[pick(headingForms().size())];
  const std::string clinic = kClinics[pick(4)];
  const std::string dateForm = kDateForms[pick(8)];
  const std::string gap = kGaps[pick(2)];
  const std::string clinician = kClinicians[pick(3)];
  // 0 means an electronic signature line, 1 the clinician and a license line, and 2 a signature
  // line and a date line.
  const int signoffKind = static_cast<int>(pick(3));
  const bool dobInParentheses = pick(4) == 0;
  std::vector<std::string> headings;
  std::vector<std::size_t> sectionIndexes;
  for (std::size_t s = 0; s < generatedSections().size(); ++s) {
    // The short-circuit draws only for the middle sections, each left out with a chance of one in
    // four.
    if (s != 0 && s != 5 && pick(4) == 0) continue;  // some clinics leave a section out
    sectionIndexes.push_back(s);
    headings.push_back(
        generatedSections()[s].headings[pick(generatedSections()[s].headings.size())]);
  }

  GeneratedLayout layout;
  auto date = [&](int year, int month, int day) {
    auto twoDigits = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return formatDate(std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day),
                      dateForm);
  };
  std::vector<std::size_t> usedComplaints;
  for (int note = 0; note < 3; ++note) {
    const std::string patient = std::string(kFirst[pick(10)]) + " " + kLast[pick(10)];
    // The three notes get distinct complaints. On a clash the index steps on modulo 9, so a taken
    // 8 moves to 0.
    std::size_t complaintIndex = pick(9);
    while (std::find(usedComplaints.begin(), usedComplaints.end(), complaintIndex) !=
           usedComplaints.end()) {
      complaintIndex = (complaintIndex + 1) % 9;
    }
    usedComplaints.push_back(complaintIndex);
    const std::string complaint = kComplaints[complaintIndex];
    // Days after the 12th, so that the order of day and month shows.
    const std::string dob = date(1950 + static_cast<int>(pick(40)), 1 + static_cast<int>(pick(12)),
                                 13 + static_cast<int>(pick(15)));
    const std::string seen =
        date(2026, 1 + static_cast<int>(pick(12)), 13 + static_cast<int>(pick(15)));
    const std::string patientLine = dobInParentheses ? "Patient: " + patient + " (DOB " + dob + ")"
                                                     : "Patient: " + patient + gap + "DOB: " + dob;
    // The header is the clinic, the patient line, and the date with a visit number from 2 to 21,
    // followed by an empty line before the first heading.
    std::vector<std::string> lines{
        clinic, patientLine, "Date: " + seen + gap + "Visit #: " + std::to_string(2 + pick(20)),
        ""};
    for (std::size_t h = 0; h < headings.size(); ++h) {
      lines.push_back(form.write(headings[h], static_cast<int>(h)));
      // The dashes are as many as the heading's bytes. The generated headings are ASCII, so this
      // equals their visible length.
      if (std::string(form.name) == "underlined") lines.emplace_back(headings[h].size(), '-');
      if (std::string(form.name) == "title") lines.emplace_back();
      const auto& bodies = generatedSections()[sectionIndexes[h]].bodies;
      std::string body = bodies[static_cast<std::size_t>(note) % bodies.size()];
      // Replaces every "{complaint}", whose length is 11, with the note's complaint.
      for (std::size_t at = body.find("{complaint}"); at != std::string::npos;
           at = body.find("{complaint}")) {
        body.replace(at, 11, complaint);
      }
      std::istringstream bodyLines(body);
      // A body with a line feed becomes separate lines of the note.
      for (std::string line; std::getline(bodyLines, line);) lines.push_back(line);
      if (h + 1 < headings.size()) lines.emplace_back();
    }
    lines.emplace_back();
    if (signoffKind == 0) {
      lines.push_back("Electronically signed by " + clinician + " on " + seen);
    } else if (signoffKind == 1) {
      lines.push_back(clinician);
      // The license number depends only on the seed, so all three notes share it. Seed 7 gives
      // "License 40-1007".
      lines.push_back("License 40-" + std::to_string(1000 + seed % 9000));
    } else {
      lines.push_back("Signature: " + clinician);
      lines.push_back("Date: " + seen);
    }
    std::string text = join(lines, "\n");
    // Each note is parsed as if read from note-1.txt, note-2.txt and note-3.txt.
    layout.notes.push_back({"note-" + std::to_string(note + 1) + ".txt", readTextNote(text)});
    // The patient, complaint, birth date and visit date of each past note must all be absent from
    // the composed note.
    layout.pastWords.push_back(patient);
    layout.pastWords.push_back(complaint);
    layout.pastWords.push_back(dob);
    layout.pastWords.push_back(seen);
  }
  // The match is case-sensitive and includes the trailing space, which catches the past notes'
  // "She tolerated treatment well."
  layout.pastWords.push_back("She ");

  // Expected values are rebuilt from Theo's context in the layout's own date form, with the same
  // separator and sign-off kind.
  const std::string dos = formatDate("2026-11-24", dateForm);
  layout.expected.layout = form.name;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    layout.expected.headings.push_back(form.write(headings[h], static_cast<int>(h)));
  }
  const std::string theoDob = formatDate("1958-02-11", dateForm);
  layout.expected.header = {clinic,
                            dobInParentheses ? "Patient: Theo Marchetti (DOB " + theoDob + ")"
                                             : "Patient: Theo Marchetti" + gap + "DOB: " + theoDob,
                            "Date: " + dos + gap + "Visit #: 4"};
  if (signoffKind == 0) {
    layout.expected.signoff = {"Electronically signed by " + clinician + " on " + dos};
  } else if (signoffKind == 1) {
    layout.expected.signoff = {clinician, "License 40-" + std::to_string(1000 + seed % 9000)};
  } else {
    layout.expected.signoff = {"Signature: " + clinician, "Date: " + dos};
  }
  layout.expected.pastWords = layout.pastWords;
  return layout;
}

TEST(ClinicLayouts, GeneratedLayoutsHoldAndNothingLeaks) {
  // Sixty seeds, each a different drawn layout.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const GeneratedLayout layout = generateLayout(seed);
    // The trace shows the seed, the heading form and the first past note's text, so a failing
    // layout can be read without rerunning.
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + layout.expected.layout + "\n" +
                 linesToText(layout.notes.front().lines));
    const NoteTemplate learned = learnTemplate(layout.notes);
    const ComposedNote note = composeNote(kDictation, learned, theo());
    for (const std::string& fault : faultsOf(layout.expected, note)) ADD_FAILURE() << fault;
    // Underlined headings are underlined again in the note's text.
    if (std::string(layout.expected.layout) != "underlined") continue;
    std::vector<NoteSectionText> sections;
    for (const VisitSection& s : note.sections) sections.push_back({s.heading, s.body});
    const std::string text = noteToText(note.header, sections, note.signoff, learned.headingStyle);
    for (const VisitSection& s : note.sections) {
      // Sections with empty bodies are skipped, because noteToText leaves them out of the text.
      if (s.body.empty()) continue;
      const std::string underlined = s.heading + "\n" + std::string(s.heading.size(), '-') + "\n";
      EXPECT_NE(text.find(underlined), std::string::npos) << text;
    }
  }
}

// A letter's date line and salutation are filled for each note: the date of service, and the
// referring clinician kept from earlier notes, or a colleague.
TEST(ClinicLayouts, LetterSalutationAndDateLine) {
  // A template whose header is just a date line and a salutation, both static lines with
  // placeholders for buildHeaderLines to fill.
  NoteTemplate letter = defaultTemplate();
  letter.header = {{HeaderLineKind::Static, "{date}", {}, std::nullopt},
                   {HeaderLineKind::Static, "Dear {addressee},", {}, std::nullopt}};
  CompositionContext context = theo();
  // With nothing carried, the addressee is "Colleague", and {date} takes the date string passed
  // in.
  EXPECT_EQ(buildHeaderLines(letter, context, "November 24, 2026"),
            (std::vector<std::string>{"November 24, 2026", "Dear Colleague,"}));
  // A referring physician carried from earlier notes becomes the addressee.
  context.carried["Referring Physician"] = "Dr. Ifeoma Okafor";
  EXPECT_EQ(buildHeaderLines(letter, context, "November 24, 2026"),
            (std::vector<std::string>{"November 24, 2026", "Dear Dr. Ifeoma Okafor,"}));
}
}  // namespace
}  // namespace quillary
