// Writes the built-in sample archive (index.json and its eight notes) into a folder:
//   sample_archive OUTPUT_DIR
// The output is the same bytes on every run; the repository keeps it in samples/archive/.
//
// Or an archive for trying the import screen, with a folder per year:
//   sample_archive --generated COUNT OUTPUT_DIR     COUNT text notes of twelve patients
//   sample_archive --troublesome OUTPUT_DIR         files an import must survive, and two notes

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sample_archive/sample_archive.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "could not write " << path.string() << "\n";
    return false;
  }
  std::cout << path.string() << " (" << bytes.size() << " bytes)\n";
  return true;
}

int usage() {
  std::cerr << "usage: sample_archive OUTPUT_DIR\n"
               "       sample_archive --generated COUNT OUTPUT_DIR\n"
               "       sample_archive --troublesome OUTPUT_DIR\n";
  return 2;
}

int writeAll(const std::filesystem::path& dir,
             const std::vector<quillary::samples::SampleFile>& files) {
  try {
    for (const auto& file : files) {
      if (!writeFile(dir / file.name, file.bytes)) return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--generated") {
    int count = 0;
    try {
      count = std::stoi(args[1]);
    } catch (const std::exception&) {
      return usage();
    }
    if (count < 1 || count > 100000) return usage();
    return writeAll(args[2], quillary::samples::generatedArchiveFiles(count));
  }
  if (args.size() == 2 && args[0] == "--troublesome") {
    try {
      return writeAll(args[1], quillary::samples::troublesomeArchiveFiles());
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }
  if (args.size() != 1 || args[0].starts_with("--")) return usage();
  const std::filesystem::path dir = args[0];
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
