// Writes the built-in sample archive (index.json and its eight notes) into a folder:
//   sample_archive OUTPUT_DIR
// The output is the same bytes on every run; the repository keeps it in samples/archive/.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/sample_archive/sample_archive.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "could not write " << path.string() << "\n";
    return false;
  }
  std::cout << path.string() << " (" << bytes.size() << " bytes)\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sample_archive OUTPUT_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    for (const auto& file : quillary::samples::sampleArchiveFiles()) {
      if (!writeFile(dir / file.name, file.bytes)) return 1;
    }
    if (!writeFile(dir / "index.json", quillary::samples::sampleArchiveIndex())) return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
