#pragma once
// Command-line subcommands of the quillary executable (`quillary extract`, `quillary learn`, ...).
//
// Each subcommand lives in its own file in this folder and registers itself:
//
//   static int runExtract(const std::vector<std::string>& args);
//   QUILLARY_SUBCOMMAND(extract, "extract [--spoken] FILE... | DIR", "print the values found",
//                       "  --spoken   read the text as spoken first\n", runExtract);
//
// The files are compiled straight into the executable, so the registrations are never dropped.
// `quillary NAME --help` prints the usage, the summary and the help text; the command itself
// never sees --help. A subcommand returns the process exit status, the same for every command:
// kExitDone, kExitSkipped when a file could not be read or a value was refused (the rest is
// still done), kExitUsage for bad usage.

#include <string>
#include <vector>

namespace quillary::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitSkipped = 1;
inline constexpr int kExitUsage = 2;

using SubcommandFn = int (*)(const std::vector<std::string>& args);

struct Subcommand {
  const char* name;
  const char* usage;    // after "quillary ", e.g. "extract [--spoken] FILE... | DIR"
  const char* summary;  // one line, lower case, no full stop
  const char* help;     // the arguments and options, two spaces in, one a line
  SubcommandFn run;
};

// Every registered subcommand, sorted by name.
std::vector<Subcommand> subcommands();
bool registerSubcommand(const Subcommand& command);

// Writes "usage: quillary <usage>" and a pointer to --help on standard error; returns kExitUsage.
int usageError(const Subcommand& command);
int usageError(const char* name);

// The text `quillary NAME --help` prints.
std::string subcommandHelp(const Subcommand& command);

}  // namespace quillary::cli

#define QUILLARY_SUBCOMMAND(name, usage, summary, help, fn)                  \
  [[maybe_unused]] static const bool quillary_subcommand_registered_##name = \
      ::quillary::cli::registerSubcommand({#name, usage, summary, help, fn})
