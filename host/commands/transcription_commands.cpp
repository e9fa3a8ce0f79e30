// The text of a recording came back from the transcription service: the note's record of
// actions says so before the note is written from it.
#include <string>

#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/audit.h"
#include "records/visit.h"
#include "workspace/visit_lifecycle.h"

namespace quillary::commands {
namespace {

Json noteTranscribedCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const Visit visit = requireVisit(open.db, args);
  const std::string transcript = requireString(args, "transcript");
  return recordTranscription(open.db, visit, transcript, open.actor).toJson();
}

}  // namespace

QUILLARY_COMMAND(note_transcribed, noteTranscribedCommand);

}  // namespace quillary::commands
