// The quillary executable: the desktop window, `quillary serve` and the command-line tools.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/cli/subcommand.h"

namespace {

void printUsage(std::FILE* out) {
  std::fputs(
      "Usage: quillary [options]\n"
      "       quillary <command> [arguments]\n"
      "\n"
      "Options:\n"
      "  --version   print the version and exit\n"
      "  --help      print this help and exit\n",
      out);
  auto commands = quillary::cli::subcommands();
  if (!commands.empty()) {
    std::fputs("\nCommands:\n", out);
    for (const auto& command : commands) {
      std::fprintf(out, "  %-40s %s\n", command.usage, command.summary);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    for (const auto& command : quillary::cli::subcommands()) {
      if (args[0] == command.name) {
        return command.run(std::vector<std::string>(args.begin() + 1, args.end()));
      }
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--version") {
      std::printf("Quillary %s\n", QUILLARY_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return 0;
    }
  }
  if (!args.empty()) {
    std::fprintf(stderr, "quillary: unknown argument '%s'\n\n", args[0].c_str());
    printUsage(stderr);
    return 2;
  }
  printUsage(stdout);
  return 0;
}
