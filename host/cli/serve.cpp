// `quillary serve [--port N] [--data-dir DIR] [--open]`
#include "host/serve/serve.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "host/cli/subcommand.h"
#include "records/data_dir.h"

namespace {

constexpr const char* kUsage = "usage: quillary serve [--port N] [--data-dir DIR] [--open]\n";

// Opens the address in the default browser without a shell between us and the address.
void openInBrowser(const std::string& address) {
  const pid_t child = fork();
  if (child == 0) {
    execlp("xdg-open", "xdg-open", address.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

int runServe(const std::vector<std::string>& args) {
  int port = 0;
  std::optional<std::filesystem::path> dataDirFlag;
  bool open = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--port" && i + 1 < args.size()) {
      char* end = nullptr;
      const long value = std::strtol(args[++i].c_str(), &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      port = static_cast<int>(value);
    } else if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDirFlag = args[++i];
    } else if (args[i] == "--open") {
      open = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  // Ctrl-C and termination are taken by one thread that stops the server cleanly; every write has
  // committed by the time a command replies, so there is nothing else to save.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    quillary::serve::ServeOptions options;
    options.port = port;
    options.dataDir = quillary::openDataDir(dataDirFlag);
    quillary::serve::Server server(options);
    std::printf("Quillary is serving on %s\n", server.address().c_str());
    std::fflush(stdout);
    if (open) openInBrowser(server.address());

    std::atomic<bool> finished{false};
    std::thread waiter([&] {
      const timespec pause{0, 200 * 1000 * 1000};
      while (!finished) {
        if (sigtimedwait(&stopSignals, nullptr, &pause) > 0) {
          server.stop();
          return;
        }
      }
    });
    const bool ok = server.run();
    finished = true;
    waiter.join();
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillary serve: %s\n", error.what());
    return 1;
  }
}

}  // namespace

QUILLARY_SUBCOMMAND(serve, "serve [--port N] [--data-dir DIR] [--open]",
                    "serve the interface to a browser on this machine", runServe);
