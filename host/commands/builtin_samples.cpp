/*
 * Loads sample files from the asset table built into the executable: each is looked up by path,
 * decompressed and returned under its bare name. loadSampleArchive first reads the archive's file
 * list from index.json, then loads each listed file in that order. A missing, damaged or badly
 * listed file throws.
 */
#include "host/commands/builtin_samples.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json.h"

namespace quillary {

namespace {

constexpr std::string_view kSamplesFolder = "/samples/";
constexpr std::string_view kArchiveFolder = "/samples/archive/";

// Either failure throws with the full asset path, e.g. "the built-in file
// /samples/hollowbrook-note-2.pdf is missing".
std::string builtInFile(const AssetTable& table, const std::string& path) {
  const AssetEntry* entry = table.find(path);
  if (!entry) throw std::runtime_error("the built-in file " + path + " is missing");
  std::optional<std::string> bytes = decompressAsset(*entry->blob);
  if (!bytes) throw std::runtime_error("the built-in file " + path + " is damaged");
  return std::move(*bytes);
}

// A name from the archive's list must stay inside the archive's folder.
bool isPlainFileName(const std::string& name) {
  // "." and ".." are refused along with any slash or backslash; joined to "/samples/archive/",
  // they would name the folder or its parent.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::vector<NoteFile> loadBuiltInSamples(const AssetTable& table) {
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    files.push_back({name, builtInFile(table, std::string(kSamplesFolder) + name)});
  }
  return files;
}

std::vector<ArchiveFile> loadSampleArchive(const AssetTable& table) {
  const std::string indexPath = std::string(kArchiveFolder) + "index.json";
  // Bad JSON comes back discarded, fails is_array and gets the same message as a list of the wrong
  // shape.
  const Json index = Json::parse(builtInFile(table, indexPath), nullptr, false);
  if (!index.is_array()) throw std::runtime_error(indexPath + " is not a list of file names");
  std::vector<ArchiveFile> files;
  for (const Json& item : index) {
    if (!item.is_string() || !isPlainFileName(item.get<std::string>())) {
      throw std::runtime_error(indexPath + " is not a list of file names");
    }
    const std::string name = item.get<std::string>();
    files.push_back({name, "", builtInFile(table, std::string(kArchiveFolder) + name)});
  }
  return files;
}

}  // namespace quillary
