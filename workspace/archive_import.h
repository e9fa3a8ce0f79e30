#pragma once
// Planning an archive import against a workspace, and filing one confirmed group of notes.
//
//   ArchiveReadResult read = readArchiveFiles(files);
//   ImportPlan plan = quillary::planImport(db, read.parsed);     // stores nothing
//   ImportCommit done = quillary::commitImportGroup(db, plan.groups[0], "new", actor);
//   // done.patient: created (source "imported") or the chosen one; done.added: visits stored
//
// A commit is one transaction of the workspace database: the patient, every visit with its
// "imported" audit entry and the renumbering of the patient's visits are stored together or
// not at all. Database failures throw DatabaseError.

#include <string_view>
#include <vector>

#include "continuity/archive.h"
#include "records/record_types.h"
#include "records/workspace_db.h"

namespace quillary {

// The import plan for the notes against the workspace's patients and the fingerprints of the
// notes imported before.
ImportPlan planImport(const WorkspaceDb& db, const std::vector<ArchiveNote>& notes);

struct ImportCommit {
  Patient patient;
  int added = 0;
};

// `target`: "new", or the id of the patient to file the notes under; an id the workspace does
// not have is refused (Refusal) and nothing is stored.
ImportCommit commitImportGroup(const WorkspaceDb& db, const ImportGroup& group,
                               std::string_view target, std::string_view actor);

}  // namespace quillary
