// Prints the precision and recall of extractMeasurements over a folder of labelled texts, per
// class, with every miss and every wrong value.
//
//   extraction_accuracy [FOLDER]     (default: the corpus beside the language tests; the texts
//                                    not yet in it are in extraction_unseen beside it)
//
// Exits 1 when a labelled file cannot be read, 0 otherwise.

#include <iostream>

#include "language/tests/extraction_scoring.h"

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1])
               : std::filesystem::path(QUILLARY_SOURCE_DIR) / "language/tests/extraction_corpus";
  const auto texts = quillary::accuracy::readCorpusFolder(folder);
  if (texts.empty()) {
    std::cerr << "extraction_accuracy: no labelled texts (*.txt) in " << folder << "\n";
    return 1;
  }
  const quillary::accuracy::Score score = quillary::accuracy::scoreCorpus(texts);
  std::cout << texts.size() << " texts\n" << quillary::accuracy::report(score);
  return score.errors.empty() ? 0 : 1;
}
