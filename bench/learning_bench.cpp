// Learning a template from the three built-in sample notes, with their lines already read.
// Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include "compose/tests/demo_fixture.h"
#include "format/learn_template.h"
#include "format/read_note.h"

namespace {

std::vector<quillary::ParsedNote> readSamples() {
  return quillary::readNoteFiles(quillary::test_support::sampleNoteFiles()).notes;
}

void BM_LearnTemplateFromSamples(benchmark::State& state) {
  const std::vector<quillary::ParsedNote> notes = readSamples();
  if (notes.size() != 3) {
    state.SkipWithError("the three sample notes could not be read");
    return;
  }
  for (auto _ : state) {
    quillary::NoteTemplate learned = quillary::learnTemplate(notes);
    benchmark::DoNotOptimize(learned);
  }
}
BENCHMARK(BM_LearnTemplateFromSamples)->Unit(benchmark::kMillisecond);

}  // namespace
