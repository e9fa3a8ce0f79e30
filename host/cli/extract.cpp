// `quillary extract [--spoken] [FILE... | DIR | -]`: the clinical values found in texts, one JSON
// object a line, in text order, each file after the other (a folder: every file below it):
//
//   {"path":"visits/0142.txt","kind":"bp","key":"bp","label":"Blood pressure","value":132,
//    "value2":84,"unit":"mmHg","valueText":"132/84","raw":"Blood pressure 132/84","start":0,
//    "end":21}
//
// "path" is left out when the text comes from standard input. A file that cannot be read or is
// not UTF-8 text is named on standard error and the others are still read.
// With --spoken the text is first rewritten as written numbers, and offsets refer to the
// rewritten text. Offsets are byte offsets into the UTF-8 text.

#include "language/extract.h"

#include <iostream>

#include "common/json.h"
#include "common/text.h"
#include "host/cli/input_files.h"
#include "host/cli/subcommand.h"

namespace {

quillary::Json numberJson(double value) {
  if (value == static_cast<double>(static_cast<long long>(value)) && value > -1e15 &&
      value < 1e15) {
    return quillary::Json(static_cast<long long>(value));
  }
  return quillary::Json(value);
}

// One JSON object a line for each value of `text`; `path` names the file when there is one.
void printValues(const std::string& text, bool spoken, const std::string* path) {
  for (const quillary::Measurement& m : quillary::extractMeasurements(text, {.spoken = spoken})) {
    quillary::Json line = quillary::Json::object();
    if (path != nullptr) line["path"] = quillary::cli::displayPath(*path);
    line["kind"] = std::string(quillary::kindName(m.kind));
    line["key"] = m.key;
    line["label"] = m.label;
    line["value"] = numberJson(m.value);
    if (m.value2) line["value2"] = numberJson(*m.value2);
    line["unit"] = m.unit;
    line["valueText"] = quillary::valueText(m);
    line["raw"] = m.raw;
    line["start"] = m.start;
    line["end"] = m.end;
    std::cout << line.dump() << "\n";
  }
}

int runExtract(const std::vector<std::string>& args) {
  bool spoken = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--spoken") {
      spoken = true;
    } else if (arg == "-" || arg.empty() || arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return quillary::cli::usageError("extract");
    }
  }
  if (paths.empty() || (paths.size() == 1 && (paths[0].empty() || paths[0] == "-"))) {
    quillary::Outcome<std::string> read = quillary::cli::readInputFile("-");
    if (!read) return quillary::cli::kExitSkipped;
    const std::string& text = *read;
    if (!quillary::isValidUtf8(text)) {
      std::cerr << "the text is not valid UTF-8; nothing was read from it\n";
      return quillary::cli::kExitSkipped;
    }
    printValues(text, spoken, nullptr);
    return quillary::cli::kExitDone;
  }
  quillary::cli::InputFiles input = quillary::cli::listInputFiles(paths);
  for (const quillary::cli::InputFile& file : input.files) {
    quillary::Outcome<std::string> read = quillary::cli::readInputFile(file.path);
    if (!read) {
      input.skipped = true;
      continue;
    }
    const std::string& text = *read;
    if (!quillary::isValidUtf8(text)) {
      std::cerr << file.path << ": the text is not valid UTF-8; nothing was read from it\n";
      input.skipped = true;
      continue;
    }
    printValues(text, spoken, &file.path);
  }
  std::cout.flush();
  return input.skipped ? quillary::cli::kExitSkipped : quillary::cli::kExitDone;
}

}  // namespace

QUILLARY_SUBCOMMAND(extract, "extract [--spoken] [FILE... | DIR | -]",
                    "print the clinical values found in texts, one JSON object a line",
                    "  FILE... | DIR  the texts to read, UTF-8; a folder stands for every file "
                    "below it;\n"
                    "                 without one, or with -, standard input\n"
                    "  --spoken       rewrite spoken numbers as written ones first (offsets then "
                    "refer to\n"
                    "                 the rewritten text)\n",
                    runExtract);
