// How values are written back after learning from a clinic's notes: what the clinic's way of
// writing a value leaves out (a side, the normal it writes a value over) is kept or filled in
// the way the clinic writes it elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/learn_template.h"
#include "format/read_note.h"
#include "format/template.h"
#include "language/extract.h"
#include "language/phrasing.h"

namespace quillary {
namespace {

// Three notes of one small layout, each with the given history and exam lines.
NoteTemplate learnedFrom(const std::string& history, const std::string& exam) {
  // The three notes differ only in their date, so whatever style learnTemplate draws from them
  // differs between test cases only through the history and exam strings.
  std::vector<ParsedNote> notes;
  for (const char* day : {"13", "20", "27"}) {
    const std::string text = std::string("Date: 03/") + day + "/2026\n\nSUBJECTIVE:\n" + history +
                             "\n\nOBJECTIVE:\n" + exam + "\n\nPLAN:\nContinue care.";
    // Each note is named after its day, as in "note-13.txt", and parsed from plain text by
    // readTextNote, so no file is read.
    notes.push_back({std::string("note-") + day + ".txt", readTextNote(text)});
  }
  return learnTemplate(notes);
}

// Each case learns a template from its own history and exam, extracts the single value from the
// spoken sentence, and checks how phraseMeasurement writes it with that template's measureStyle.
TEST(ValueStyle, WritesWhatTheClinicsFormLeavesOut) {
  struct Case {
    const char* what;
    const char* history;
    const char* exam;
    const char* said;
    const char* written;
  };
  // In the first case the exam writes sides only on a range of motion ("L 40 deg"), and the
  // strength line has none. So "left quad strength 4+/5" comes back with the letter after the
  // label: "Quadriceps strength L 4+/5".
  const Case cases[] = {
      {"a strength learned without a side takes the side as the clinic's values write it",
       "Pt reports neck pain.", "Cervical rotation L 40 deg, R 60 deg.\nQuad strength 4/5.",
       "left quad strength 4+/5", "Quadriceps strength L 4+/5"},
      {"a range of motion learned without a side takes the strength's side form",
       "Pt reports knee pain.", "Knee flexion 120 deg.\nGrip (L): 4+/5.",
       "right knee flexion 110 degrees", "Knee flexion (R) 110 deg"},
      {"no value shows a side: letters, as the clinic's prose writes sides",
       "Pt reports R knee pain on stairs. R leg gives way.", "Quad strength 4/5.",
       "left quad strength 4+/5", "L quadriceps strength 4+/5"},
      {"no value shows a side: words, as the clinic's prose writes sides",
       "Pt reports knee pain on stairs.", "Quad strength 4/5.", "left quad strength 4+/5",
       "Left quadriceps strength 4+/5"},
      {"a side letter stands before a region letter, never between it and the motion",
       "Pt reports R upper trap tightness.", "C-flex: 40 deg\nC-ext: 45 deg",
       "left cervical rotation 60 degrees", "L C-rot: 60 deg"},
      {"a form that writes the side keeps its own", "Pt reports R wrist pain.", "Grip (L): 4+/5.",
       "grip strength right 4/5", "Grip (R): 4/5"},
      {"a value over its normal, learned per motion", "Pt reports back pain.",
       "Lumbar flexion 60/90 deg.\nLumbar extension 20/30 deg.", "lumbar flexion 70 degrees",
       "Lumbar flexion 70/90 deg"},
      {"a motion the clinic never wrote over a normal is written alone", "Pt reports back pain.",
       "Lumbar flexion 60/90 deg.\nLumbar extension 20/30 deg.", "lumbar rotation 30 degrees",
       "Lumbar rotation 30 deg"},
      {"a normal in compact notation, after the separator", "Pt reports neck pain.",
       "C-flex: 40/50 deg\nC-rot (L): 60/80 deg", "left cervical rotation 70 degrees",
       "C-rot (L): 70/80 deg"},
      {"a normal said with the value is kept", "Pt reports knee pain.", "Knee flexion 120 deg.",
       "knee flexion 100/135", "Knee flexion 100/135 deg"},
  };
  for (const Case& c : cases) {
    // One loop runs all ten cases, so the description labels whichever one fails.
    SCOPED_TRACE(c.what);
    const NoteTemplate t = learnedFrom(c.history, c.exam);
    const std::vector<Measurement> said = extractMeasurements(c.said);
    // This guards said[0]. ASSERT returns from the whole test function, so a sentence that yields
    // zero or two values also stops every later case.
    ASSERT_EQ(said.size(), 1u) << c.said;
    EXPECT_EQ(phraseMeasurement(said[0], t.measureStyle), c.written);
  }
}

// Normals are keyed by region and motion and kept as text: "Lumbar flexion 60/90 deg" stores "90"
// under "lumbar.flexion".
TEST(ValueStyle, LearnedNormalsAreStoredWithTheTemplate) {
  const NoteTemplate t = learnedFrom("Pt reports back pain.",
                                     "Lumbar flexion 60/90 deg.\nLumbar extension 20/30 deg.");
  EXPECT_EQ(t.measureStyle.rom.normals,
            (OrderedMap<std::string>{{"lumbar.flexion", "90"}, {"lumbar.extension", "30"}}));
  // The whole template, normals included, must come back equal after a JSON round trip.
  EXPECT_EQ(noteTemplateFromJson(noteTemplateToJson(t)), t);
  // A clinic that writes no normals stores none, so its stored form is as before.
  const Json plain =
      noteTemplateToJson(learnedFrom("Pt reports back pain.", "Lumbar flexion 60 deg."));
  // When no value was written over a normal, the "normals" key is left out of the JSON entirely
  // rather than written empty.
  EXPECT_FALSE(plain["measureStyle"]["rom"].contains("normals"));
}

}  // namespace
}  // namespace quillary
