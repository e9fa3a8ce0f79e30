// quillary-maker-service: runs the stand-in of the maker's service on 127.0.0.1 until it is
// interrupted. See README.md beside this file.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "maker_service.h"

namespace {

// Printed on standard output for --help, and on standard error, with exit status 2, for any bad
// argument.
const char* kUsage =
    "usage: quillary-maker-service [--port N] [--not-ready REASON] [--job-seconds S]\n"
    "                              [--transcript TEXT] [--fail MESSAGE] [--job-prefix TEXT]\n"
    "                              [--link-lifetime S] [--access-lifetime S]\n";

}  // namespace

int main(int argc, char** argv) {
  quillary::test_support::MakerServiceSettings settings;
  int port = 0;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--help" || option == "-h") {
        std::cout << kUsage;
        return 0;
      }
      // Every option except help takes exactly one value; an option at the end with no value is a
      // usage error.
      if (i + 1 >= argc) throw std::invalid_argument(option);
      const std::string value = argv[++i];
      if (option == "--port") {
        // Port 0, the default, lets start() pick any free port. std::stoi and std::stod throw on
        // text that is not a number, and the catch below turns that into the usage message.
        port = std::stoi(value);
      } else if (option == "--not-ready") {
        settings.transcriptionReady = false;
        settings.transcriptionReason = value;
      } else if (option == "--job-seconds") {
        settings.jobSeconds = std::stod(value);
      } else if (option == "--transcript") {
        settings.transcript = value;
      } else if (option == "--fail") {
        settings.failMessage = value;
      } else if (option == "--job-prefix") {
        settings.jobPrefix = value;
      } else if (option == "--link-lifetime") {
        settings.linkLifetimeSeconds = std::stod(value);
      } else if (option == "--access-lifetime") {
        settings.accessLifetimeSeconds = std::stod(value);
      } else {
        throw std::invalid_argument(option);
      }
    }
  } catch (const std::exception&) {
    std::cerr << kUsage;
    return 2;
  }

  // Block the stop signals in every thread; the main thread waits for one below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Set before the service starts, so the server threads inherit the blocked mask and only sigwait
  // receives SIGINT or SIGTERM.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  quillary::test_support::MakerService service(settings);
  try {
    service.start(port);
  } catch (const std::exception& error) {
    // A port that cannot be bound ends the program with status 1.
    std::cerr << error.what() << "\n";
    return 1;
  }
  int received = 0;
  sigwait(&stopSignals, &received);
  // stop() joins the listening thread before the exit status is returned.
  service.stop();
  return 0;
}
