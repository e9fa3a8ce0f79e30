/*
 * Finds, creates and opens the workspaces listed in a data folder's meta database, and gathers
 * what the screens of an open workspace read. openWorkspace and loadWorkspace only read.
 * openSampleWorkspace and enterPracticeWorkspace find or create a workspace while holding a
 * process-wide mutex inside a meta database transaction, and both record the chosen workspace
 * under the "current" preference. auditActor takes the audit name from the stored workspace alone.
 * LoadedWorkspace::toJson writes the visits through listedVisitJson, so no transcript reaches the
 * lists.
 */
#include "workspace/workspaces.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "common/clock.h"
#include "common/ids.h"
#include "common/refusal.h"
#include "common/text.h"
#include "format/template.h"
#include "records/meta_db.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

// The preference key both finders overwrite with the id they found or created, whichever it was.
constexpr const char* kCurrentPref = "current";

// Finding or creating a workspace: the lock covers this process's threads, the meta database's
// transaction another process on the same data folder.
std::mutex& creationMutex() {
  // A function-local static is built once, on first use, so every caller locks the same mutex.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::string auditActor(const Workspace& workspace) {
  if (workspace.kind == WorkspaceKind::Sample) return "Synthetic records workspace";
  if (workspace.email && !workspace.email->empty()) return *workspace.email;
  return "Signed-in clinician";
}

OpenWorkspace openWorkspace(const std::filesystem::path& dataDir, std::string_view workspaceId) {
  // An id that fails the format check skips the listing and meets the same refusal as an id that
  // is not listed.
  if (isValidWorkspaceId(workspaceId)) {
    for (Workspace& workspace : listWorkspaces(openMetaDb(dataDir))) {
      if (workspace.id != workspaceId) continue;
      // The database is opened only after the id matched a listed workspace, so an unknown id
      // never creates a file.
      WorkspaceDb db = WorkspaceDb::open(dataDir, workspace.id);
      std::string actor = auditActor(workspace);
      return {std::move(workspace), std::move(db), std::move(actor)};
    }
  }
  throw Refusal("That workspace is not on this computer.");
}

Workspace openSampleWorkspace(const std::filesystem::path& dataDir) {
  std::lock_guard lock(creationMutex());
  const MetaDb meta = openMetaDb(dataDir);
  // The lambda's return value becomes the transaction's result, and so the function's.
  return meta.transaction([&] {
    std::optional<Workspace> found;
    for (const Workspace& workspace : listWorkspaces(meta)) {
      if (workspace.kind == WorkspaceKind::Sample) {
        found = workspace;
        break;
      }
    }
    // The patient is stored and the database closed before saveWorkspace lists the workspace, so a
    // stop half-way leaves an unlisted database that a later call replaces with a fresh id.
    if (!found) {
      found = Workspace{.id = newId("w_"),
                        .name = "Synthetic records",
                        .kind = WorkspaceKind::Sample,
                        .createdAt = nowIso()};
      WorkspaceDb db = WorkspaceDb::open(dataDir, found->id);
      createPatient(db, "Jonah Whitlock", std::string("1975-05-09"));
      db.close();
      saveWorkspace(meta, *found);
    }
    writePref(meta, kCurrentPref, found->id);
    return *found;
  });
}

std::string enterPracticeWorkspace(const std::filesystem::path& dataDir, std::string_view accountId,
                                   std::string_view email) {
  std::lock_guard lock(creationMutex());
  const MetaDb meta = openMetaDb(dataDir);
  return meta.transaction([&] {
    std::optional<Workspace> found;
    for (const Workspace& workspace : listWorkspaces(meta)) {
      // The match is by account id alone, so a later sign-in with a different e-mail finds the
      // same workspace, and its stored e-mail stays as it was first saved.
      if (workspace.accountId == accountId) {
        found = workspace;
        break;
      }
    }
    if (!found) {
      found = Workspace{.id = newId("w_"),
                        .name = "My practice",
                        .kind = WorkspaceKind::Practice,
                        .accountId = std::string(accountId),
                        .email = std::string(email),
                        .createdAt = nowIso()};
      saveWorkspace(meta, *found);
    }
    writePref(meta, kCurrentPref, found->id);
    return found->id;
  });
}

std::vector<Patient> patientsByName(const WorkspaceDb& db) {
  std::vector<std::pair<std::string, Patient>> keyed;
  for (const Json& record : db.all(kPatientsStore)) {
    Patient patient = Patient::fromJson(record);
    // Each name's key is computed once rather than at every comparison.
    std::string key = collationKey(patient.name);
    keyed.emplace_back(std::move(key), std::move(patient));
  }
  // stable_sort keeps equal keys in store order: for 'Emily' stored before 'emily', the order
  // stays 'Emily', 'emily'.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Patient> patients;
  patients.reserve(keyed.size());
  for (auto& entry : keyed) patients.push_back(std::move(entry.second));
  return patients;
}

LoadedWorkspace loadWorkspace(const OpenWorkspace& open) {
  LoadedWorkspace loaded{.workspace = open.workspace, .actor = open.actor};
  loaded.patients = patientsByName(open.db);
  for (const Json& record : open.db.all(kVisitsStore))
    loaded.visits.push_back(Visit::fromJson(record));
  const std::optional<Json> stored = open.db.get(kTemplatesStore, kCurrentTemplateId);
  // learned is true only when a record is stored under kCurrentTemplateId; otherwise the default
  // template is used with the record's other fields default-built.
  loaded.learned = stored.has_value();
  loaded.templateRecord = stored ? TemplateRecord::fromJson(*stored)
                                 : TemplateRecord{.noteTemplate = defaultTemplate()};
  return loaded;
}

Json listedVisitJson(const Visit& visit) {
  Json json = visit.toJson();
  json.erase("transcript");
  return json;
}

Json LoadedWorkspace::toJson() const {
  Json patientList = Json::array();
  for (const Patient& patient : patients) patientList.push_back(patient.toJson());
  Json visitList = Json::array();
  for (const Visit& visit : visits) visitList.push_back(listedVisitJson(visit));
  Json result = Json::object();
  result["workspace"] = workspace.toJson();
  result["patients"] = std::move(patientList);
  result["visits"] = std::move(visitList);
  result["template"] = noteTemplateToJson(templateRecord.noteTemplate);
  result["learned"] = learned;
  // The samples come from the full record's JSON, while the template is written separately by
  // noteTemplateToJson.
  result["samples"] = templateRecord.toJson()["samples"];
  result["synthetic"] = workspace.kind == WorkspaceKind::Sample;
  result["actor"] = actor;
  return result;
}

}  // namespace quillary
