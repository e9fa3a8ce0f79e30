#pragma once
// The user's home folder, for the folders the program keeps its files in.
//
//   std::filesystem::path documents = quillary::homeFolder() / "Documents";
//
// $HOME when it is set and not empty, else the password database's entry for this user. Empty
// when neither knows.

#include <filesystem>

namespace quillary {

std::filesystem::path homeFolder();

}  // namespace quillary
