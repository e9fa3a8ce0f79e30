// `quillary normalise [FILE|-]`: a dictation cleaned up as the composer does it (fillers out,
// spoken numbers as digits, measurement idioms written out) and cut into sentences, one a line.
//
//   $ echo "Um, pain is six out of ten. BP one twenty over eighty" | quillary normalise
//   Pain is 6/10.
//   BP 120/80

#include "language/normalise.h"

#include <iostream>

#include "common/text.h"
#include "host/cli/subcommand.h"

namespace {

int runNormalise(const std::vector<std::string>& args) {
  if (args.size() > 1 || (args.size() == 1 && args[0].size() > 1 && args[0][0] == '-')) {
    std::cerr << "usage: quillary normalise [FILE|-]\n";
    return 2;
  }
  std::string text;
  std::string error;
  if (!quillary::cli::readInput(args.empty() ? "" : args[0], text, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!quillary::isValidUtf8(text)) {
    std::cerr << "the text is not valid UTF-8; nothing was read from it\n";
    return 2;
  }
  for (const std::string& sentence : quillary::normaliseDictation(text)) {
    std::cout << sentence << "\n";
  }
  return 0;
}

}  // namespace

QUILLARY_SUBCOMMAND(normalise, "normalise [FILE|-]",
                    "print a dictation cleaned up and cut into sentences, one a line",
                    runNormalise);
