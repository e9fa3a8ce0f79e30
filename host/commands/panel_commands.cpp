// The side panel's data beside an open note or a patient: what it compares and draws is
// computed by the core, so the interface only lays it out.
#include <string>

#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "workspace/side_panel.h"
#include "workspace/visit_lifecycle.h"

namespace quillary::commands {
namespace {

Json sidePanelCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const std::optional<std::string> visitId = optionalString(args, "visitId");
  const std::optional<std::string> patientId = optionalString(args, "patientId");
  if (!visitId && !patientId) {
    throw CommandError(codes::kInvalidArguments,
                       "argument \"visitId\" or \"patientId\" must be a text");
  }
  if (visitId) {
    const Visit visit = requireVisitOfPatient(open.db, args);
    return toJson(notePanelData(patientVisits(open.db, visit.patientId), visit));
  }
  const Patient patient = requirePatient(open.db, *patientId);
  return toJson(patientPanelData(patientVisits(open.db, patient.id)));
}

}  // namespace

QUILLARY_COMMAND(side_panel, sidePanelCommand);

}  // namespace quillary::commands
