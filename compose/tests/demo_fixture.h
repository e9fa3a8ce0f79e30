#pragma once
// The demo dictation and the template learned from the three built-in sample notes: the
// end-to-end fixture shared by the composer's and the commands' tests and the benchmarks.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/learn_template.h"
#include "format/read_note.h"

namespace quillary::test_support {

inline constexpr const char* kDemoDictation =
    "Okay, this is Jonah Whitlock, follow up for neck pain. Um, he says the neck is about the "
    "same as last week, stiffness is worse in the morning and when he's driving, pain is six out "
    "of ten today, worst was eight. He's sleeping better with the new pillow. No numbness or "
    "tingling in the arms. Blood pressure one thirty two over eighty four, heart rate seventy "
    "six. On exam, cervical flexion is thirty five degrees, extension forty, left rotation fifty "
    "five, right rotation sixty five. Tenderness and hypertonicity in the right upper trapezius "
    "and levator. Spurling's negative bilaterally. Grip strength right four plus over five, left "
    "five over five. NDI today is thirty two percent. Treatment today, diversified adjustment to "
    "C5, C6 and T4, e-stim to the cervical paraspinals for twelve minutes, and ther ex for ten "
    "minutes, chin tucks and scapular retraction. He tolerated it fine. Assessment, cervical "
    "sprain strain with right upper trap myofascial involvement, improving slowly. Plan, "
    "continue two times a week for four weeks, home exercise program chin tucks two sets of ten "
    "twice a day, re-evaluate in four weeks.";

// The three built-in sample notes as files, read from samples/ in the source tree
// (QUILLARY_SOURCE_DIR).
inline std::vector<NoteFile> sampleNoteFiles() {
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    std::ifstream in(std::string(QUILLARY_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.push_back({name, bytes.str()});
  }
  return files;
}

// The template learned from the three sample notes.
inline NoteTemplate learnedFromSamples() {
  return learnTemplate(readNoteFiles(sampleNoteFiles()).notes);
}

}  // namespace quillary::test_support
