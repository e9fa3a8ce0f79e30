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

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "continuity/archive.h"
#include "host/cli/input_files.h"
#include "host/cli/subcommand.h"
#include "records/data_dir.h"
#include "records/database_error.h"
#include "records/workspace_db.h"
#include "workspace/archive_import.h"

namespace {

namespace fs = std::filesystem;

// "Reading 120 of 4,000 files…" on standard error, rewritten in place, when it is a terminal.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
  ~Progress() {
    if (shown_ && drawn_) std::cerr << "\r\033[K" << std::flush;
  }
  void show(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && done != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    drawn_ = true;
    std::cerr << "\r\033[KReading " << grouped(done) << " of " << grouped(total_)
              << (total_ == 1 ? " file" : " files") << "\u2026" << std::flush;
  }

 private:
  static std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
  }
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_;
};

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
      return quillary::cli::usageError("import-plan");
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.empty() || (dataDirFlag && !workspaceId)) {
    return quillary::cli::usageError("import-plan");
  }

  // One file at a time: only the file being read is held, never the whole archive's bytes.
  quillary::cli::InputFiles input = quillary::cli::listInputFiles(paths);
  quillary::ArchiveReadResult read;
  {
    Progress progress(input.files.size());
    std::size_t done = 0;
    for (const quillary::cli::InputFile& file : input.files) {
      progress.show(done++);
      quillary::ArchiveFile archiveFile;
      quillary::Outcome<std::string> bytes = quillary::cli::readInputFile(file.path);
      if (!bytes) {
        input.skipped = true;
        continue;
      }
      archiveFile.bytes = std::move(*bytes);
      archiveFile.name = fs::path(file.path).filename().string();
      // A folder's files are named by their path from the folder's parent; a named file by
      // nothing more than its name.
      if (file.relative != archiveFile.name) archiveFile.path = file.relative;
      quillary::ArchiveReadResult one = quillary::readArchiveFiles({std::move(archiveFile)});
      for (quillary::ArchiveNote& note : one.parsed) read.parsed.push_back(std::move(note));
      for (std::string& error : one.errors) read.errors.push_back(std::move(error));
    }
    progress.show(done);
  }
  const bool failed = input.skipped;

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
  std::cout << out.dump(2, ' ', false, quillary::Json::error_handler_t::replace) << "\n";
  return failed ? 1 : 0;
}

}  // namespace

[[maybe_unused]] static const bool quillary_subcommand_registered_import_plan =
    quillary::cli::registerSubcommand(
        {"import-plan", "import-plan [--data-dir DIR] [--workspace ID] PATH...",
         "print the import plan for an archive of past notes, storing nothing",
         "  PATH...         note files (.docx, .pdf, .txt, .md); a folder stands for every "
         "file below it,\n"
         "                  each named by its path from the folder's parent\n"
         "  --workspace ID  plan against that workspace's patients and earlier imports\n"
         "  --data-dir DIR  where that workspace is kept (default: $QUILLARY_DATA_DIR, else\n"
         "                  $XDG_DATA_HOME/quillary)\n"
         "A progress line is shown on standard error when it is a terminal.\n",
         runImportPlan});
