// Writes the three built-in sample notes into a folder:
//   sample_notes OUTPUT_DIR
// The output is the same bytes on every run; the repository keeps it in samples/.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/sample_notes/sample_notes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sample_notes OUTPUT_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    for (const auto& file : quillary::samples::builtInSampleFiles()) {
      std::ofstream out(dir / file.name, std::ios::binary | std::ios::trunc);
      out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
      if (!out) {
        std::cerr << "could not write " << (dir / file.name).string() << "\n";
        return 1;
      }
      std::cout << (dir / file.name).string() << " (" << file.bytes.size() << " bytes)\n";
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
