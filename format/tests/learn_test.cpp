/*
 * Checks how learnTemplate turns parsed notes into a NoteTemplate, first on the three built-in
 * sample notes and then on small hand-made notes. It also tests the learner's parts on their own:
 * heading candidates, sign-off, stock phrases, header fields and slots, the header model and date
 * formats. textNote and noteWith build ParsedNote values from lines without hints, so headings
 * must be found from their text alone unless a test passes a LineHint. sectionWithKey and keysOf
 * read the learned sections back, and sections keep their learned order, so key vectors are
 * compared whole. One test fixes the clock before learning and resets it afterwards so later tests
 * read the real time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "format/sections.h"
#include "format/tests/hollowbrook_notes.h"

namespace quillary {
namespace {

using R = SectionRole;
using testing::hollowbrookNotes;

// Every line gets no hint, as a plain text upload would give, so bold, heading or list cues can
// only come from the typed text.
ParsedNote textNote(const std::string& name, const std::vector<std::string>& lines) {
  ParsedNote note{name, {}};
  for (const std::string& line : lines) note.lines.push_back({line, std::nullopt});
  return note;
}

// Returns the first section with that key, or nullptr when there is none; callers check for null
// before reading through the pointer.
const TemplateSection* sectionWithKey(const NoteTemplate& t, const std::string& key) {
  for (const TemplateSection& section : t.sections) {
    if (section.key == key) return &section;
  }
  return nullptr;
}

// Keys come out in template order, so comparing the whole vector also checks that sections are
// ordered as the notes write them.
std::vector<std::string> keysOf(const NoteTemplate& t) {
  std::vector<std::string> keys;
  for (const TemplateSection& section : t.sections) keys.push_back(section.key);
  return keys;
}

// ---------------------------------------------------------------------------------------------
// The three built-in sample notes.

TEST(LearnHollowbrook, SectionsInOrderWithTheirShape) {
  const NoteTemplate t = learnTemplate(hollowbrookNotes());
  // One row for each learned section, in the order learnTemplate must return them.
  struct Expected {
    const char* heading;
    SectionRole role;
    double order;
    SectionStyle style;
    const char* bullet;
    int medianWords;
    bool measuresFirst;
  };
  const Expected expected[] = {
      {"REASON FOR VISIT", R::Complaint, 0, SectionStyle::Prose, "-", 10, false},
      {"INTERVAL HISTORY", R::Subjective, 0.167, SectionStyle::Prose, "-", 32, false},
      {"VITALS", R::Vitals, 0.333, SectionStyle::Prose, "-", 10, true},
      {"OBJECTIVE FINDINGS", R::Objective, 0.5, SectionStyle::Bullets, "-", 26, true},
      {"TREATMENT RENDERED", R::Treatment, 0.667, SectionStyle::Bullets, "-", 30, false},
      {"ASSESSMENT", R::Assessment, 0.833, SectionStyle::Prose, "-", 10, false},
      {"PLAN", R::Plan, 1, SectionStyle::Prose, "-", 16, false},
  };
  // ASSERT stops the test on a wrong count, because the loop below indexes seven rows in both
  // arrays.
  ASSERT_EQ(t.sections.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const TemplateSection& s = t.sections[i];
    SCOPED_TRACE(s.heading);
    EXPECT_EQ(s.heading, expected[i].heading);
    // The key is derived from the expected heading the same way, so a heading that reads right but
    // normalises differently still fails.
    EXPECT_EQ(s.key, headingKey(expected[i].heading));
    EXPECT_EQ(s.role, expected[i].role);
    // EXPECT_DOUBLE_EQ allows only a few units of rounding, so the learned order must already be
    // rounded to three places: seven sections step by one sixth, and 1/6 must arrive as 0.167.
    EXPECT_DOUBLE_EQ(s.order, expected[i].order);
    // Every heading is in all three notes, so presence is 3 of 3.
    EXPECT_DOUBLE_EQ(s.presence, 1);
    EXPECT_EQ(s.style, expected[i].style);
    EXPECT_EQ(s.bullet, expected[i].bullet);
    EXPECT_EQ(s.medianWords, expected[i].medianWords);
    EXPECT_EQ(s.measuresFirst, expected[i].measuresFirst);
  }
  // The Word note's list lines are shown with a bullet; the others keep their typed marker.
  EXPECT_EQ(t.sections[3].example,
            "• C-flex: 40 deg\n• C-ext: 45 deg\n• C-rot (L): 60 deg\n• C-rot (R): 55 deg");
  EXPECT_TRUE(t.occasional.empty());
  EXPECT_TRUE(t.warnings.empty());
  // Entries follow upload order, and each note is expected to show all seven sections.
  ASSERT_EQ(t.learnedFrom.size(), 3u);
  EXPECT_EQ(t.learnedFrom[0].name, "hollowbrook-note-1.docx");
  EXPECT_EQ(t.learnedFrom[1].name, "hollowbrook-note-2.pdf");
  EXPECT_EQ(t.learnedFrom[2].name, "hollowbrook-note-3.txt");
  for (const LearnedFromEntry& entry : t.learnedFrom) EXPECT_EQ(entry.sections, 7);
}

TEST(LearnHollowbrook, StockPhrases) {
  const NoteTemplate t = learnTemplate(hollowbrookNotes());
  struct Expected {
    const char* text;
    int slots;
    int count;
    bool always;
  };
  auto phrasesOf = [&](const char* key) {
    std::vector<Expected> out;
    const TemplateSection* section = sectionWithKey(t, key);
    // ASSERT cannot be used in a lambda that returns a vector, so a missing section is reported
    // with EXPECT and an empty result is returned instead.
    EXPECT_NE(section, nullptr) << key;
    if (!section) return out;
    for (const StockPhrase& p : section->stock) {
      // Only c_str() pointers into the template are kept; t lives to the end of the test, so they
      // stay valid while expectPhrases compares them.
      out.push_back({p.text.c_str(), p.slots, p.count, p.always});
    }
    return out;
  };
  auto expectPhrases = [&](const char* key, const std::vector<Expected>& expected) {
    const auto got = phrasesOf(key);
    // Inside this void lambda ASSERT returns only from the lambda, so a size mismatch skips the
    // loop for this key while the test goes on with the next call.
    ASSERT_EQ(got.size(), expected.size()) << key;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_STREQ(got[i].text, expected[i].text) << key;
      EXPECT_EQ(got[i].slots, expected[i].slots) << got[i].text;
      EXPECT_EQ(got[i].count, expected[i].count) << got[i].text;
      EXPECT_EQ(got[i].always, expected[i].always) << got[i].text;
    }
  };
  // Numbers that differ between notes become {n} slots: the first phrase has three and is in all
  // three notes, so it is always; the e-stim phrase is in two of three and is not.
  expectPhrases("treatment rendered",
                {{"CMT, diversified, C{n}, C{n}, T{n}.", 3, 3, true},
                 {"Pt tolerated treatment well with no adverse reaction.", 0, 3, true},
                 // The lumbar variant is too different to join it.
                 {"E-stim (IFC) x {n} min to cervical paraspinals.", 1, 2, false}});
  expectPhrases("assessment", {{"Responding favorably to care.", 0, 3, true}});
  expectPhrases("plan", {{"Continue care {n}x/wk x {n} wks.", 2, 3, true},
                         {"Re-eval in {n} wks.", 1, 3, true}});
  // Sections made of values or free narrative learn no stock phrase.
  for (const char* key : {"reason for visit", "interval history", "vitals", "objective findings"}) {
    EXPECT_TRUE(phrasesOf(key).empty()) << key;
  }
  const TemplateSection* treatment = sectionWithKey(t, "treatment rendered");
  ASSERT_NE(treatment, nullptr);
  // The expected anchors are word stems in phrase order; 'Pt', 'with' and 'no' give none.
  EXPECT_EQ(treatment->stock[1].anchors,
            (std::vector<std::string>{"toler", "treat", "well", "adver", "react"}));
}

TEST(LearnHollowbrook, HeadingStyleHeaderSignoffAndDates) {
  const NoteTemplate t = learnTemplate(hollowbrookNotes());
  // The fields are positional: numbering written as '1.', upper-case headings, and no heading
  // mark.
  EXPECT_EQ(t.headingStyle, (HeadingStyle{HeadingNumbering::ArabicDot, HeadingCase::Upper, true,
                                          false, false, HeadingMark::None}));

  HeaderLine letterhead{
      HeaderLineKind::Static, "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", {}, std::nullopt};
  HeaderLine title{HeaderLineKind::Static, "Daily Treatment Note", {}, std::nullopt};
  // A Fields line has no static text; each field holds its label, slot, separator and a constant
  // only when the value never changes, and the last member is the gap written between fields.
  HeaderLine patient{HeaderLineKind::Fields,
                     "",
                     {{"Patient", HeaderSlot::Patient, ": ", std::nullopt},
                      {"DOB", HeaderSlot::Dob, ": ", std::nullopt}},
                     "    "};
  HeaderLine service{HeaderLineKind::Fields,
                     "",
                     {{"Date of Service", HeaderSlot::Date, ": ", std::nullopt},
                      {"Visit #", HeaderSlot::Visit, ": ", std::nullopt}},
                     "    "};
  HeaderLine provider{HeaderLineKind::Fields,
                      "",
                      {{"Provider", HeaderSlot::Provider, ": ", "Dr. Ada Fenwick, DC"}},
                      "    "};
  EXPECT_EQ(t.header, (std::vector<HeaderLine>{letterhead, title, patient, service, provider}));
  // The signing line repeats as written, and the date line under it becomes the {date}
  // placeholder.
  EXPECT_EQ(t.signoff,
            (std::vector<std::string>{"Electronically signed: Ada Fenwick, DC", "{date}"}));
  EXPECT_EQ(t.dateFormat, "MM/DD/YYYY");
  // Headings render back as the clinician writes them.
  EXPECT_EQ(renderHeading(t.sections[3], 3, t.headingStyle), "4. OBJECTIVE FINDINGS:");
}

TEST(LearnHollowbrook, StyleProfile) {
  const StyleProfile p = learnTemplate(hollowbrookNotes()).phrasing;
  EXPECT_EQ(p.patientTerm, "Pt");
  // The opener is the patient term plus the verb the notes most use to start a history.
  EXPECT_EQ(p.opener, "Pt reports");
  EXPECT_TRUE(p.denies);
  // Compared in order, so the learned list must keep this order, not only these pairs.
  EXPECT_EQ(p.abbreviations, (std::vector<Abbreviation>{
                                 {"home exercise program", "HEP"},
                                 {"home exercises", "HEP"},
                                 {"therapeutic exercise", "ther ex"},
                                 {"electrical stimulation", "e-stim"},
                                 {"electric stim", "e-stim"},
                                 {"chiropractic manipulative treatment", "CMT"},
                                 {"straight leg raise", "SLR"},
                                 {"bilateral", "bilat"},
                                 {"bilaterally", "bilat"},
                                 {"minutes", "min"},
                                 {"re-evaluate", "re-eval"},
                                 {"re-evaluation", "re-eval"},
                                 {"weeks", "wks"},
                                 {"upper trapezius", "upper trap"},
                             }));
  // Each form keeps the notes' spacing and stands {n}, {s} and {r} in for the numbers.
  EXPECT_EQ(p.expressions,
            (ExpressionForms{"{n}x/wk", "x {n} wks", "x {n} min", "{s}x{r}", "{n}x/day"}));
  EXPECT_TRUE(p.sideLetters);
  EXPECT_EQ(p.slashPairs, (std::vector<std::string>{"sprain/strain"}));
  EXPECT_EQ(p.hyphenated, (std::vector<std::string>{"Follow-up", "Re-eval"}));
}

TEST(LearnHollowbrook, ListFormPhrasingOfValues) {
  const PhrasingProfile p = learnTemplate(hollowbrookNotes()).measureStyle;
  // The range-of-motion form is read from list lines such as 'C-rot (L): 60 deg': region letter C,
  // joiner '-', abbreviated motion 'rot', the side as a letter in parentheses after the motion, ':
  // ' before the value and ' deg' after it.
  EXPECT_EQ(p.rom.regionForm, RegionForm::Letter);
  EXPECT_EQ(p.rom.joiner, "-");
  EXPECT_EQ(p.rom.motionForm, MotionForm::Abbr);
  // find returns a pointer that is null when the key is absent, so each lookup is asserted before
  // it is dereferenced.
  ASSERT_NE(p.rom.motionAbbr.find("flexion"), nullptr);
  EXPECT_EQ(*p.rom.motionAbbr.find("flexion"), "flex");
  ASSERT_NE(p.rom.motionAbbr.find("rotation"), nullptr);
  EXPECT_EQ(*p.rom.motionAbbr.find("rotation"), "rot");
  EXPECT_EQ(p.rom.sidePos, SidePosition::AfterMotion);
  EXPECT_EQ(p.rom.sideForm, SideForm::ParenLetter);
  EXPECT_EQ(p.rom.sep, ": ");
  EXPECT_EQ(p.rom.unit, " deg");
  EXPECT_EQ(p.rom.caps, NameCaps::UpperFirst);
  EXPECT_EQ(p.strength.pattern, "{Muscle} ({S}): {grade}/5");
  ASSERT_NE(p.exemplar.find("pain"), nullptr);
  EXPECT_EQ(*p.exemplar.find("pain"), "Pain: {v}/10");
  ASSERT_NE(p.exemplar.find("ndi"), nullptr);
  EXPECT_EQ(*p.exemplar.find("ndi"), "NDI: {v}%");
  // Values are filed under the sections they stood in.
  ASSERT_NE(p.home.find("rom"), nullptr);
  EXPECT_EQ(*p.home.find("rom"), "objective");
  ASSERT_NE(p.home.find("bp"), nullptr);
  EXPECT_EQ(*p.home.find("bp"), "vitals");
  ASSERT_NE(p.home.find("pain"), nullptr);
  EXPECT_EQ(*p.home.find("pain"), "subjective");
}

// The sample files themselves, read by the note readers, teach exactly the same template.
TEST(LearnHollowbrook, FromTheSampleFiles) {
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    // Opened in binary so the docx and PDF bytes reach the readers unchanged.
    std::ifstream in(std::string(QUILLARY_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.push_back({name, bytes.str()});
  }
  const NoteFilesResult read = readNoteFiles(files);
  // gtest streams the message only when the assertion fails, so front() is only called on a
  // non-empty error list.
  ASSERT_TRUE(read.errors.empty()) << read.errors.front();
  ASSERT_EQ(read.notes.size(), 3u);

  // Both templates are learned under one fixed clock, 24 * 20000 hours after the clock's epoch, so
  // their createdAt stamps agree and the JSON dumps can be compared as text.
  setClockForTesting([] { return TimePoint(std::chrono::hours(24 * 20000)); });
  const NoteTemplate fromFiles = learnTemplate(read.notes);
  const NoteTemplate fromLines = learnTemplate(hollowbrookNotes());
  // Resets to the real clock before any EXPECT; no ASSERT sits between set and reset, so the reset
  // always runs.
  setClockForTesting(nullptr);
  EXPECT_EQ(fromFiles.createdAt, "2024-10-04T00:00:00.000Z");
  // Equal dumps mean the file readers yield the same lines as those built by hand from the
  // sample-note paragraphs.
  EXPECT_EQ(noteTemplateToJson(fromFiles).dump(1), noteTemplateToJson(fromLines).dump(1));
}

// ---------------------------------------------------------------------------------------------
// Heading candidates and acceptance.

TEST(HeadingCandidates, WhichLinesMayBeHeadings) {
  // own means the heading stands on its own line, strong that it stands out by capitals, markdown
  // or a Bold or Heading hint, and key is the heading text lower-cased with numbering and
  // punctuation removed.
  struct Case {
    SampleLine line;
    bool candidate;
    const char* key;
    bool own;
    bool strong;
  };
  const Case cases[] = {
      {{"1. REASON FOR VISIT:", std::nullopt}, true, "reason for visit", true, true},
      {{"Assessment:", std::nullopt}, true, "assessment", true, false},
      {{"Daily Treatment Note", std::nullopt}, false, "", false, false},
      {{"Daily Treatment Note", LineHint::Bold}, true, "daily treatment note", true, true},
      {{"Subjective", LineHint::Heading}, true, "subjective", true, true},
      {{"## Plan of care", std::nullopt}, true, "plan of care", true, true},
      {{"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", std::nullopt},
       true,
       "hollowbrook spine & sport chiropractic",
       true,
       true},
      {{"2) Home program", std::nullopt}, true, "home program", true, false},
      {{"2) Pt is better.", std::nullopt}, false, "", false, false},  // a numbered sentence
      {{"- C-flex: 45 deg", std::nullopt}, false, "", false, false},
      {{"C-flex: 40 deg", LineHint::List}, false, "", false, false},
      {{"BP 118/76 mmHg | HR 68 bpm | SpO2 99%", std::nullopt}, false, "", false, false},
      {{"Patient: Ines Calloway    DOB: 06/21/1990", std::nullopt}, false, "", false, false},
      {{"Provider: Dr. Ada Fenwick, DC", std::nullopt}, false, "", false, false},
      {{"THIS LINE IS A VERY LONG SHOUTED SENTENCE WITH MANY WORDS", std::nullopt},
       false,
       "",
       false,
       false},
      {{"", std::nullopt}, false, "", false, false},
      // 'Label: text' with a role, then without one.
      {{"Plan: continue care 2x/wk.", std::nullopt}, true, "plan", false, false},
      {{"PLAN: continue care.", std::nullopt}, true, "plan", false, true},
      {{"Electronically signed: Ada Fenwick, DC", std::nullopt},
       true,
       "electronically signed",
       false,
       false},
      {{"Pain: 5/10", std::nullopt}, false, "", false, false},
  };
  for (const Case& c : cases) {
    ParsedNote note{"n", {c.line}};
    const auto got = headingCandidates(note);
    SCOPED_TRACE(c.line.text);
    if (!c.candidate) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].line, 0u);
    EXPECT_EQ(got[0].key, c.key);
    EXPECT_EQ(got[0].own, c.own);
    EXPECT_EQ(got[0].strong, c.strong);
    // An inline heading ('Label: text') carries the text after the label as its body; a heading on
    // its own line carries none.
    EXPECT_EQ(got[0].inlineBody.has_value(), !c.own);
  }

  // Leading spaces are left out of raw, and the body is what follows 'Plan: '.
  const auto inlinePlan =
      headingCandidates({"n", {{"  Plan: continue care 2x/wk.", std::nullopt}}});
  ASSERT_EQ(inlinePlan.size(), 1u);
  EXPECT_EQ(inlinePlan[0].raw, "Plan: continue care 2x/wk.");
  EXPECT_EQ(inlinePlan[0].inlineBody, "continue care 2x/wk.");
}

// Builds a note with the given heading lines, each followed by one line of text.
ParsedNote noteWith(const std::string& name, const std::vector<SampleLine>& headings) {
  // The filler line is the same in every note, so its words count as shared by all notes.
  ParsedNote note{name, {}};
  for (const SampleLine& heading : headings) {
    note.lines.push_back(heading);
    note.lines.push_back({"Nothing remarkable to add.", std::nullopt});
  }
  return note;
}

TEST(LearnTemplate, HeadingInOneOfThreeSamplesNeedsRoleOwnLineAndEmphasis) {
  const SampleLine subjective{"Subjective:", std::nullopt};
  const SampleLine plan{"Plan:", std::nullopt};
  struct Case {
    SampleLine rare;
    bool accepted;
  };
  const Case cases[] = {
      {{"Goals:", std::nullopt}, false},  // role and own line, but nothing stands out
      {{"Goals:", LineHint::Bold}, true}, {{"GOALS", std::nullopt}, true},
      {{"## Goals", std::nullopt}, true}, {{"Billing:", LineHint::Bold}, false},  // no role
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rare.text);
    // Only note a has the rare heading, so it is in one of three samples, the case where role, own
    // line and emphasis are all needed.
    const NoteTemplate t =
        learnTemplate({noteWith("a", {subjective, c.rare, plan}), noteWith("b", {subjective, plan}),
                       noteWith("c", {subjective, plan})});
    const std::string key = headingKey(c.rare.text);
    EXPECT_EQ(sectionWithKey(t, key) != nullptr, c.accepted);
    // Only a rejected heading that maps to a role is listed as occasional; 'Billing:' has no role,
    // so the occasional list is not checked for it.
    if (!c.accepted && roleOfHeading(key)) {
      ASSERT_EQ(t.occasional.size(), 1u);
      EXPECT_EQ(t.occasional[0].heading, headingDisplayText(c.rare.text));
      EXPECT_EQ(t.occasional[0].role, R::Goals);
    }
  }

  // With one or two samples every heading line of its own is accepted, when it is made of
  // heading words or words the notes share: one note's own words never become a heading.
  const NoteTemplate two =
      learnTemplate({noteWith("a", {subjective, {"Billing:", std::nullopt}, plan}),
                     noteWith("b", {subjective, plan, {"Billing code 97110.", std::nullopt}})});
  // 'Billing' is accepted because note b's text also uses the word, and it keeps its place between
  // the other headings.
  EXPECT_EQ(keysOf(two), (std::vector<std::string>{"subjective", "billing", "plan"}));
  const NoteTemplate ownWords = learnTemplate(
      {noteWith("a", {subjective, {"LEFT KNEE PAIN - FOLLOW UP", std::nullopt}, plan}),
       noteWith("b", {subjective, plan})});
  // Those words occur in note a alone, so the line is not taken as a heading.
  EXPECT_EQ(keysOf(ownWords), (std::vector<std::string>{"subjective", "plan"}));
  EXPECT_EQ(two.warnings,
            (std::vector<std::string>{
                "Learned from 2 notes. Three gives a steadier read of your format."}));
  const TemplateSection* billing = sectionWithKey(two, "billing");
  ASSERT_NE(billing, nullptr);
  EXPECT_EQ(billing->role, R::Other);  // no role in the heading, no cue in the text
  // Present in one of the two notes.
  EXPECT_DOUBLE_EQ(billing->presence, 0.5);
}

TEST(LearnTemplate, LetterheadBecomesAStaticHeaderLine) {
  std::vector<ParsedNote> notes;
  for (const char* name : {"a", "b", "c"}) {
    // Every note is the same, so the letterhead and the patient line repeat word for word in all
    // three.
    notes.push_back(
        textNote(name, {"NORTHSIDE PHYSIO", "Patient: X    DOB: 01/02/1990", "",
                        "SUBJECTIVE:", "Pt reports less pain.", "PLAN:", "Continue care."}));
  }
  const NoteTemplate t = learnTemplate(notes);
  // The capitalised letterhead above the first section is learned as a header line, not as a
  // section.
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"subjective", "plan"}));
  ASSERT_EQ(t.header.size(), 2u);
  EXPECT_EQ(t.header[0],
            (HeaderLine{HeaderLineKind::Static, "NORTHSIDE PHYSIO", {}, std::nullopt}));
  EXPECT_EQ(t.header[1].kind, HeaderLineKind::Fields);
  // The same patient in every note makes constants of both fields.
  EXPECT_EQ(t.header[1].fields[0].constant, "X");
}

TEST(LearnTemplate, InlineHeadingsMakeInlineSections) {
  std::vector<ParsedNote> notes;
  const char* plans[] = {"continue care 2x/wk.", "continue care 3x/wk.", "continue care 2x/wk."};
  for (int i = 0; i < 3; ++i) {
    notes.push_back(
        textNote("n" + std::to_string(i),
                 {"Subjective: Pt reports less neck pain.", "Assessment: improving steadily.",
                  std::string("Plan: ") + plans[i], "Re-eval in 4 wks."}));
  }
  const NoteTemplate t = learnTemplate(notes);
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"subjective", "assessment", "plan"}));
  EXPECT_TRUE(t.headingStyle.inlineText);
  EXPECT_TRUE(t.headingStyle.colon);
  EXPECT_EQ(t.headingStyle.caseStyle, HeadingCase::Title);
  const TemplateSection* plan = sectionWithKey(t, "plan");
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->heading, "Plan");
  // The inline body and the line after it together make the example.
  EXPECT_EQ(plan->example, "continue care 2x/wk.\nRe-eval in 4 wks.");
  // The three words of 'continue care 2x/wk.' and the four of 'Re-eval in 4 wks.' give 7.
  EXPECT_EQ(plan->medianWords, 7);
  ASSERT_GE(plan->stock.size(), 1u);
  // The plans differ only in the visit count, which becomes the {n} slot.
  EXPECT_EQ(plan->stock[0].text, "continue care {n}x/wk.");
}

TEST(LearnTemplate, NotesWithoutHeadingsGetTheDefaultSections) {
  const NoteTemplate t =
      learnTemplate({textNote("plain.txt", {"Pt reports less pain today.", "Continue care."})});
  // With no repeated heading the default sections are used, and the warnings explain the fallback
  // and the low sample count.
  EXPECT_EQ(t.sections, defaultSections());
  EXPECT_EQ(t.warnings,
            (std::vector<std::string>{
                "No repeated headings were found. Quillary will use a plain SOAP layout until "
                "you add notes with headings.",
                "Learned from 1 note. Three gives a steadier read of your format."}));
  EXPECT_EQ(t.learnedFrom, (std::vector<LearnedFromEntry>{{"plain.txt", 7, 0}}));
  EXPECT_TRUE(t.header.empty());
  EXPECT_EQ(t.headingStyle.numbering, HeadingNumbering::None);

  // No notes at all still gives a template to write with.
  const NoteTemplate none = learnTemplate({});
  EXPECT_EQ(none.sections, defaultSections());
  EXPECT_EQ(none.warnings.size(), 2u);
}

TEST(LearnTemplate, SectionInTwoOfThreeSamplesAndEmptyNotes) {
  const NoteTemplate t = learnTemplate(
      {textNote("a", {"SUBJECTIVE:", "Pt better.", "VITALS:", "BP 120/80", "PLAN:", "Continue."}),
       textNote("b", {"SUBJECTIVE:", "Pt better.", "PLAN:", "Continue."}),
       textNote("c", {"SUBJECTIVE:", "Pt better.", "VITALS:", "BP 118/76", "PLAN:", "Continue."})});
  EXPECT_EQ(keysOf(t), (std::vector<std::string>{"subjective", "vitals", "plan"}));
  const TemplateSection* vitals = sectionWithKey(t, "vitals");
  ASSERT_NE(vitals, nullptr);
  // Vitals is in notes a and c, two of three.
  EXPECT_NEAR(vitals->presence, 2.0 / 3.0, 1e-12);
  // Three sections with vitals in the middle: index 1 over the last index 2 gives 0.5.
  EXPECT_DOUBLE_EQ(vitals->order, 0.5);
  // The vitals text starts with a value rather than words.
  EXPECT_TRUE(vitals->measuresFirst);

  // An empty note still counts: the vitals heading is now in two of four notes.
  const NoteTemplate withEmpty = learnTemplate(
      {textNote("a", {"SUBJECTIVE:", "Pt better.", "PLAN:", "Continue."}),
       textNote("b", {"SUBJECTIVE:", "Pt better.", "PLAN:", "Continue."}), textNote("e", {}),
       textNote("c", {"SUBJECTIVE:", "Pt better.", "PLAN:", "Continue."})});
  // The empty note counts in the total: plan is in three of four notes, which is 0.75.
  EXPECT_DOUBLE_EQ(sectionWithKey(withEmpty, "plan")->presence, 0.75);
  // The empty note keeps its upload place, third, in learnedFrom, with both counts zero.
  EXPECT_EQ(withEmpty.learnedFrom[2], (LearnedFromEntry{"e", 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Sign-off.

TEST(LearnTemplate, SignoffWalk) {
  struct Case {
    std::vector<std::string> tail;  // lines after the plan text
    std::vector<std::string> signoff;
    const char* planExample;
  };
  const Case cases[] = {
      {{"", "Electronically signed: Ada Fenwick, DC", "08/10/2026"},
       {"Electronically signed: Ada Fenwick, DC", "{date}"},
       "Continue care."},
      {{"Ada Fenwick, DC", "08/10/2026"}, {"Ada Fenwick, DC", "{date}"}, "Continue care."},
      // A signer's line with title and credentials signs the note on its own.
      {{"Ada Fenwick, DC"}, {"Ada Fenwick, DC"}, "Continue care."},
      {{"Dr. Ada Fenwick, DC", "08/10/2026"}, {"Dr. Ada Fenwick, DC", "{date}"}, "Continue care."},
      {{"Marcus Feld, PT, DPT", "License PT-2231"},
       {"Marcus Feld, PT, DPT", "License PT-2231"},
       "Continue care."},
      {{"Yours sincerely,", "", "Elspeth Marwood, MCSP", "Chartered Physiotherapist"},
       {"Yours sincerely,", "Elspeth Marwood, MCSP", "Chartered Physiotherapist"},
       "Continue care."},
      {{"Therapist: Jonas Eberle, PT", "Date signed: 05.03.2026"},
       {"Therapist: Jonas Eberle, PT", "Date signed: {date}"},
       "Continue care."},
      {{"Kind regards,", "Ada Fenwick DC", "NPI: 1234567890"},
       {"Kind regards,", "Ada Fenwick DC", "NPI: 1234567890"},
       "Continue care."},
      // A name without credentials is text of the plan.
      {{"Ada Fenwick"}, {}, "Continue care.\nAda Fenwick"},
      {{"______________", "Sept. 3, 2026"}, {"______________", "{date}"}, "Continue care."},
      {{"Signature on file", "date signed: 2026-08-10"},
       {"Signature on file", "date signed: {date}"},
       "Continue care."},
      {{"/s/ A. Fenwick"}, {"/s/ A. Fenwick"}, "Continue care."},
  };
  // Each case builds two identical notes, so their sign-off blocks always match and only the walk
  // over the tail lines decides what is sign-off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail.back());
    std::vector<ParsedNote> notes;
    for (const char* name : {"a", "b"}) {
      std::vector<std::string> lines{"SUBJECTIVE:", "Pt better.", "PLAN:", "Continue care."};
      lines.insert(lines.end(), c.tail.begin(), c.tail.end());
      notes.push_back(textNote(name, lines));
    }
    const NoteTemplate t = learnTemplate(notes);
    // Blank lines in the tail are not kept, and a date, whether a whole line or inside a line,
    // becomes {date}.
    EXPECT_EQ(t.signoff, c.signoff);
    const TemplateSection* plan = sectionWithKey(t, "plan");
    ASSERT_NE(plan, nullptr);
    // Lines not taken as sign-off stay in the plan's example, joined by a newline.
    EXPECT_EQ(plan->example, c.planExample);
  }
}

TEST(LearnSignoff, MostFrequentBlockWithDatesReplaced) {
  // The two blocks signed by B match once their dates become {date}, so that block wins two to
  // one; the empty block counts for nothing.
  EXPECT_EQ(learnSignoff({{"Signed: A, DC", "01/02/2026"},
                          {"Signed: B, DC", "01/03/2026"},
                          {},
                          {"Signed: B, DC", "March 3, 2026"}}),
            (std::vector<std::string>{"Signed: B, DC", "{date}"}));
  // No two notes signed alike: only the lines they share are the clinic's sign-off.
  EXPECT_TRUE(learnSignoff({{"Signed: A"}, {"Signed: B"}}).empty());
  // The signers differ but the clinic line repeats in every block, so only that line is kept.
  EXPECT_EQ(learnSignoff({{"Signed by A, PT on 03/03/2026 at 16:42", "Northgate PT"},
                          {"Signed by B, PT on 03/12/2026 at 11:05", "Northgate PT"},
                          {"Signed by C, DPT on 03/19/2026 at 09:30", "Northgate PT"}}),
            (std::vector<std::string>{"Northgate PT"}));
  // A time of signing is no part of the learned line.
  EXPECT_EQ(learnSignoff({{"Signed by A, PT on 03-Feb-2026 at 16:42"},
                          {"Signed by A, PT on 17-Feb-2026 at 9:05 AM"}}),
            (std::vector<std::string>{"Signed by A, PT on {date}"}));
  // One note alone is its own sign-off.
  EXPECT_EQ(learnSignoff({{"Signed: A"}}), (std::vector<std::string>{"Signed: A"}));
  // Notes with empty blocks, or no notes at all, give no sign-off.
  EXPECT_TRUE(learnSignoff({{}, {}}).empty());
  EXPECT_TRUE(learnSignoff({}).empty());
  // Blocks compare whole: a line split differently is another block.
  EXPECT_EQ(learnSignoff({{"a", "b"}, {"ab"}, {"ab"}}), (std::vector<std::string>{"ab"}));
}

// ---------------------------------------------------------------------------------------------
// Stock phrases.

TEST(LearnStockPhrases, GroupingCountsAndSlots) {
  // The second argument is the sample count that always is measured against; each inner vector is
  // one section body, one string per line.
  const auto phrases = learnStockPhrases(
      {
          {"- Continue care 2x/wk x 4 wks.", "Pt tolerated treatment well today."},
          {"Continue care 2x/wk x 6 wks. Ice at home.", "Pt tolerated treatment well today."},
          {"Pt tolerated treatment well today.", "Ok then.", "Ice at home."},
      },
      3);
  // The second body's two sentences are counted apart and the list marker '- ' is dropped, so 'Ice
  // at home.' is met in two bodies.
  ASSERT_EQ(phrases.size(), 3u);
  EXPECT_EQ(phrases[0].text, "Pt tolerated treatment well today.");
  EXPECT_EQ(phrases[0].count, 3);
  // Found in all three bodies, equal to the sample count of 3.
  EXPECT_TRUE(phrases[0].always);
  // 'today' is one of the common stems and never an anchor.
  EXPECT_EQ(phrases[0].anchors, (std::vector<std::string>{"toler", "treat", "well"}));
  EXPECT_EQ(phrases[1].text, "Continue care {n}x/wk x {n} wks.");
  // Both numbers become slots, even the 2 that is the same in both notes.
  EXPECT_EQ(phrases[1].slots, 2);
  EXPECT_EQ(phrases[1].count, 2);
  EXPECT_FALSE(phrases[1].always);
  // Both later phrases were met twice; the test expects them in the order they first appear.
  EXPECT_EQ(phrases[2].text, "Ice at home.");
  EXPECT_EQ(phrases[2].count, 2);
}

TEST(LearnStockPhrases, WhatDoesNotBecomeAPhrase) {
  // Repeated within one body only; too short; dense with values.
  EXPECT_TRUE(learnStockPhrases({{"Ice at home.", "Ice at home."}, {"Heat at work."}}, 2).empty());
  EXPECT_TRUE(learnStockPhrases({{"Doing well."}, {"Doing well."}}, 2).empty());
  EXPECT_TRUE(learnStockPhrases({{"BP 120/80 mmHg"}, {"BP 118/76 mmHg"}}, 2).empty());
  // No bodies give no phrases.
  EXPECT_TRUE(learnStockPhrases({}, 3).empty());
  // Nearly the same stems group even when the shape differs.
  const auto similar = learnStockPhrases({{"Reviewed chin tucks, scapular retraction and rows."},
                                          {"Reviewed chin tucks and scapular retraction, rows."}},
                                         2);
  ASSERT_EQ(similar.size(), 1u);
  EXPECT_TRUE(similar[0].always);
  // A single sample is never 'always'.
  const auto single = learnStockPhrases({{"Ice at home."}, {"Ice at home."}}, 1);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_FALSE(single[0].always);
}

// ---------------------------------------------------------------------------------------------
// Header.

TEST(ParseHeaderFields, LabelsAndValues) {
  using F = std::vector<HeaderFieldValue>;
  struct Case {
    const char* line;
    F fields;
  };
  // Fields split on runs of spaces, a tab or ' | '; a line without 'Label:' gives no fields, and a
  // label with nothing after it gives an empty value.
  const Case cases[] = {
      {"Patient: Mara Quintrell    DOB: 03/14/1979",
       F{{"Patient", "Mara Quintrell"}, {"DOB", "03/14/1979"}}},
      {"Date of Service: 08/03/2026 | Visit #: 6",
       F{{"Date of Service", "08/03/2026"}, {"Visit #", "6"}}},
      {"Provider: Dr. Ada Fenwick, DC", F{{"Provider", "Dr. Ada Fenwick, DC"}}},
      // A known label after a single space still starts a new field.
      {"Patient: Ines Calloway DOB: 06/21/1990",
       F{{"Patient", "Ines Calloway"}, {"DOB", "06/21/1990"}}},
      {"Name: A B\tMRN: 123", F{{"Name", "A B"}, {"MRN", "123"}}},
      {"Insurance:", F{{"Insurance", ""}}},
      {"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", F{}},
      {"", F{}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHeaderFields(c.line), c.fields) << c.line;
}

TEST(HeaderSlotOf, WholeLabelDecides) {
  // Case and surrounding spaces are ignored, but the whole label must match: 'Patient ID' falls to
  // Other though it begins with 'Patient'.
  const std::pair<const char*, HeaderSlot> cases[] = {
      {"Patient", HeaderSlot::Patient},
      {"  PT NAME ", HeaderSlot::Patient},
      {"Client", HeaderSlot::Patient},
      {"D.O.B.", HeaderSlot::Dob},
      {"Birthdate", HeaderSlot::Dob},
      {"Date of Service", HeaderSlot::Date},
      {"DOS", HeaderSlot::Date},
      {"Date", HeaderSlot::Date},
      {"Visit #", HeaderSlot::Visit},
      {"Session #", HeaderSlot::Visit},
      {"Provider", HeaderSlot::Provider},
      {"Rendering provider", HeaderSlot::Provider},
      {"Patient ID", HeaderSlot::Other},
      {"Insurance", HeaderSlot::Other},
      {"", HeaderSlot::Other},
  };
  for (const auto& [label, slot] : cases) EXPECT_EQ(headerSlotOf(label), slot) << label;
}

TEST(LearnHeader, ModelSampleConstantsAndGaps) {
  const std::vector<std::vector<std::string>> headers{
      {"CLINIC", "Patient: A | DOB: 01/01/1990", "Provider: Dr. K, DC"},
      {"CLINIC", "Extra line", "Patient: B | DOB: 02/02/1990", "Provider: Dr. K, DC"},
      {"Clinic ", "Patient: C\tDOB: 03/03/1990", "Provider: Dr. K, DC", "Room: 4"},
  };
  const auto header = learnHeader(headers);
  // The second sample has the most lines (the first of those on a tie) and is the model; its
  // "Extra line" is in no other sample and is dropped; "Room" is not in the model.
  ASSERT_EQ(header.size(), 3u);
  // The clinic line keeps the model's spelling, though the third sample writes it in mixed case
  // with a trailing space.
  EXPECT_EQ(header[0], (HeaderLine{HeaderLineKind::Static, "CLINIC", {}, std::nullopt}));
  // The gap comes from the model's Patient line.
  EXPECT_EQ(header[1].gap, " | ");
  EXPECT_EQ(header[1].fields,
            (std::vector<HeaderField>{{"Patient", HeaderSlot::Patient, ": ", std::nullopt},
                                      {"DOB", HeaderSlot::Dob, ": ", std::nullopt}}));
  // The Provider line has one field; the test expects four spaces as its gap.
  EXPECT_EQ(header[2].gap, "    ");
  // The provider value is the same in all three samples and becomes a constant.
  EXPECT_EQ(header[2].fields,
            (std::vector<HeaderField>{{"Provider", HeaderSlot::Provider, ": ", "Dr. K, DC"}}));

  // One note: every line kept, no constants.
  const auto single = learnHeader({{"CLINIC", "Provider: Dr. K, DC", "Patient: A\tDOB: x"}});
  ASSERT_EQ(single.size(), 3u);
  EXPECT_EQ(single[0].text, "CLINIC");
  EXPECT_EQ(single[1].fields[0].constant, std::nullopt);
  // The tab between the two fields is kept as that line's gap.
  EXPECT_EQ(single[2].gap, "\t");

  // A label missing from one sample is no constant.
  const auto partial = learnHeader({{"Provider: K"}, {"Provider: K"}, {"Therapist: K"}});
  ASSERT_EQ(partial.size(), 1u);
  // The value K is the same throughout, but the third sample writes another label, so the field
  // gets no constant.
  EXPECT_EQ(partial[0].fields[0].constant, std::nullopt);

  EXPECT_TRUE(learnHeader({}).empty());
  // Samples with no header lines give an empty header.
  EXPECT_TRUE(learnHeader({{}, {}}).empty());
}

// ---------------------------------------------------------------------------------------------
// Dates.

TEST(DetectDateFormat, ClassesAndMajority) {
  // With no date at all, or on empty text, MM/DD/YYYY is returned; '4/10' and '2x/wk' are not
  // taken as dates, and 'Sept.' counts as a full month name while 'May' counts as the short form.
  const std::pair<const char*, const char*> cases[] = {
      {"Seen 08/03/2026.", "MM/DD/YYYY"},
      {"Seen 8/3/2026 and 8/10/2026.", "M/D/YYYY"},
      {"Seen 8/3/26.", "M/D/YY"},
      {"Seen 2026-08-03.", "YYYY-MM-DD"},
      {"Seen March 3, 2026.", "Month D, YYYY"},
      {"Seen Sept. 3, 2026.", "Month D, YYYY"},
      {"Seen Mar 3, 2026.", "Mon D, YYYY"},
      {"Seen May 3, 2026.", "Mon D, YYYY"},
      {"Seen Aug. 3, 2026.", "Mon D, YYYY"},
      {"Seen 8/3/202.", "Month D, YYYY"},  // a three-digit year falls into the last class
      {"No dates here, 4/10 pain and 2x/wk.", "MM/DD/YYYY"},
      {"", "MM/DD/YYYY"},
      // Majority, ties to the class met first; dates of birth count too.
      {"DOB: 3/4/1980. Seen 08/03/2026 and 08/10/2026.", "MM/DD/YYYY"},
      {"DOB: 3/4/1980. Seen 08/03/2026.", "M/D/YYYY"},
  };
  for (const auto& [text, format] : cases) EXPECT_EQ(detectDateFormat(text), format) << text;
}

TEST(LearnTemplate, DateFormatOfTheSamples) {
  auto notesWithDates = [](const char* first, const char* second) {
    // Each note puts its date on a 'Date:' line before its first heading.
    return std::vector<ParsedNote>{
        textNote("a", {"Date: " + std::string(first), "SUBJECTIVE:", "Pt better."}),
        textNote("b", {"Date: " + std::string(second), "SUBJECTIVE:", "Pt better."})};
  };
  // Both notes write one-digit months and days without padding, so M/D/YYYY wins.
  EXPECT_EQ(learnTemplate(notesWithDates("8/3/2026", "8/10/2026")).dateFormat, "M/D/YYYY");
  // Zero-padded months and days give MM/DD/YYYY.
  EXPECT_EQ(learnTemplate(notesWithDates("08/03/2026", "08/10/2026")).dateFormat, "MM/DD/YYYY");
}

}  // namespace
}  // namespace quillary
