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
#include "compose/tests/demo_fixture.h"
#include "format/learn_template.h"
#include "format/read_note.h"

namespace {

using quillary::test_support::kDemoDictation;

// Built on the first call and kept in a function-local static, so learning the template from the
// sample notes happens once and stays outside every timed loop.
const quillary::NoteTemplate& learnedTemplate() {
  static const quillary::NoteTemplate learned = quillary::test_support::learnedFromSamples();
  return learned;
}

// One fixed composition context shared by every iteration, with an empty carried list, so each run
// composes from the dictation alone.
const quillary::CompositionContext kJonah{.patientName = "Jonah Whitlock",
                                          .dob = "1975-05-09",
                                          .dateOfService = "2026-09-21",
                                          .visitNumber = 1,
                                          .carried = {}};

void BM_ComposeNote(benchmark::State& state) {
  std::string dictation;
  // The dictation is range(0) copies of the demo dictation, each followed by a newline; Arg(10)
  // gives ten copies.
  for (int i = 0; i < state.range(0); ++i) dictation += std::string(kDemoDictation) + "\n";
  const quillary::NoteTemplate& t = learnedTemplate();
  for (auto _ : state) {
    quillary::ComposedNote note = quillary::composeNote(dictation, t, kJonah);
    benchmark::DoNotOptimize(note);
  }
  // Giving the copy count as N lets Complexity() fit the times for 1, 10 and 100 copies, which is
  // how linear growth is checked.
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
  // Twelve numbered sections, each of three bullet lines holding the sentence twice, give the body
  // text that fills the two-page note.
  for (int s = 0; s < 12; ++s) {
    std::string body;
    for (int line = 0; line < 3; ++line) body += "- " + sentence + sentence + "\n";
    input.sections.push_back(
        {std::to_string(s + 1) + ". SECTION " + std::to_string(s + 1) + ":", body});
  }
  input.signoff = {"Electronically signed: Ada Fenwick, DC", "09/21/2026"};
  input.footLeft = "Jonah Whitlock · 09/21/2026";
  input.finalizedLine = "Draft — not finalized";
  // Declared outside the loop so the size of the last rendered PDF can still be reported after it.
  std::string pdf;
  for (auto _ : state) {
    pdf = quillary::renderNotePdf(input);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_RenderTwoPageNotePdf)->Unit(benchmark::kMillisecond);

}  // namespace
