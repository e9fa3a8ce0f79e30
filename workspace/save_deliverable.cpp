#include "workspace/save_deliverable.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/clock.h"
#include "common/pattern.h"
#include "workspace/deliverables.h"

namespace quillary {

namespace fs = std::filesystem;

std::string cleanDeliverableName(std::string_view name) {
  static const Pattern unsafe(R"([\\/:*?"<>|]+)");
  std::string cleaned = unsafe.replaceAll(name, "-");
  if (cleaned.empty() || cleaned == "." || cleaned == "..") cleaned = "-";
  return cleaned;
}

Outcome<std::string> saveDeliverable(const std::vector<std::string>& folderParts,
                                     std::string_view fileName, std::string_view bytes,
                                     const fs::path& home) {
  const Outcome<std::string> base = deliverablesDir(home);
  if (!base) return Failure{base.message()};
  fs::path folder = fs::path(*base);
  for (const std::string& part : folderParts) folder /= cleanDeliverableName(part);
  const std::string name = cleanDeliverableName(fileName);

  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return Failure{error.message()};
  int n = 1;
  while (fs::exists(folder / ("v" + std::to_string(n)) / name, error)) ++n;
  if (error) return Failure{error.message()};
  const fs::path versionFolder = folder / ("v" + std::to_string(n));
  fs::create_directories(versionFolder, error);
  if (error) return Failure{error.message()};
  const fs::path target = versionFolder / name;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return Failure{std::strerror(errno)};
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return Failure{"could not write " + target.string()};
  return target.string();
}

std::vector<std::string> visitPdfFolderParts(std::string_view patientName, int visitNumber) {
  return {std::string(patientName), "visit-" + std::to_string(visitNumber)};
}

std::string visitPdfFileName(std::string_view patientName, std::string_view date, int visitNumber) {
  static const Pattern whiteSpace(R"(\s+)");
  return whiteSpace.replaceAll(patientName, "-") + "-" + std::string(date) + "-visit-" +
         std::to_string(visitNumber) + ".pdf";
}

std::string recordsExportFileName(bool synthetic) {
  return std::string("quillary-records-") + (synthetic ? "synthetic-" : "") + todayDate() + ".json";
}

}  // namespace quillary
