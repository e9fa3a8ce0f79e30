// `quillary serve [--port N] [--data-dir DIR] [--open]`
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/module.h"
#include "host/cli/subcommand.h"
#include "host/serve/opener.h"
#include "host/serve/serve_module.h"
#include "records/data_dir.h"

namespace {

constexpr const char* kUsage = "usage: quillary serve [--port N] [--data-dir DIR] [--open]\n";

// Ctrl-C and termination write one byte here; a waiting thread reads it and stops the server.
// A process-wide handler rather than a blocked signal: libraries loaded with the executable
// (the web view's script engine) start threads of their own before we could block anything,
// and any of them may be the one the signal is delivered to.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// The server of the serve module, closed when it goes.
class ServedSite {
 public:
  explicit ServedSite(const quillary::serve::ServeOptions& options) {
    const quillary::Outcome<const quillary::ServeModule*> loaded =
        quillary::loadModule<quillary::ServeModule>(quillary::kServeModuleName,
                                                    quillary::kServeEntryPoint);
    if (!loaded) throw std::runtime_error(loaded.message());
    module_ = *loaded;
    server_ = module_->open(options);
  }
  ~ServedSite() { module_->close(server_); }
  ServedSite(const ServedSite&) = delete;
  ServedSite& operator=(const ServedSite&) = delete;

  std::string address() const { return module_->address(*server_); }
  bool run() { return module_->run(*server_); }
  void stop() { module_->stop(*server_); }

 private:
  const quillary::ServeModule* module_ = nullptr;
  quillary::serve::Server* server_ = nullptr;
};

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

  if (pipe(stopPipe) != 0) {
    std::perror("quillary serve");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    quillary::serve::ServeOptions options;
    options.port = port;
    options.dataDir = quillary::openDataDir(dataDirFlag);
    ServedSite server(options);
    std::printf("Quillary is serving on %s\n", server.address().c_str());
    std::fflush(stdout);
    // The browser gets a private file that forwards to the address: the token never appears
    // on a command line. The file is removed when serving ends.
    std::optional<quillary::serve::OpenerFile> opener;
    if (open) {
      opener.emplace(server.address());
      quillary::serve::openInBrowser(opener->path());
    }

    // Every write has committed by the time its command replied: stopping is all there is to do.
    std::thread waiter([&] {
      char byte = 0;
      while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (byte == 1) server.stop();
    });
    const bool ok = server.run();
    // The listener ended by itself (or was stopped): release the waiter with a byte of its own.
    const char done = 2;
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &done, 1);
    waiter.join();
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillary serve: %s\n", error.what());
    return 1;
  }
}

}  // namespace

QUILLARY_SUBCOMMAND(serve, "serve [--port N] [--data-dir DIR] [--open]",
                    "serve the interface to a browser on this machine",
                    "  --port N        listen on port N of 127.0.0.1 (default 0: any free port); "
                    "the address,\n"
                    "                  with its access token, is printed on the first line\n"
                    "  --data-dir DIR  keep the records in DIR (default: $QUILLARY_DATA_DIR, "
                    "else\n"
                    "                  $XDG_DATA_HOME/quillary)\n"
                    "  --open          open the address in the default browser\n",
                    runServe);
