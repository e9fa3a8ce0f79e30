/*
 * Keeps the subcommands that QUILLARY_SUBCOMMAND registers in one process-wide list and builds
 * from it the sorted listing, the usage errors and the --help text. Registration only appends,
 * during static initialisation; every other function here only reads the list.
 */
#include "host/cli/subcommand.h"

#include <algorithm>
#include <iostream>
#include <string_view>

namespace quillary::cli {
namespace {

// A function-local static exists before the first registration, whatever order the files' static
// initialisers run in.
std::vector<Subcommand>& registry() {
  static std::vector<Subcommand> commands;
  return commands;
}

}  // namespace

bool registerSubcommand(const Subcommand& command) {
  registry().push_back(command);
  return true;
}

std::vector<Subcommand> subcommands() {
  std::vector<Subcommand> sorted = registry();
  std::sort(sorted.begin(), sorted.end(), [](const Subcommand& a, const Subcommand& b) {
    return std::string_view(a.name) < std::string_view(b.name);
  });
  return sorted;
}

int usageError(const Subcommand& command) {
  std::cerr << "usage: quillary " << command.usage << "\n"
            << "Run `quillary " << command.name << " --help` for more.\n";
  return kExitUsage;
}

// A name that was never registered writes nothing and still returns kExitUsage.
int usageError(const char* name) {
  for (const Subcommand& command : registry()) {
    if (std::string_view(command.name) == name) return usageError(command);
  }
  return kExitUsage;
}

std::string subcommandHelp(const Subcommand& command) {
  std::string summary = command.summary;
  // Only an ASCII lower-case first letter is raised, so "print the values" becomes "Print the
  // values." below.
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z') summary[0] -= 'a' - 'A';
  std::string text = "Usage: quillary " + std::string(command.usage) + "\n\n" + summary + ".\n";
  if (command.help[0] != '\0') text += "\n" + std::string(command.help);
  text +=
      "\nExit status: 0 done; 1 a file could not be read or a value was refused (the rest was "
      "done);\n2 bad usage.\n";
  return text;
}

}  // namespace quillary::cli
