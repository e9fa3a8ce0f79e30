// The forms real clinics write their notes in: dates, headings, titles and header lines,
// sign-offs and letters; and what is never learned as format because it belongs to one patient.

#include <gtest/gtest.h>

#include "format/date_forms.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "format/sections.h"

namespace quillary {
namespace {

using R = SectionRole;

// Reads `text` as a plain-text note and pairs it with `name`.
ParsedNote note(const std::string& name, const std::string& text) {
  return {name, readTextNote(text)};
}

std::vector<std::string> headingsOf(const NoteTemplate& t) {
  // Headings come out in the template's section order, which is ascending by order.
  std::vector<std::string> out;
  for (const TemplateSection& s : t.sections) out.push_back(s.heading);
  return out;
}

std::vector<R> rolesOf(const NoteTemplate& t) {
  std::vector<R> out;
  for (const TemplateSection& s : t.sections) out.push_back(s.role);
  return out;
}

// Each case pairs a text with the format readDateForm should pick and with whether month and day
// stay undecided. A part above 12 settles the order: "17/03/2026" can only be day first, and
// "03/17/2026" only month first. When every date fits both orders, as "05/02/26" does, the
// month-first reading is taken and flagged as ambiguous. Text with no date, "4/10 pain" included,
// gives "MM/DD/YYYY" without the flag.
TEST(ReadDateForm, FormsClinicsWrite) {
  struct Case {
    const char* text;
    const char* format;
    bool ambiguous;
  };
  const Case cases[] = {
      {"Seen 17/03/2026, DOB 02/11/1961.", "DD/MM/YYYY", false},
      {"Seen 03/17/2026, DOB 02/11/1961.", "MM/DD/YYYY", false},
      {"Seen 3/17/2026.", "M/D/YYYY", false},
      {"Seen 17/3/26 and 4/3/26.", "D/M/YY", false},
      {"Seen 05/02/26.", "MM/DD/YY", true},
      {"Seen 03/04/2026 and 05/06/2026.", "MM/DD/YYYY", true},  // month first, but a guess
      {"Seen 05.03.2026, born 21.09.1962.", "DD.MM.YYYY", false},
      {"Seen 5.3.2026.", "D.M.YYYY", false},
      {"Seen 4 March 2026, born 14 August 1966.", "D Month YYYY", false},
      {"Seen 4 Mar 2026.", "D Mon YYYY", false},
      {"Signed on 03-Feb-2026.", "DD-Mon-YYYY", false},
      {"_Signed: N. Haddad — 2026-03-02_", "YYYY-MM-DD", false},
      {"Seen Mar 2, 2026.", "Mon D, YYYY", false},
      {"Seen March 2, 2026.", "Month D, YYYY", false},
      {"No dates, 4/10 pain.", "MM/DD/YYYY", false},
  };
  for (const Case& c : cases) {
    const DateFormReading reading = readDateForm(c.text);
    // The text is streamed into the failure message, so a failing case names itself.
    EXPECT_EQ(reading.format, c.format) << c.text;
    EXPECT_EQ(reading.ambiguous, c.ambiguous) << c.text;
  }
}

TEST(LearnTemplate, DatesThatCouldBeReadTwoWaysAreSaidSo) {
  const std::string warning =
      "The dates in your notes could be month first or day first. Quillary writes them month "
      "first; a note dated after the 12th of a month settles it.";
  // Note a carries the first date and notes b and c the second, all under the same two headings.
  auto notes = [](const char* first, const char* second) {
    return std::vector<ParsedNote>{
        note("a", std::string("Date: ") + first + "\n\nSUBJECTIVE:\nPt better.\nPLAN:\nRest."),
        note("b", std::string("Date: ") + second + "\n\nSUBJECTIVE:\nPt better.\nPLAN:\nRest."),
        note("c", std::string("Date: ") + second + "\n\nSUBJECTIVE:\nPt ok.\nPLAN:\nRest.")};
  };
  // 03/04 and 05/06 both fit either order, so the month-first guess comes with exactly the warning
  // above and no other.
  const NoteTemplate guessed = learnTemplate(notes("03/04/2026", "05/06/2026"));
  EXPECT_EQ(guessed.dateFormat, "MM/DD/YYYY");
  EXPECT_EQ(guessed.warnings, std::vector<std::string>{warning});
  // 25 cannot be a month, so that one date settles day-first order and no warning is given.
  const NoteTemplate dayFirst = learnTemplate(notes("03/04/2026", "25/06/2026"));
  EXPECT_EQ(dayFirst.dateFormat, "DD/MM/YYYY");
  EXPECT_TRUE(dayFirst.warnings.empty());
}

TEST(HeadingCandidates, DressedLabelsAndUnmarkedTitles) {
  // `line` counts from 0. `own` tells whether the heading stands on a line of its own, and
  // `inlineBody` holds the text after a heading that shares its line.
  struct Case {
    std::string text;  // the note; the candidate looked at is on line `line`
    std::size_t line;
    const char* key;  // "" for no candidate on that line
    bool own;
    std::optional<std::string> inlineBody;
  };
  // The first four cases are markdown, bold and one-letter labels. The next two are unmarked Title
  // Case lines, recognised by a following blank line or by a role name. The last two are Title
  // Case lines that must not become candidates.
  const Case cases[] = {
      {"## Reason for visit: Knee pain after a fall", 0, "reason for visit", false,
       "Knee pain after a fall"},
      {"**Plan:** continue care 2x/wk", 0, "plan", false, "continue care 2x/wk"},
      {"S: Pt c/o low back pain.", 0, "s", false, "Pt c/o low back pain."},
      {"**Subjective:**\nPt better.", 0, "subjective", true, std::nullopt},
      {"\nPresenting Complaint\n\nNeck pain.", 1, "presenting complaint", true, std::nullopt},
      {"\nTreatment Given\nAdjusted C5.", 1, "treatment given", true, std::nullopt},
      // Title Case alone but neither followed by a blank line nor named for a role.
      {"\nHarbour Clinic\nPatient: A", 1, "", true, std::nullopt},
      {"Jonas Eberle, PT\nRegistered Physiotherapist\n", 1, "", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto candidates = headingCandidates(note("n", c.text));
    const HeadingCandidate* found = nullptr;
    // When a line has several candidates, the last one found is the one compared.
    for (const HeadingCandidate& candidate : candidates) {
      if (candidate.line == c.line) found = &candidate;
    }
    // `key` is a C string, so the empty check goes through std::string.
    if (std::string(c.key).empty()) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    // ASSERT ends the case before `found` is dereferenced.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->key, c.key);
    EXPECT_EQ(found->own, c.own);
    EXPECT_EQ(found->inlineBody, c.inlineBody);
  }
}

// A title and labelled lines at the top ('Treatment Note', 'Dx: ...') belong to the header and
// never take a section's role from the heading that has it.
TEST(LearnTemplate, TitlesAndHeaderLabelsStayInTheHeader) {
  // Three notes share one layout but differ in patient, date and diagnosis, and their lines carry
  // hints as a formatted file would give them.
  std::vector<ParsedNote> notes;
  const char* people[][3] = {{"Ingrid Solvang", "14/03/2026", "Lumbar radiculopathy"},
                             {"Florian Castellanos", "19/03/2026", "Cervical spondylosis"},
                             {"Perpetua Nakamura", "26/03/2026", "Patellofemoral pain"}};
  for (const auto& p : people) {
    ParsedNote n{"n", {}};
    n.lines = {{"KESTREL BAY PHYSICAL THERAPY", LineHint::Heading},
               {"Treatment Note", LineHint::Bold},
               {std::string("Patient: ") + p[0] + "    Date of Exam: " + p[1], std::nullopt},
               {std::string("Dx: ") + p[2], std::nullopt},
               {"", std::nullopt},
               {"Subjective", LineHint::Bold},
               {"Pt reports less pain.", std::nullopt},
               {"Interventions", LineHint::Bold},
               {"Ther ex x 20 min.", std::nullopt},
               {"Plan", LineHint::Bold},
               {"Continue 2x/wk.", std::nullopt}};
    notes.push_back(std::move(n));
  }
  const NoteTemplate t = learnTemplate(notes);
  // "Treatment Note" is bold like the headings but stays in the header, and "Interventions" takes
  // the Treatment role.
  EXPECT_EQ(headingsOf(t), (std::vector<std::string>{"Subjective", "Interventions", "Plan"}));
  EXPECT_EQ(rolesOf(t), (std::vector<R>{R::Subjective, R::Treatment, R::Plan}));
  // The four header lines are the letterhead, the title, the patient and date row, and the
  // diagnosis row.
  ASSERT_EQ(t.header.size(), 4u);
  EXPECT_EQ(t.header[1].text, "Treatment Note");
  EXPECT_EQ(t.header[2].fields[1].slot, HeaderSlot::Date);
  EXPECT_EQ(t.header[3].fields[0].label, "Dx");
  // The diagnosis differs between the notes, so no constant is learned for it.
  EXPECT_EQ(t.header[3].fields[0].constant, std::nullopt);
  // The dates 14, 19 and 26 sit in first position, which settles day-first order.
  EXPECT_EQ(t.dateFormat, "DD/MM/YYYY");
}

TEST(LearnTemplate, UnderlinedHeadingsAndBoldLabels) {
  std::vector<ParsedNote> notes;
  for (const char* who : {"Kasimir Lindqvist", "Gretchen Abernathy", "Tobias Wren"}) {
    // Each note has a markdown letterhead, bold labels, a '-' rule under Subjective and a '=' rule
    // under Plan.
    notes.push_back(note("n", std::string("# Lakeview Clinic\n**Patient:** ") + who +
                                  "\n**DOB:** 1957-04-12\n\nSubjective\n----------\nPt better.\n\n"
                                  "Plan\n====\nContinue.\n"));
  }
  const NoteTemplate t = learnTemplate(notes);
  EXPECT_EQ(headingsOf(t), (std::vector<std::string>{"Subjective", "Plan"}));
  // The rule line is not part of the section's body.
  EXPECT_EQ(t.sections[0].example, "Pt better.");
  ASSERT_EQ(t.header.size(), 3u);
  EXPECT_EQ(t.header[0].text, "# Lakeview Clinic");
  const HeaderField& patient = t.header[1].fields[0];
  // The label and separator together reproduce the bold mark-up as the notes write it.
  EXPECT_EQ(patient.label + patient.sep, "**Patient:** ");
  EXPECT_EQ(patient.slot, HeaderSlot::Patient);
  EXPECT_EQ(t.header[2].fields[0].slot, HeaderSlot::Dob);
  // parseHeaderFields strips the mark-up and gives the bare label with its value.
  EXPECT_EQ(parseHeaderFields("**DOB:** 1957-04-12"),
            (std::vector<HeaderFieldValue>{{"DOB", "1957-04-12"}}));
}

// How headings are set off is learned with them and written back: bold mark-up in the heading,
// a rule as the note's text writes it (a Word or PDF file's bold runs need no mark).
TEST(LearnTemplate, HeadingMarksAreLearnedAsWritten) {
  struct Case {
    const char* subjective;  // the heading lines as the notes write them
    const char* plan;
    HeadingMark mark;
    std::vector<std::string> rendered;
  };
  // Each case writes both headings the same way in three notes. `rendered` is what renderHeading
  // returns, which holds only the heading line, so the underline cases render the words alone.
  const Case cases[] = {
      {"**Subjective:**", "**Plan:**", HeadingMark::Bold, {"**Subjective:**", "**Plan:**"}},
      {"**SUBJECTIVE**", "**PLAN**", HeadingMark::Bold, {"**SUBJECTIVE**", "**PLAN**"}},
      {"Subjective\n----------", "Plan\n----", HeadingMark::Underline, {"Subjective", "Plan"}},
      {"SUBJECTIVE\n==========",
       "PLAN\n====",
       HeadingMark::DoubleUnderline,
       {"SUBJECTIVE", "PLAN"}},
      {"SUBJECTIVE:", "PLAN:", HeadingMark::None, {"SUBJECTIVE:", "PLAN:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subjective);
    std::vector<ParsedNote> notes;
    for (const char* who : {"Kasimir Lindqvist", "Gretchen Abernathy", "Tobias Wren"}) {
      notes.push_back(note("n", std::string("Patient: ") + who + "\n\n" + c.subjective +
                                    "\nPt better.\n\n" + c.plan + "\nContinue.\n"));
    }
    const NoteTemplate t = learnTemplate(notes);
    EXPECT_EQ(t.headingStyle.mark, c.mark);
    std::vector<std::string> rendered;
    for (std::size_t i = 0; i < t.sections.size(); ++i) {
      // Sections are indexed from 0, as renderHeading takes them.
      rendered.push_back(renderHeading(t.sections[i], static_cast<int>(i), t.headingStyle));
    }
    EXPECT_EQ(rendered, c.rendered);
  }
}

// A text file's header fields separated by tabs are written back with tabs.
TEST(LearnTemplate, TabSeparatedHeaderFieldsKeepTheirTab) {
  std::vector<ParsedNote> notes;
  for (const char* who : {"Odile Marchetti", "Bram Okonkwo", "Wilhelmina Szabo"}) {
    // Each note has a ".txt" name and puts three tab-separated labels on one line.
    notes.push_back(note("n.txt", std::string("Patient: ") + who +
                                      "\tDOB: 04/12/1957\tVisit: 3\n\nSUBJECTIVE:\nPt better."
                                      "\n\nPLAN:\nContinue.\n"));
  }
  const NoteTemplate t = learnTemplate(notes);
  ASSERT_FALSE(t.header.empty());
  ASSERT_EQ(t.header[0].kind, HeaderLineKind::Fields);
  // The learned gap is the tab itself, not the default four spaces.
  EXPECT_EQ(t.header[0].gap, "\t");
  ASSERT_EQ(t.header[0].fields.size(), 3u);
  EXPECT_EQ(t.header[0].fields[1].slot, HeaderSlot::Dob);
}

// Nothing of one patient is learned as format: a heading line's own text, a sentence about
// her, a patient's name in a recurring sentence.
TEST(LearnTemplate, NothingOfOnePatientIsLearnedAsFormat) {
  const char* notes[][3] = {
      {"Hanne Ulstrup", "Knee pain after a fall", "Hanne reports knee pain."},
      {"Beatrix Olsen", "Hip pain on stairs", "Beatrix reports hip pain."},
      {"Clementine Aduba", "Plantar heel pain", "Clementine reports heel pain."}};
  std::vector<ParsedNote> parsed;
  for (const auto& n : notes) {
    // Each note has its own reason for visit, a sentence using the patient's first name, and
    // shared treatment lines, one of which uses "She".
    parsed.push_back(note("n", std::string("Patient: ") + n[0] + "\n\n## Reason for visit: " +
                                   n[1] + "\n## History\nShe reports it is better. " + n[2] +
                                   "\n## Treatment\nTher ex x 15 min.\nShe tolerated treatment "
                                   "well.\nTolerated treatment well, no adverse reaction.\n"));
  }
  const NoteTemplate t = learnTemplate(parsed);
  // "Reason for visit" is learned from the inline heading; the text after its colon is body, not
  // heading.
  EXPECT_EQ(headingsOf(t), (std::vector<std::string>{"Reason for visit", "History", "Treatment"}));
  // The example comes from one note's own body, here the first note's.
  EXPECT_EQ(t.sections[0].example, "Knee pain after a fall");
  for (const TemplateSection& section : t.sections) {
    for (const StockPhrase& phrase : section.stock) {
      // No stock phrase may keep "She" or the verb of the sentences that name a patient.
      EXPECT_EQ(phrase.text.find("She"), std::string::npos) << phrase.text;
      EXPECT_EQ(phrase.text.find("reports"), std::string::npos) << phrase.text;
    }
  }
  ASSERT_EQ(t.sections[2].stock.size(), 2u);  // the numbered line and the sentence without her
  EXPECT_EQ(t.sections[2].stock[1].text, "Tolerated treatment well, no adverse reaction.");
  // The opener is not learned from the sentences that name a patient, so it stays the default.
  EXPECT_EQ(t.phrasing.opener, "Patient reports");
}

TEST(LearnTemplate, LettersAreLearnedAsLetters) {
  std::vector<ParsedNote> letters;
  const char* people[][3] = {{"Augustina Pellegrini", "Fairweather", "March 4, 2026"},
                             {"Desmond Achterberg", "Okafor", "March 11, 2026"},
                             {"Marguerite Salisbury", "Fairweather", "March 19, 2026"}};
  for (const auto& p : people) {
    // Three referral letters with no headings: a letterhead, a date, an RE line, a salutation,
    // paragraphs and a sign-off.
    letters.push_back(note(
        "n", std::string("WESTMERE PHYSIOTHERAPY\n\n") + p[2] + "\n\nRE: " + p[0] +
                 "\n\nDear Dr. " + p[1] +
                 ",\n\nThank you for referring this patient, who presents with shoulder pain.\n\n"
                 "On examination, flexion was limited and painful.\n\nMy impression is a "
                 "rotator cuff tendinopathy.\n\nI plan to see the patient twice weekly.\n\n"
                 "Yours sincerely,\n\nElspeth Marwood, MCSP\nChartered Physiotherapist\n"));
  }
  const NoteTemplate t = learnTemplate(letters);
  // The roles come from the paragraphs themselves; the headings are empty because the letters
  // write none.
  EXPECT_EQ(rolesOf(t), (std::vector<R>{R::Complaint, R::Objective, R::Assessment, R::Plan}));
  EXPECT_EQ(headingsOf(t), (std::vector<std::string>{"", "", "", ""}));
  ASSERT_EQ(t.header.size(), 4u);
  // The date line and the salutation become placeholders instead of one letter's values.
  EXPECT_EQ(t.header[1].text, "{date}");
  EXPECT_EQ(t.header[2].fields[0].slot, HeaderSlot::Patient);
  EXPECT_EQ(t.header[3].text, "Dear {addressee},");
  EXPECT_EQ(t.signoff, (std::vector<std::string>{"Yours sincerely,", "Elspeth Marwood, MCSP",
                                                 "Chartered Physiotherapist"}));
  // Months written out in words leave no doubt about order, so no warning is given.
  EXPECT_TRUE(t.warnings.empty());
}

// A referring doctor, a diagnosis or a chart number belongs to the patient even when the sample
// notes happen to share it; the clinic's own provider is a constant.
TEST(LearnHeader, ValuesOfThePatientAreNeverConstants) {
  const std::vector<std::string> top{"Referring: Dr. Quayle    Provider: Dr. Kemp, DC",
                                     "Dx: Lumbar strain    MRN: 4471"};
  // All three samples share the same two lines, which shows that a shared value alone does not
  // make a constant.
  const auto header = learnHeader({top, top, top});
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[0].fields[0].constant, std::nullopt);
  // Only the provider is kept as a constant; the referring doctor, the diagnosis and the chart
  // number stay empty.
  EXPECT_EQ(header[0].fields[1].constant, "Dr. Kemp, DC");
  EXPECT_EQ(header[1].fields[0].constant, std::nullopt);
  EXPECT_EQ(header[1].fields[1].constant, std::nullopt);
}

}  // namespace
}  // namespace quillary
