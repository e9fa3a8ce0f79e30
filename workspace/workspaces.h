#pragma once
// The workspaces of a data folder: opening one by id, the one of synthetic records, the practice
// workspace an account enters by a verified sign-in link, the name its audit entries carry, and
// what the screens load of an open workspace.
//
//   quillary::OpenWorkspace open = quillary::openWorkspace(dataDir, workspaceId);  // or Refusal
//   quillary::Visit visit = quillary::createVisit(open.db, patient, open.actor);
//
//   quillary::Workspace sample = quillary::openSampleWorkspace(dataDir);  // now the current one
//   quillary::LoadedWorkspace loaded = quillary::loadWorkspace(open);
//
// Finding or creating a workspace is serialised, so two windows asking at once still make one.
// Database failures throw DatabaseError.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "records/record_types.h"
#include "records/template_record.h"
#include "records/visit.h"
#include "records/workspace_db.h"

namespace quillary {

// A workspace of the meta database, opened. `actor` is the name its audit entries carry.
struct OpenWorkspace {
  Workspace workspace;
  WorkspaceDb db;
  std::string actor;
};

// Opens the workspace the meta database lists under `workspaceId`; refuses ("That workspace is not on this computer.")
// an id it does not list, so that naming one never creates a database file.
OpenWorkspace openWorkspace(const std::filesystem::path& dataDir, std::string_view workspaceId);

// The name written into the workspace's audit entries: "Synthetic records workspace" in the
// sample workspace; in a practice workspace its e-mail (the signed-in account's, stored when the
// link was redeemed), else "Signed-in clinician". It comes from the workspace alone, so whoever
// asks for an operation cannot choose the name it is recorded under.
std::string auditActor(const Workspace& workspace);

// Finds the one workspace of synthetic records, or creates it with its seeded patient, and makes
// it the current one. The workspace is listed only after its patient is stored, so a run that
// stops half-way leaves no sample workspace without its patient; a later call starts afresh.
Workspace openSampleWorkspace(const std::filesystem::path& dataDir);

// Opens the practice workspace of an account whose sign-in link was verified, creating it on the
// first sign-in (with the account's e-mail, which its audit entries then carry), and makes it the
// current one. Returns its id.
std::string enterPracticeWorkspace(const std::filesystem::path& dataDir, std::string_view accountId,
                                   std::string_view email);

// The workspace's patients by name as a reader orders a list (case and Latin accents aside:
// 'Émile' between 'Emily' and 'Zoe'); names that differ only there keep their store order.
std::vector<Patient> patientsByName(const WorkspaceDb& db);

// A visit as the workspace's lists carry it: every stored field but `transcript`. The lists
// hold every visit, while a dictation is read only by its own note (and by a search), so the
// dictations stay out of them.
Json listedVisitJson(const Visit& visit);

// What the screens of an open workspace read: its patients in list order, every visit, and the
// template in use (the default one until a format is learned).
struct LoadedWorkspace {
  Workspace workspace;
  std::vector<Patient> patients;
  std::vector<Visit> visits;
  TemplateRecord templateRecord;
  bool learned = false;
  std::string actor;

  // {workspace, patients, visits, template, learned, samples, synthetic, actor}, the visits as
  // listedVisitJson writes them.
  Json toJson() const;
};
LoadedWorkspace loadWorkspace(const OpenWorkspace& open);

}  // namespace quillary
