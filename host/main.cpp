// The quillary executable: the desktop window, `quillary serve` and the command-line tools.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cli/subcommand.h"
#include "host/platform/desktop_host.h"
#include "records/data_dir.h"

namespace {

// Takes the stream so that --help prints to stdout while a usage error prints to stderr.
void printUsage(std::FILE* out) {
  std::fputs(
      "Usage: quillary [options]\n"
      "       quillary <command> [arguments]\n"
      "\n"
      "Without a command, opens the Quillary window.\n"
      "\n"
      "Options:\n"
      "  --data-dir DIR   keep the records in DIR (default: $QUILLARY_DATA_DIR, else\n"
      "                   $XDG_DATA_HOME/quillary)\n"
      "  --dev            load the interface from the development server on port 5182\n"
      "  --version        print the version and exit\n"
      "  --help           print this help and exit\n",
      out);
  auto commands = quillary::cli::subcommands();
  if (!commands.empty()) {
    std::fputs("\nCommands:\n", out);
    for (const auto& command : commands) {
      // Names are padded to twelve columns so the summaries line up.
      std::fprintf(out, "  %-12s %s\n", command.name, command.summary);
    }
    std::fputs("\n`quillary COMMAND --help` describes a command's arguments and options.\n", out);
  }
  std::fputs(
      "\nExit status: 0 done; 1 a file could not be read or a value was refused (the rest was "
      "done);\n2 bad usage.\n",
      out);
}

int openWindow(const std::optional<std::string>& dataDirFlag, bool dev,
               const std::string& smokeSnapshot, bool smokeRecording) {
  try {
    // Checked before the data folder is opened, so a session without a display gets the pointer to
    // `quillary serve` and nothing else.
    if (!quillary::desktopSessionAvailable()) {
      std::fputs(
          "quillary: no display to open the window on; run `quillary serve` to use Quillary in "
          "a browser\n",
          stderr);
      return 1;
    }
    quillary::DesktopHostOptions options;
    std::optional<std::filesystem::path> flag;
    // An absent flag leaves the optional empty, so openDataDir chooses the folder itself.
    if (dataDirFlag) flag = *dataDirFlag;
    options.dataDir = quillary::openDataDir(flag);
    options.dev = dev;
    options.smokeSnapshot = smokeSnapshot;
    options.smokeRecording = smokeRecording;
    return quillary::runDesktopHost(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running the Orvane shell: %s\n", error.what());
    return 1;
  }
}

int runSubcommand(const quillary::cli::Subcommand& command, const std::vector<std::string>& args) {
  // The command's own name is dropped; the command sees only its arguments.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // "--help" anywhere wins: `quillary NAME a --help` prints the command's help and runs nothing.
  for (const std::string& arg : rest) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(quillary::cli::subcommandHelp(command).c_str(), stdout);
      return quillary::cli::kExitDone;
    }
  }
  // A command reports what it could not do and carries on; whatever escapes it still ends the
  // process with a line rather than an abort.
  try {
    return command.run(rest);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillary %s: %s\n", command.name, error.what());
    return quillary::cli::kExitSkipped;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    // A command is recognised only as the first argument; `quillary --dev serve` reaches the loop
    // below, where "serve" is an unknown argument.
    for (const auto& command : quillary::cli::subcommands()) {
      if (args[0] == command.name) return runSubcommand(command, args);
    }
  }
  std::optional<std::string> dataDir;
  std::string smokeSnapshot;  // test hooks, left out of the usage on purpose
  bool smokeRecording = false;
  bool dev = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--version") {
      std::printf("Quillary %s\n", QUILLARY_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return 0;
    }
    if (arg == "--dev") {
      dev = true;
    } else if ((arg == "--data-dir" || arg == "--smoke-snapshot" || arg == "--smoke-recording") &&
               i + 1 < args.size()) {
      // "--smoke-recording" also takes the next argument as the snapshot path; a repeated flag
      // keeps its last value.
      smokeRecording = smokeRecording || arg == "--smoke-recording";
      (arg == "--data-dir" ? dataDir.emplace() : smokeSnapshot) = args[++i];
    } else if (arg.starts_with("--data-dir=")) {
      // The "--data-dir=DIR" form; "--data-dir=" gives an empty folder name.
      dataDir = arg.substr(std::string_view("--data-dir=").size());
    } else {
      std::fprintf(stderr, "quillary: unknown argument '%s'\n\n", arg.c_str());
      printUsage(stderr);
      return quillary::cli::kExitUsage;
    }
  }
  return openWindow(dataDir, dev, smokeSnapshot, smokeRecording);
}
