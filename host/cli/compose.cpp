// `quillary compose`: a dictation written as a note in a template's format.
//
//   quillary learn note1.docx note2.pdf note3.txt > template.json
//   quillary compose --template template.json --patient "Jonah Whitlock"
//                    --dob 1975-05-09 --date 2026-09-21 --visit 1 dictation.txt   # as text
//   quillary compose ... --json dictation.txt                            # the whole ComposedNote
//   quillary compose ... --pdf note.pdf dictation.txt                    # the note as a PDF
//
// Without --template the default template is used; "-" reads the template or the dictation
// from standard input. --carried names a JSON object of header label to value.

#include <fstream>
#include <iostream>

#include "common/clock.h"
#include "common/json.h"
#include "compose/composer.h"
#include "compose/note_pdf.h"
#include "compose/note_text.h"
#include "format/style.h"
#include "format/template.h"
#include "host/cli/input_files.h"
#include "host/cli/subcommand.h"

namespace {

// Flags fill a CompositionContext first. Then the template, the carried header values and the
// dictation are loaded in that order, the note is composed once, and it is emitted as JSON, text
// or PDF. A bad date or visit exits with 2. Unreadable input or a failed write exits with 1.
// Template or carried JSON of the wrong shape gives kExitSkipped, and missing or unknown arguments
// give usageError's code.
int runCompose(const std::vector<std::string>& args) {
  std::string templatePath, carriedPath, pdfPath, dictationPath;
  quillary::CompositionContext context;
  // These flags record which required arguments were seen. --dob is optional and has no flag.
  bool json = false, haveDate = false, haveVisit = false, havePatient = false,
       haveDictation = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the following argument as this flag's value and moves i past it; it returns false when
    // the flag is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--template") {
      // A value flag with nothing after it ends the loop instead of failing here, and the
      // required-argument check below decides. A trailing --template therefore leaves templatePath
      // empty, and the default template is used.
      if (!value(templatePath)) break;
    } else if (arg == "--patient") {
      if (!value(context.patientName)) break;
      havePatient = true;
    } else if (arg == "--dob") {
      if (!value(text) || !quillary::isCalendarDate(text)) {
        std::cerr << "--dob wants a date written YYYY-MM-DD.\n";
        return 2;
      }
      context.dob = text;
    } else if (arg == "--date") {
      if (!value(text) || !quillary::isCalendarDate(text)) {
        std::cerr << "--date wants a date written YYYY-MM-DD.\n";
        return 2;
      }
      context.dateOfService = text;
      haveDate = true;
    } else if (arg == "--visit") {
      if (!value(text)) break;
      try {
        std::size_t used = 0;
        // The used count rejects trailing text: "3x" parses to 3 with used 1, not 2. "0" fails the
        // lower bound, and out-of-range numbers throw, which is caught below.
        context.visitNumber = std::stoi(text, &used);
        if (used != text.size() || context.visitNumber < 1) throw std::invalid_argument(text);
      } catch (const std::exception&) {
        std::cerr << "--visit wants a whole number from 1.\n";
        return 2;
      }
      haveVisit = true;
    } else if (arg == "--carried") {
      if (!value(carriedPath)) break;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--pdf") {
      if (!value(pdfPath)) break;
    } else if (!haveDictation && (arg == "-" || arg.rfind("--", 0) != 0)) {
      dictationPath = arg;
      haveDictation = true;
    } else {
      return quillary::cli::usageError("compose");
    }
  }
  // --json and --pdf exclude each other; --template, --carried and --dob stay optional.
  if (!havePatient || !haveDate || !haveVisit || !haveDictation || (json && !pdfPath.empty())) {
    return quillary::cli::usageError("compose");
  }

  quillary::NoteTemplate noteTemplate = quillary::defaultTemplate();
  if (!templatePath.empty()) {
    const quillary::Outcome<std::string> text = quillary::cli::readInput(templatePath);
    if (!text) {
      std::cerr << text.message() << "\n";
      return 1;
    }
    // With exceptions off, malformed JSON parses to a discarded value instead of throwing, so it
    // gets the same message as a non-object.
    const quillary::Json parsed = quillary::Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      std::cerr << "The template file is not a JSON object.\n";
      return quillary::cli::kExitSkipped;
    }
    noteTemplate = quillary::noteTemplateFromJson(parsed);
  }
  if (!carriedPath.empty()) {
    const quillary::Outcome<std::string> text = quillary::cli::readInput(carriedPath);
    if (!text) {
      std::cerr << text.message() << "\n";
      return 1;
    }
    const quillary::Json parsed = quillary::Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      std::cerr << "The carried values file is not a JSON object of label to text.\n";
      return quillary::cli::kExitSkipped;
    }
    // Every value must be a string. The first one that is not ends the command, so no partial set
    // of carried values is ever used.
    for (const auto& [label, v] : parsed.items()) {
      if (!v.is_string()) {
        std::cerr << "The carried value of \"" << label << "\" is not text.\n";
        return quillary::cli::kExitSkipped;
      }
      context.carried[label] = v.get<std::string>();
    }
  }
  // The dictation is read last. If the template is also "-", that earlier read has already taken
  // standard input to its end.
  const quillary::Outcome<std::string> read = quillary::cli::readInput(dictationPath);
  if (!read) {
    std::cerr << read.message() << "\n";
    return 1;
  }
  const std::string& dictation = *read;

  const quillary::ComposedNote note = quillary::composeNote(dictation, noteTemplate, context);
  if (json) {
    std::cout << quillary::composedNoteToJson(note).dump(2) << "\n";
    return 0;
  }
  // Only each section's heading and body are passed to the text and PDF writers.
  std::vector<quillary::NoteSectionText> sections;
  for (const quillary::VisitSection& s : note.sections) sections.push_back({s.heading, s.body});
  if (pdfPath.empty()) {
    std::cout << quillary::noteToText(note.header, sections, note.signoff,
                                      noteTemplate.headingStyle)
              << "\n";
    return 0;
  }
  quillary::NotePdfInput input;
  input.header = note.header;
  input.sections = sections;
  input.signoff = note.signoff;
  // The PDF footer joins the patient's name and the service date, formatted with the template's
  // dateFormat.
  input.footLeft = context.patientName + " · " +
                   quillary::formatDate(context.dateOfService, noteTemplate.dateFormat);
  input.finalizedLine = "Draft — not finalized";
  std::string bytes;
  try {
    // The whole PDF is built in memory first. If it throws, nothing is written to pdfPath.
    bytes = quillary::renderNotePdf(input);
  } catch (const quillary::PdfWriterError& e) {
    std::cerr << "The PDF could not be written: " << e.what() << "\n";
    return 1;
  }
  // A failed open or write leaves the stream failed, and close also sets failbit on failure, so
  // one check after close covers all three.
  std::ofstream out(pdfPath, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "Could not write " << pdfPath << ".\n";
    return 1;
  }
  // The success line goes to standard error, so standard output stays empty when a PDF is written.
  std::cerr << "Wrote " << pdfPath << " (" << bytes.size() << " bytes).\n";
  return 0;
}

}  // namespace

QUILLARY_SUBCOMMAND(compose,
                    "compose [--template FILE.json] --patient NAME [--dob YYYY-MM-DD] --date "
                    "YYYY-MM-DD --visit N [--carried FILE.json] [--json | --pdf OUT.pdf] FILE",
                    "write a dictation as a note in a template's format",
                    "  FILE                 the dictation, UTF-8 text; - reads standard input\n"
                    "  --template FILE.json a template from `quillary learn` (default: the "
                    "built-in one)\n"
                    "  --patient NAME       the patient's name\n"
                    "  --dob YYYY-MM-DD     the patient's date of birth\n"
                    "  --date YYYY-MM-DD    the date of service\n"
                    "  --visit N            the visit's number, from 1\n"
                    "  --carried FILE.json  header values carried from the last note: an object "
                    "of label to text\n"
                    "  --json               print the whole composed note as JSON\n"
                    "  --pdf OUT.pdf        write the note as a PDF instead of printing it\n",
                    runCompose);
