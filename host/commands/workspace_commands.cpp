// The app root's commands: the workspaces, the preference "current", the interface's key-value
// entries, the workspace of synthetic records, loading an open workspace's data, and new
// patients.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/ids.h"
#include "common/text.h"
#include "format/template.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/template_record.h"
#include "records/visit.h"
#include "records/workspace_db.h"
#include "workspace/visit_lifecycle.h"

namespace quillary::commands {
namespace {

constexpr const char* kCurrentPref = "current";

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
  if (!args.is_null()) requireObject(args);
  Json list = Json::array();
  for (const Workspace& workspace : listWorkspaces(openMetaDb(context.dataDir))) {
    list.push_back(workspace.toJson());
  }
  return list;
}

Json readPrefCommand(const Json& args, const CommandContext& context) {
  return orNull(readPref(openMetaDb(context.dataDir), requireKey(args)));
}

Json writePrefCommand(const Json& args, const CommandContext& context) {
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
  keyValueRemove(openMetaDb(context.dataDir), requireKey(args));
  return nullptr;
}

// Finds the one workspace of synthetic records, or creates it with its seeded patient. The
// workspace is listed only after its patient is stored, so a run that stops half-way leaves no
// sample workspace without its patient; a later call then starts afresh.
Workspace sampleWorkspace(const CommandContext& context) {
  // Two windows or tabs asking at once must still make one workspace: the lock covers this
  // process's threads, the meta transaction another process on the same data folder.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const MetaDb meta = openMetaDb(context.dataDir);
  return meta.transaction([&] {
    for (const Workspace& workspace : listWorkspaces(meta)) {
      if (workspace.kind == "sample") return workspace;
    }
    const Workspace workspace{
        .id = newId("w_"), .name = "Synthetic records", .kind = "sample", .createdAt = nowIso()};
    WorkspaceDb db = WorkspaceDb::open(context.dataDir, workspace.id);
    createPatient(db, "Jonah Whitlock", std::string("1975-05-09"));
    db.close();
    saveWorkspace(meta, workspace);
    return workspace;
  });
}

Json openSampleWorkspaceCommand(const Json& args, const CommandContext& context) {
  if (!args.is_null()) requireObject(args);
  const Workspace workspace = sampleWorkspace(context);
  writePref(openMetaDb(context.dataDir), kCurrentPref, workspace.id);
  return workspace.toJson();
}

// Patients by name as a reader orders a list (case and Latin accents aside); names that differ
// only there keep their store order.
std::vector<Patient> patientsByName(const WorkspaceDb& db) {
  std::vector<std::pair<std::string, Patient>> keyed;
  for (const Json& record : db.all(kPatientsStore)) {
    Patient patient = Patient::fromJson(record);
    std::string key = collationKey(patient.name);
    keyed.emplace_back(std::move(key), std::move(patient));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Patient> patients;
  patients.reserve(keyed.size());
  for (auto& entry : keyed) patients.push_back(std::move(entry.second));
  return patients;
}

Json loadWorkspaceCommand(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  Json patients = Json::array();
  for (const Patient& patient : patientsByName(open.db)) patients.push_back(patient.toJson());
  Json visits = Json::array();
  for (const Json& record : open.db.all(kVisitsStore)) {
    visits.push_back(Visit::fromJson(record).toJson());
  }
  const std::optional<Json> stored = open.db.get(kTemplatesStore, kCurrentTemplateId);
  const TemplateRecord record = stored ? TemplateRecord::fromJson(*stored)
                                       : TemplateRecord{.noteTemplate = defaultTemplate()};
  Json result = Json::object();
  result["workspace"] = open.workspace.toJson();
  result["patients"] = std::move(patients);
  result["visits"] = std::move(visits);
  result["template"] = noteTemplateToJson(record.noteTemplate);
  result["learned"] = stored.has_value();
  result["samples"] = record.toJson()["samples"];
  result["synthetic"] = open.workspace.kind == "sample";
  result["actor"] = open.actor;
  return result;
}

Json createPatientCommand(const Json& args, const CommandContext& context) {
  const std::string name = requireNonBlankString(args, "name");
  const std::optional<std::string> dob = optionalDate(args, "dob");
  const OpenWorkspace open = openWorkspace(args, context);
  return createPatient(open.db, name, dob).toJson();
}

}  // namespace

QUILLARY_COMMAND(list_workspaces, listWorkspacesCommand);
QUILLARY_COMMAND(read_pref, readPrefCommand);
QUILLARY_COMMAND(write_pref, writePrefCommand);
QUILLARY_COMMAND(kv_get, kvGetCommand);
QUILLARY_COMMAND(kv_set, kvSetCommand);
QUILLARY_COMMAND(kv_remove, kvRemoveCommand);
QUILLARY_COMMAND(open_sample_workspace, openSampleWorkspaceCommand);
QUILLARY_COMMAND(load_workspace, loadWorkspaceCommand);
QUILLARY_COMMAND(create_patient, createPatientCommand);

}  // namespace quillary::commands
