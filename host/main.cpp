// The quillary executable: the desktop window, `quillary serve` and the command-line tools.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: quillary [options]\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  --help      print this help and exit\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("Quillary %s\n", QUILLARY_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "quillary: unknown argument '%s'\n\n%s", argv[i], kUsage);
    return 2;
  }
  std::fputs(kUsage, stdout);
  return 0;
}
