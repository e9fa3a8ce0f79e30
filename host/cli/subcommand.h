#pragma once
// Command-line subcommands of the quillary executable (`quillary extract`, `quillary learn`, ...).
//
// Each subcommand lives in its own file in this folder and registers itself:
//
//   static int runExtract(const std::vector<std::string>& args);
//   QUILLARY_SUBCOMMAND(extract, "extract [--spoken] [FILE|-]", "print the values found", runExtract);
//
// The files are compiled straight into the executable, so the registrations are never dropped.
// A subcommand returns the process exit status: 0 done, 1 failed, 2 refused input or usage.

#include <string>
#include <vector>

namespace quillary::cli {

using SubcommandFn = int (*)(const std::vector<std::string>& args);

struct Subcommand {
  const char* name;
  const char* usage;
  const char* summary;
  SubcommandFn run;
};

// Every registered subcommand, sorted by name.
std::vector<Subcommand> subcommands();
bool registerSubcommand(const Subcommand& command);

// Reads a whole file, or standard input for "-" or an empty path. False with a message on failure.
bool readInput(const std::string& path, std::string& out, std::string& error);

}  // namespace quillary::cli

#define QUILLARY_SUBCOMMAND(name, usage, summary, fn)                                  \
  [[maybe_unused]] static const bool quillary_subcommand_registered_##name =           \
      ::quillary::cli::registerSubcommand({#name, usage, summary, fn})
