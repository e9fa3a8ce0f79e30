// The app root's commands: the workspaces, the preference "current", the interface's key-value
// entries, the workspace of synthetic records, loading and searching an open workspace's data,
// and new patients.
#include <string>

#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "workspace/search.h"
#include "workspace/visit_lifecycle.h"
#include "workspace/workspaces.h"

namespace quillary::commands {
namespace {

// A missing entry becomes JSON null rather than an empty string, so the interface can tell "never
// stored" from a stored empty value.
Json orNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Preference and key-value keys name records: an empty key would be a record nobody can mean.
std::string requireKey(const Json& args) {
  std::string key = requireString(args, "key");
  if (key.empty()) throw CommandError(codes::kInvalidArguments, "argument \"key\" is empty");
  return key;
}

Json listWorkspacesCommand(const Json& args, const CommandContext& context) {
  // Arguments may be omitted entirely (null); anything else must pass requireObject, so a stray
  // array or string is refused rather than ignored.
  if (!args.is_null()) requireObject(args);
  Json list = Json::array();
  // Every command opens the meta database afresh from context.dataDir; no handle is kept between
  // calls.
  for (const Workspace& workspace : listWorkspaces(openMetaDb(context.dataDir))) {
    list.push_back(workspace.toJson());
  }
  return list;
}

Json readPrefCommand(const Json& args, const CommandContext& context) {
  // Answers null when nothing is stored under the key, through orNull.
  return orNull(readPref(openMetaDb(context.dataDir), requireKey(args)));
}

Json writePrefCommand(const Json& args, const CommandContext& context) {
  // Both arguments are checked before the database is opened, so a refused call never touches the
  // stored preferences.
  const std::string key = requireKey(args);
  const std::string value = requireString(args, "value");
  writePref(openMetaDb(context.dataDir), key, value);
  return nullptr;
}

Json kvGetCommand(const Json& args, const CommandContext& context) {
  return orNull(keyValueGet(openMetaDb(context.dataDir), requireKey(args)));
}

Json kvSetCommand(const Json& args, const CommandContext& context) {
  const std::string key = requireKey(args);
  const std::string value = requireString(args, "value");
  keyValueSet(openMetaDb(context.dataDir), key, value);
  return nullptr;
}

Json kvRemoveCommand(const Json& args, const CommandContext& context) {
  // Answers null whether or not the key existed.
  keyValueRemove(openMetaDb(context.dataDir), requireKey(args));
  return nullptr;
}

Json openSampleWorkspaceCommand(const Json& args, const CommandContext& context) {
  if (!args.is_null()) requireObject(args);
  return openSampleWorkspace(context.dataDir).toJson();
}

Json loadWorkspaceCommand(const Json& args, const CommandContext& context) {
  // openWorkspace is given the whole argument object and picks the workspace from it.
  return loadWorkspace(openWorkspace(args, context)).toJson();
}

Json searchWorkspaceCommand(const Json& args, const CommandContext& context) {
  const std::string text = requireString(args, "text");
  // A search that yields no results object is answered with null, not an empty list.
  const std::optional<SearchResults> found = searchWorkspace(openWorkspace(args, context).db, text);
  return found ? found->toJson() : Json(nullptr);
}

Json createPatientCommand(const Json& args, const CommandContext& context) {
  const std::string name = requireString(args, "name");
  // The date is optional, and name and date are read before the workspace is opened, so bad
  // arguments are refused first.
  const std::optional<std::string> dob = optionalDate(args, "dob");
  const OpenWorkspace open = openWorkspace(args, context);
  return createPatient(open.db, name, dob).toJson();
}

}  // namespace

// Each line registers a handler under the command name given first.
QUILLARY_COMMAND(list_workspaces, listWorkspacesCommand);
QUILLARY_COMMAND(read_pref, readPrefCommand);
QUILLARY_COMMAND(write_pref, writePrefCommand);
QUILLARY_COMMAND(kv_get, kvGetCommand);
QUILLARY_COMMAND(kv_set, kvSetCommand);
QUILLARY_COMMAND(kv_remove, kvRemoveCommand);
QUILLARY_COMMAND(open_sample_workspace, openSampleWorkspaceCommand);
QUILLARY_COMMAND(load_workspace, loadWorkspaceCommand);
QUILLARY_COMMAND(search_workspace, searchWorkspaceCommand);
QUILLARY_COMMAND(create_patient, createPatientCommand);

}  // namespace quillary::commands
