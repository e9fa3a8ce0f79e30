// Teaching a workspace its clinician's format (from uploaded notes or the built-in samples), and
// the format screen's preview of how values, headings, the sign-off and dates will be written.
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/clock.h"
#include "common/size_limits.h"
#include "format/read_note.h"
#include "format/section_role.h"
#include "format/style.h"
#include "format/template.h"
#include "host/commands/builtin_samples.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "workspace/train_template.h"

namespace quillary::commands {
namespace {

// The notes sent to learn from, no larger than one request carries (kMaxSentFileBytes).
std::vector<NoteFile> requireFiles(const Json& args) {
  std::vector<NoteFile> files;
  std::size_t total = 0;
  for (const Json& item : requireArray(args, "files")) {
    if (!item.is_object()) {
      throw CommandError(codes::kInvalidArguments,
                         "argument \"files\" must be a list of {name, bytesBase64}");
    }
    NoteFile file{requireString(item, "name"), requireBase64(item, "bytesBase64")};
    if (file.bytes.size() > kMaxSentFileBytes) {
      throw CommandError(codes::kInvalidArguments, file.name + " is larger than 45 MB.");
    }
    total += file.bytes.size();
    files.push_back(std::move(file));
  }
  if (total > kMaxSentFileBytes) {
    throw CommandError(codes::kInvalidArguments,
                       "The files chosen are larger than 45 MB together. Choose fewer at a time.");
  }
  return files;
}

// Reads the files and, when at least one could be read, teaches the workspace from them; a
// call in which every file failed leaves the earlier template in place.
Json teach(const OpenWorkspace& open, const std::vector<NoteFile>& files) {
  NoteFilesResult read = readNoteFiles(files);
  Json reply{{"errors", read.errors}, {"learned", false}, {"template", nullptr}};
  if (!read.notes.empty()) {
    reply["learned"] = true;
    reply["template"] = noteTemplateToJson(trainTemplate(open.db, read.notes));
  }
  return reply;
}

Json teachFromFilesCommand(const Json& args, const CommandContext& context) {
  // The files are checked before the workspace is opened: a malformed upload touches nothing.
  const std::vector<NoteFile> files = requireFiles(args);
  const OpenWorkspace open = openWorkspace(args, context);
  return teach(open, files);
}

Json teachFromSamplesCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  return teach(open, loadBuiltInSamples());
}

Json phrasingPreviewCommand(const Json& args, const CommandContext& context) {
  return Json{{"chips", phrasingPreview(openWorkspace(args, context).db)}};
}

// The date every template is shown writing, so that two formats read side by side.
constexpr const char* kExampleDate = "2026-09-21";

// The template as a note writes it: each section's heading with its numbering and case, what
// goes there, the sign-off dated today, and the example date.
Json formatPreviewCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const NoteTemplate noteTemplate = currentTemplate(open.db).noteTemplate;
  Json headings = Json::array();
  Json roles = Json::array();
  for (std::size_t i = 0; i < noteTemplate.sections.size(); ++i) {
    const TemplateSection& section = noteTemplate.sections[i];
    headings.push_back(renderHeading(section, static_cast<int>(i), noteTemplate.headingStyle));
    roles.push_back(std::string(roleDisplayName(section.role)));
  }
  const std::string today = formatDate(todayDate(), noteTemplate.dateFormat);
  Json signoff = Json::array();
  for (std::string line : noteTemplate.signoff) {
    if (const std::size_t at = line.find("{date}"); at != std::string::npos) {
      line.replace(at, 6, today);
    }
    signoff.push_back(std::move(line));
  }
  return Json{{"headings", std::move(headings)},
              {"roles", std::move(roles)},
              {"signoff", std::move(signoff)},
              {"dateExample", formatDate(kExampleDate, noteTemplate.dateFormat)}};
}

}  // namespace

QUILLARY_COMMAND(teach_from_files, teachFromFilesCommand);
QUILLARY_COMMAND(teach_from_samples, teachFromSamplesCommand);
QUILLARY_COMMAND(phrasing_preview, phrasingPreviewCommand);
QUILLARY_COMMAND(format_preview, formatPreviewCommand);

}  // namespace quillary::commands
