// Composing the demo dictation, and dictations 10 and 100 times longer, with the template
// learned from the three sample notes; rendering a two-page note as a PDF.
// Goals: under 1 ms for the demo dictation on one core, cost growing linearly with length;
// under 10 ms for the two-page PDF.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compose/composer.h"
#include "compose/note_pdf.h"
#include "format/learn_template.h"
#include "format/read_note.h"

namespace {

const char* kDemoDictation =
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

const quillary::NoteTemplate& learnedTemplate() {
  static const quillary::NoteTemplate learned = [] {
    std::vector<quillary::NoteFile> files;
    for (const char* name :
         {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
      std::ifstream in(std::string(QUILLARY_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files.push_back({name, bytes.str()});
    }
    return quillary::learnTemplate(quillary::readNoteFiles(files).notes);
  }();
  return learned;
}

const quillary::CompositionContext kJonah{.patientName = "Jonah Whitlock",
                                          .dob = "1975-05-09",
                                          .dateOfService = "2026-09-21",
                                          .visitNumber = 1,
                                          .carried = {}};

void BM_ComposeNote(benchmark::State& state) {
  std::string dictation;
  for (int i = 0; i < state.range(0); ++i) dictation += std::string(kDemoDictation) + "\n";
  const quillary::NoteTemplate& t = learnedTemplate();
  for (auto _ : state) {
    quillary::ComposedNote note = quillary::composeNote(dictation, t, kJonah);
    benchmark::DoNotOptimize(note);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dictation.size()));
}
BENCHMARK(BM_ComposeNote)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_RenderTwoPageNotePdf(benchmark::State& state) {
  quillary::NotePdfInput input;
  input.header = {"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC", "Daily Treatment Note",
                  "Patient: Jonah Whitlock    DOB: 05/09/1975"};
  const std::string sentence =
      "Pt reports the neck is about the same as last week, stiffness is worse in the morning and "
      "when driving, Pain: 6/10 today, worst 8/10. ";
  for (int s = 0; s < 12; ++s) {
    std::string body;
    for (int line = 0; line < 3; ++line) body += "- " + sentence + sentence + "\n";
    input.sections.push_back(
        {std::to_string(s + 1) + ". SECTION " + std::to_string(s + 1) + ":", body});
  }
  input.signoff = {"Electronically signed: Ada Fenwick, DC", "09/21/2026"};
  input.footLeft = "Jonah Whitlock · 09/21/2026";
  input.finalizedLine = "Draft — not finalized";
  std::string pdf;
  for (auto _ : state) {
    pdf = quillary::renderNotePdf(input);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_RenderTwoPageNotePdf)->Unit(benchmark::kMillisecond);

}  // namespace
