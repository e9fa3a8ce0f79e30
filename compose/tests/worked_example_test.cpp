// The demo dictation composed with the template learned from the three built-in sample notes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compose/composer.h"
#include "compose/note_text.h"
#include "compose/tests/demo_fixture.h"
#include "format/learn_template.h"
#include "format/read_note.h"

namespace quillary {
namespace {

using test_support::kDemoDictation;
using test_support::learnedFromSamples;

TEST(WorkedExample, DemoDictationInTheLearnedFormat) {
  // The template comes from the shared fixture's three sample notes, so every expectation below
  // depends on what those notes teach: headings, date format, phrasing and recurring sentences.
  const NoteTemplate learned = learnedFromSamples();
  // Dates enter in ISO form and the header below shows them rewritten into the template's
  // month/day/year layout; the carried list is empty here.
  const CompositionContext context{.patientName = "Jonah Whitlock",
                                   .dob = "1975-05-09",
                                   .dateOfService = "2026-09-21",
                                   .visitNumber = 1,
                                   .carried = {}};
  const ComposedNote note = composeNote(kDemoDictation, learned, context);

  // The header is the learned header with patient, dates and visit number filled in; the exact
  // spacing between fields is part of the expectation.
  EXPECT_EQ(note.header,
            (std::vector<std::string>{
                "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", "Daily Treatment Note",
                "Patient: Jonah Whitlock    DOB: 05/09/1975",
                "Date of Service: 09/21/2026    Visit #: 1", "Provider: Dr. Ada Fenwick, DC"}));
  // One row per section: heading and body are compared as exact text, fromFormat and
  // standardWording as whole ordered lists.
  struct Expected {
    const char* heading;
    const char* body;
    std::vector<std::string> fromFormat;
    std::vector<std::string> standardWording;
  };
  // Seven sections in template order. Lists in a body are dash-prefixed lines joined by newlines;
  // treatment expects three of its four items in standardWording, not the ther ex item, and the
  // plan expects two of its three sentences.
  const std::vector<Expected> expected = {
      {"1. REASON FOR VISIT:", "Follow-up for neck pain.", {}, {}},
      {"2. INTERVAL HISTORY:",
       "Pt reports the neck is about the same as last week, stiffness is worse in the morning "
       "and when driving, Pain: 6/10 today, worst 8/10. Pt is sleeping better with the new "
       "pillow. Pt denies numbness or tingling in the arms.",
       {},
       {}},
      {"3. VITALS:", "BP 132/84 mmHg | HR 76 bpm.", {}, {}},
      {"4. OBJECTIVE FINDINGS:",
       "- C-flex: 35 deg\n- C-ext: 40 deg\n- C-rot (L): 55 deg\n- C-rot (R): 65 deg\n"
       "- Grip (R): 4+/5\n- Grip (L): 5/5\n- NDI: 32%\n"
       "- Tenderness and hypertonicity in the R upper trap and levator.\n"
       "- Spurling's negative bilat.",
       {},
       {}},
      {"5. TREATMENT RENDERED:",
       "- CMT, diversified, C5, C6, T4.\n- E-stim (IFC) x 12 min to cervical paraspinals.\n"
       "- Ther ex x 10 min, chin tucks and scapular retraction.\n"
       "- Pt tolerated treatment well with no adverse reaction.",
       {},
       {"CMT, diversified, C5, C6, T4.", "E-stim (IFC) x 12 min to cervical paraspinals.",
        "Pt tolerated treatment well with no adverse reaction."}},
      {"6. ASSESSMENT:",
       "Cervical sprain/strain with R upper trap myofascial involvement, improving slowly. "
       "Responding favorably to care.",
       {"Responding favorably to care."},
       {}},
      {"7. PLAN:",
       "Continue care 2x/wk x 4 wks. HEP chin tucks 2x10 2x/day. Re-eval in 4 wks.",
       {},
       {"Continue care 2x/wk x 4 wks.", "Re-eval in 4 wks."}},
  };
  // ASSERT rather than EXPECT: the loop indexes note.sections by the expected count, so a size
  // mismatch must stop the test first.
  ASSERT_EQ(note.sections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const VisitSection& s = note.sections[i];
    EXPECT_EQ(s.heading, expected[i].heading);
    // Streaming the heading names the failing section in the gtest message.
    EXPECT_EQ(s.body, expected[i].body) << expected[i].heading;
    EXPECT_EQ(s.fromFormat, expected[i].fromFormat) << expected[i].heading;
    EXPECT_EQ(s.standardWording, expected[i].standardWording) << expected[i].heading;
  }
  EXPECT_EQ(note.signoff,
            (std::vector<std::string>{"Electronically signed: Ada Fenwick, DC", "09/21/2026"}));
  // CompositionStats is compared as a whole, so it needs an equality operator; its four values are
  // fixed by this fixture.
  EXPECT_EQ(note.stats, (CompositionStats{14, 14, 5, 11}));
  EXPECT_EQ(note.measures.size(), 11u);

  // Same inputs, same bytes.
  const ComposedNote again = composeNote(kDemoDictation, learned, context);
  // Composition must be deterministic: a second run over the same inputs must serialise to
  // identical JSON text.
  EXPECT_EQ(composedNoteToJson(again).dump(), composedNoteToJson(note).dump());
}

}  // namespace
}  // namespace quillary
