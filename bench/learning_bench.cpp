// Learning a template from the three built-in sample notes, with their lines already read.
// Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "format/learn_template.h"
#include "format/read_note.h"

namespace {

std::vector<quillary::ParsedNote> readSamples() {
  std::vector<quillary::NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    std::ifstream in(std::string(QUILLARY_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.push_back({name, bytes.str()});
  }
  return quillary::readNoteFiles(files).notes;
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
