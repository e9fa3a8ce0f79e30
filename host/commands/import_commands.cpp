// Importing an archive of past notes: the built-in sample archive, reading one file at a time
// (so the screen can show its progress), the plan against the workspace, and filing one group
// the clinician confirmed.
#include <stdexcept>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/size_limits.h"
#include "continuity/archive.h"
#include "host/commands/builtin_samples.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "workspace/archive_import.h"

namespace quillary::commands {
namespace {

[[noreturn]] void refuseRecord(const char* key, const std::invalid_argument& error) {
  throw CommandError(codes::kInvalidArguments,
                     std::string("argument \"") + key + "\": " + error.what());
}

Json sampleArchiveFilesCommand(const Json& /*args*/, const CommandContext& /*context*/) {
  Json files = Json::array();
  for (const ArchiveFile& file : loadSampleArchive()) {
    files.push_back(Json{{"name", file.name}, {"bytesBase64", encodeBase64(file.bytes)}});
  }
  return files;
}

Json importReadFileCommand(const Json& args, const CommandContext& /*context*/) {
  ArchiveFile file{requireString(args, "name"), optionalString(args, "path").value_or(""),
                   requireBase64(args, "bytesBase64")};
  // What the interface would not send: one note larger than one request carries.
  if (file.bytes.size() > kMaxSentFileBytes) {
    return Json{{"error", file.name + " is larger than 45 MB."}};
  }
  ArchiveReadResult read = readArchiveFiles({std::move(file)});
  if (read.parsed.empty()) {
    return Json{{"error", read.errors.empty() ? std::string() : read.errors.front()}};
  }
  return Json{{"note", archiveNoteToJson(read.parsed.front())}};
}

Json importPlanCommand(const Json& args, const CommandContext& context) {
  std::vector<ArchiveNote> notes;
  for (const Json& item : requireArray(args, "notes")) {
    try {
      notes.push_back(archiveNoteFromJson(item));
    } catch (const std::invalid_argument& error) {
      refuseRecord("notes", error);
    }
  }
  const OpenWorkspace open = openWorkspace(args, context);
  return importPlanToJson(planImport(open.db, notes));
}

Json importCommitCommand(const Json& args, const CommandContext& context) {
  requireObject(args);
  ImportGroup group;
  try {
    group = importGroupFromJson(args.contains("group") ? args["group"] : Json());
  } catch (const std::invalid_argument& error) {
    refuseRecord("group", error);
  }
  const std::string target = requireString(args, "target");
  const OpenWorkspace open = openWorkspace(args, context);
  const ImportCommit done = commitImportGroup(open.db, group, target, open.actor);
  return Json{{"patient", done.patient.toJson()}, {"added", done.added}};
}

}  // namespace

QUILLARY_COMMAND(sample_archive_files, sampleArchiveFilesCommand);
QUILLARY_COMMAND(import_read_file, importReadFileCommand);
QUILLARY_COMMAND(import_plan, importPlanCommand);
QUILLARY_COMMAND(import_commit, importCommitCommand);

}  // namespace quillary::commands
