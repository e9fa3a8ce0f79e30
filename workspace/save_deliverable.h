#pragma once
// Writing an exported file into the deliverables folder, in a numbered version folder so that a
// later export never overwrites an earlier one.
//
//   auto saved = quillary::saveDeliverable({"Jonah Whitlock", "visit-2"},
//                                          "Jonah-Whitlock-2026-07-06-visit-2.pdf", pdfBytes);
//   // *saved == ".../Documents/Quillary/Jonah Whitlock/visit-2/v1/Jonah-Whitlock-...pdf"
//   if (!saved) offerAsDownload(pdfBytes);   // saved.message() says why (for the log)
//
// The download fallback belongs to the interface; this side only reports that it is needed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"

namespace quillary {

inline constexpr int kMaxDeliverableVersions = 1000;

// Control characters, terminal escape sequences and bidirectional controls are dropped, then
// every run of \ / : * ? " < > | becomes "-"; a name longer than 200 bytes is cut on a character
// boundary, keeping a short extension. A part that is then empty, "." or ".." becomes "-", so no
// name can climb out of the deliverables folder or hide what it is.
std::string cleanDeliverableName(std::string_view name);

// Writes the bytes to <deliverables folder>/<cleaned parts...>/v<n>/<cleaned file name> with the
// lowest n whose file does not exist yet (the file is created exclusively, so a save never
// replaces another). New folders are 0700 and the file 0600 whatever the umask. Gives up with a
// message after kMaxDeliverableVersions versions. `home` empty means the user's home folder.
// Gives the absolute path of the written file.
Outcome<std::string> saveDeliverable(const std::vector<std::string>& folderParts,
                                     std::string_view fileName, std::string_view bytes,
                                     const std::filesystem::path& home = {});

// Folder parts and file name of a visit's PDF: {patient name, "visit-" + n} and
// "<name with white space runs as ->-<date>-visit-<n>.pdf".
std::vector<std::string> visitPdfFolderParts(std::string_view patientName, int visitNumber);
std::string visitPdfFileName(std::string_view patientName, std::string_view date, int visitNumber);
// "quillary-records-" + ("synthetic-" for the sample workspace) + the UTC date + ".json".
std::string recordsExportFileName(bool synthetic);

}  // namespace quillary
