#include "host/commands/command_args.h"

#include "common/base64.h"
#include "records/meta_db.h"

namespace quillary::commands {
namespace {

[[noreturn]] void refuse(const char* key, const char* what) {
  throw CommandError(codes::kInvalidArguments, std::string("argument \"") + key + "\" must be " +
                                                   what);
}

const Json* field(const Json& args, const char* key) {
  const Json& object = requireObject(args);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

const Json& requireObject(const Json& args) {
  if (!args.is_object()) {
    throw CommandError(codes::kInvalidArguments, "arguments must be an object");
  }
  return args;
}

std::optional<std::string> optionalString(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) refuse(key, "a text");
  return value->get<std::string>();
}

bool requireBool(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value || !value->is_boolean()) refuse(key, "true or false");
  return value->get<bool>();
}

bool optionalBool(const Json& args, const char* key, bool fallback) {
  const Json* value = field(args, key);
  if (!value) return fallback;
  if (!value->is_boolean()) refuse(key, "true or false");
  return value->get<bool>();
}

double requireNumber(const Json& args, const char* key) {
  const auto value = optionalNumber(args, key);
  if (!value) refuse(key, "a number");
  return *value;
}

std::optional<double> optionalNumber(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) refuse(key, "a number");
  return value->get<double>();
}

const Json& requireArray(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value || !value->is_array()) refuse(key, "a list");
  return *value;
}

std::string requireBase64(const Json& args, const char* key) {
  auto bytes = decodeBase64(requireString(args, key));
  if (!bytes) refuse(key, "base64 text");
  return std::move(*bytes);
}

Workspace requireWorkspace(const std::string& workspaceId, const CommandContext& context) {
  for (Workspace& workspace : listWorkspaces(openMetaDb(context.dataDir))) {
    if (workspace.id == workspaceId && isValidWorkspaceId(workspaceId)) return std::move(workspace);
  }
  throw CommandError(codes::kInvalidArguments, "no workspace " + workspaceId);
}

OpenWorkspace openWorkspace(const Json& args, const CommandContext& context) {
  Workspace workspace = requireWorkspace(requireString(args, "workspaceId"), context);
  WorkspaceDb db = WorkspaceDb::open(context.dataDir, workspace.id);
  std::string actor = workspaceActor(workspace, context);
  return {std::move(workspace), std::move(db), std::move(actor)};
}

Visit requireVisit(const WorkspaceDb& db, const Json& args, const char* key) {
  const std::string visitId = requireString(args, key);
  const auto stored = db.get(kVisitsStore, visitId);
  if (!stored) throw CommandError(codes::kInvalidArguments, "no visit " + visitId);
  return Visit::fromJson(*stored);
}

Patient requirePatient(const WorkspaceDb& db, const std::string& patientId) {
  const auto stored = db.get(kPatientsStore, patientId);
  if (!stored) throw CommandError(codes::kInvalidArguments, "no patient " + patientId);
  return Patient::fromJson(*stored);
}

Patient requirePatient(const WorkspaceDb& db, const Json& args, const char* key) {
  return requirePatient(db, requireString(args, key));
}

std::string workspaceActor(const Workspace& workspace, const CommandContext& /*context*/) {
  if (workspace.kind == "sample") return "Synthetic records workspace";
  if (workspace.email && !workspace.email->empty()) return *workspace.email;
  return "Signed-in clinician";
}

}  // namespace quillary::commands
