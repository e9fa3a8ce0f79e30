#pragma once
// What the workspace commands share: strict reading of arguments, and opening the workspace,
// patient and visit an argument names. Each helper throws CommandError, so a handler reads as a
// straight line:
//
//   Json editSectionCommand(const Json& args, const CommandContext& context) {
//     OpenWorkspace open = openWorkspace(args, context);          // "workspaceId"
//     Visit visit = requireVisit(open.db, args);                    // "visitId"
//     visit = editSection(open.db, visit, requireString(args, "sectionKey"),
//                         requireString(args, "body"), open.actor);
//     return visit.toJson();
//   }
//
// An unknown workspace, patient or visit is "invalid_arguments" with a message naming the id; a
// wrong type or a missing field likewise names the field.

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "host/commands/command_table.h"
#include "records/record_types.h"
#include "records/visit.h"
#include "records/workspace_db.h"
#include "workspace/workspaces.h"

namespace quillary::commands {

// The arguments must be an object; every helper below checks that first.
const Json& requireObject(const Json& args);
// A missing field or null gives nothing; any other non-text is refused.
std::optional<std::string> optionalString(const Json& args, const char* key);
bool requireBool(const Json& args, const char* key);
bool optionalBool(const Json& args, const char* key, bool fallback);
double requireNumber(const Json& args, const char* key);
std::optional<double> optionalNumber(const Json& args, const char* key);
const Json& requireArray(const Json& args, const char* key);
// A text holding strict base64; the decoded bytes.
std::string requireBase64(const Json& args, const char* key);
// A calendar date YYYY-MM-DD that exists on the calendar; a missing field, null or "" gives
// nothing. Dates are compared as text, so anything else would misplace the record.
std::optional<std::string> optionalDate(const Json& args, const char* key);

// Opens the workspace named by args["workspaceId"] (see workspace/workspaces.h): an id the meta
// database does not list is refused, so no command can create a database file by naming one.
OpenWorkspace openWorkspace(const Json& args, const CommandContext& context);

Visit requireVisit(const WorkspaceDb& db, const Json& args, const char* key = "visitId");
// The visit named by "visitId"; a "patientId" sent alongside must name the visit's own patient.
Visit requireVisitOfPatient(const WorkspaceDb& db, const Json& args);
Patient requirePatient(const WorkspaceDb& db, const std::string& patientId);
Patient requirePatient(const WorkspaceDb& db, const Json& args, const char* key = "patientId");

}  // namespace quillary::commands
