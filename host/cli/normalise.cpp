// `quillary normalise [FILE|-]`: a dictation cleaned up as the composer does it (fillers out,
// spoken numbers as digits, measurement idioms written out) and cut into sentences, one a line.
//
//   $ echo "Um, pain is six out of ten. BP one twenty over eighty" | quillary normalise
//   Pain is 6/10.
//   BP 120/80

#include "language/normalise.h"

#include <iostream>

#include "common/text.h"
#include "host/cli/input_files.h"
#include "host/cli/subcommand.h"

namespace {

int runNormalise(const std::vector<std::string>& args) {
  if (args.size() > 1 || (args.size() == 1 && args[0].size() > 1 && args[0][0] == '-')) {
    return quillary::cli::usageError("normalise");
  }
  quillary::Outcome<std::string> read = quillary::cli::readInputFile(args.empty() ? "" : args[0]);
  if (!read) return quillary::cli::kExitSkipped;
  const std::string& text = *read;
  if (!quillary::isValidUtf8(text)) {
    std::cerr << "the text is not valid UTF-8; nothing was read from it\n";
    return quillary::cli::kExitSkipped;
  }
  for (const std::string& sentence : quillary::normaliseDictation(text)) {
    std::cout << sentence << "\n";
  }
  return quillary::cli::kExitDone;
}

}  // namespace

QUILLARY_SUBCOMMAND(normalise, "normalise [FILE|-]",
                    "print a dictation cleaned up and cut into sentences, one a line",
                    "  FILE  the dictation, UTF-8 text; without one, or with -, standard input\n",
                    runNormalise);
