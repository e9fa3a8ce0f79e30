// `quillary import-plan [--data-dir DIR] [--workspace ID] PATH...`: the import plan for an
// archive of past notes, as JSON, without storing anything.
//
//   quillary import-plan samples/archive
//   quillary import-plan --workspace w_abc ~/old-notes/2025 ~/old-notes/letter.pdf
//
// A folder is read with every file below it, each named by its path from the folder's parent
// ("2025/May/note.txt"); a single file by its name. With --workspace the plan is made against
// that workspace's patients and earlier imports (its database must already exist); without it,
// against an empty workspace. Output: {"groups": [...], "unmatched": [...], "errors": [...]}.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "continuity/archive.h"
#include "host/cli/subcommand.h"
#include "records/data_dir.h"
#include "records/database_error.h"
#include "records/workspace_db.h"
#include "workspace/archive_import.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: quillary import-plan [--data-dir DIR] [--workspace ID] PATH...\n";

bool addFile(const fs::path& file, const std::string& relative,
             std::vector<quillary::ArchiveFile>& files) {
  std::string bytes;
  std::string error;
  if (!quillary::cli::readInput(file.string(), bytes, error)) {
    std::cerr << error << "\n";
    return false;
  }
  files.push_back({file.filename().string(), relative, std::move(bytes)});
  return true;
}

// Every regular file below the folder, in path order, named from the folder's parent.
bool addFolder(const fs::path& folder, std::vector<quillary::ArchiveFile>& files) {
  const fs::path base = folder.lexically_normal().parent_path();
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) found.push_back(it->path());
  }
  if (ec) {
    std::cerr << folder.string() << ": " << ec.message() << "\n";
    return false;
  }
  std::sort(found.begin(), found.end());
  bool ok = true;
  for (const fs::path& file : found) {
    const fs::path normal = file.lexically_normal();
    const fs::path relative = base.empty() ? normal : normal.lexically_relative(base);
    ok = addFile(file, relative.generic_string(), files) && ok;
  }
  return ok;
}

int runImportPlan(const std::vector<std::string>& args) {
  std::optional<fs::path> dataDirFlag;
  std::optional<std::string> workspaceId;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--data-dir" || args[i] == "--workspace") && i + 1 < args.size()) {
      if (args[i] == "--data-dir") {
        dataDirFlag = args[++i];
      } else {
        workspaceId = args[++i];
      }
    } else if (args[i].starts_with("--")) {
      std::cerr << kUsage;
      return 2;
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.empty() || (dataDirFlag && !workspaceId)) {
    std::cerr << kUsage;
    return 2;
  }

  bool failed = false;
  std::vector<quillary::ArchiveFile> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      failed = !addFolder(path, files) || failed;
    } else {
      failed = !addFile(path, "", files) || failed;
    }
  }

  const quillary::ArchiveReadResult read = quillary::readArchiveFiles(files);
  quillary::ImportPlan plan;
  try {
    if (workspaceId) {
      if (!quillary::isValidWorkspaceId(*workspaceId)) {
        std::cerr << "not a workspace id: " << *workspaceId << "\n";
        return 2;
      }
      const fs::path dataDir = quillary::resolveDataDir(dataDirFlag);
      // Opening creates a missing database; a plan must leave the data folder as it found it.
      if (!fs::exists(dataDir / quillary::workspaceDbName(*workspaceId))) {
        std::cerr << "no workspace " << *workspaceId << " in " << dataDir.string() << "\n";
        return 1;
      }
      const quillary::WorkspaceDb db = quillary::WorkspaceDb::open(dataDir, *workspaceId);
      plan = quillary::planImport(db, read.parsed);
      db.close();
    } else {
      plan = quillary::groupArchive(read.parsed, {}, {});
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }

  quillary::Json out = quillary::importPlanToJson(plan);
  out["errors"] = read.errors;
  std::cout << out.dump(2) << "\n";
  return failed ? 1 : 0;
}

}  // namespace

[[maybe_unused]] static const bool quillary_subcommand_registered_import_plan =
    quillary::cli::registerSubcommand(
        {"import-plan", "import-plan [--data-dir DIR] [--workspace ID] PATH...",
         "print the import plan for an archive of past notes, storing nothing", runImportPlan});
