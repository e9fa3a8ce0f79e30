#include "host/cli/subcommand.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace quillary::cli {
namespace {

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

bool readInput(const std::string& path, std::string& out, std::string& error) {
  if (path.empty() || path == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    out = buffer.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace quillary::cli
