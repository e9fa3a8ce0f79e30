#pragma once
// The built-in sample archive (samples/archive in the source tree, QUILLARY_SOURCE_DIR), read as
// the import screen reads it: the files of index.json, in its order, without folder paths.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "continuity/archive.h"

namespace quillary::test_support {

inline std::vector<ArchiveFile> sampleArchiveFiles() {
  const std::filesystem::path dir = std::filesystem::path(QUILLARY_SOURCE_DIR) / "samples/archive";
  auto slurp = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  std::vector<ArchiveFile> files;
  for (const Json& name : Json::parse(slurp(dir / "index.json"))) {
    files.push_back({name.get<std::string>(), "", slurp(dir / name.get<std::string>())});
  }
  return files;
}

}  // namespace quillary::test_support
