// The text of a recording came back from the transcription service: the note's record of
// actions says so before the note is written from it.
#include <string>

#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "language/text_utils.h"
#include "records/audit.h"
#include "records/visit.h"

namespace quillary::commands {
namespace {

Json noteTranscribedCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const Visit visit = requireVisit(open.db, args);
  const std::string transcript = requireString(args, "transcript");
  if (visit.status != "draft") {
    throw CommandError(codes::kInvalidArguments,
                       visit.status == "finalized"
                           ? "the note is finalized and can no longer be changed"
                           : "the note was imported and cannot be changed");
  }
  return appendAudit(open.db, visit.id, open.actor, "transcribed",
                     std::to_string(wordCount(transcript)) + " words")
      .toJson();
}

}  // namespace

QUILLARY_COMMAND(note_transcribed, noteTranscribedCommand);

}  // namespace quillary::commands
