// `quillary extract [--spoken] [FILE|-]`: the clinical values found in a text, one JSON object a
// line, in text order:
//
//   {"kind":"bp","key":"bp","label":"Blood pressure","value":132,"value2":84,"unit":"mmHg",
//    "valueText":"132/84","raw":"Blood pressure 132/84","start":0,"end":21}
//
// With --spoken the text is first rewritten as written numbers, and offsets refer to the
// rewritten text. Offsets are byte offsets into the UTF-8 text.

#include "language/extract.h"

#include <iostream>

#include "common/json.h"
#include "common/text.h"
#include "host/cli/subcommand.h"

namespace {

quillary::Json numberJson(double value) {
  if (value == static_cast<double>(static_cast<long long>(value)) && value > -1e15 &&
      value < 1e15) {
    return quillary::Json(static_cast<long long>(value));
  }
  return quillary::Json(value);
}

int runExtract(const std::vector<std::string>& args) {
  bool spoken = false;
  std::string path;
  bool havePath = false;
  for (const std::string& arg : args) {
    if (arg == "--spoken") {
      spoken = true;
    } else if (!havePath && (arg == "-" || arg.empty() || arg[0] != '-')) {
      path = arg;
      havePath = true;
    } else {
      std::cerr << "usage: quillary extract [--spoken] [FILE|-]\n";
      return 2;
    }
  }
  std::string text;
  std::string error;
  if (!quillary::cli::readInput(path, text, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!quillary::isValidUtf8(text)) {
    std::cerr << "the text is not valid UTF-8; nothing was read from it\n";
    return 2;
  }
  for (const quillary::Measurement& m : quillary::extractMeasurements(text, {.spoken = spoken})) {
    quillary::Json line = quillary::Json::object();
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
  return 0;
}

}  // namespace

QUILLARY_SUBCOMMAND(extract, "extract [--spoken] [FILE|-]",
                    "print the clinical values found in a text, one JSON object a line",
                    runExtract);
