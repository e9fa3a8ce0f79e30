#pragma once
// The data folder that holds every records database of this user.
//
//   std::filesystem::path dir = quillary::openDataDir(flagValue);  // flag: --data-dir, if given
//   auto db = quillary::WorkspaceDb::open(dir, wsId);
//
// Chosen in this order: the --data-dir value, else $QUILLARY_DATA_DIR, else
// $XDG_DATA_HOME/quillary, else ~/.local/share/quillary. Empty values count as unset.

#include <filesystem>
#include <optional>

namespace quillary {

// Where the data folder is; reads the environment (the home folder as common/home_folder.h finds
// it), touches nothing on disk. Throws std::runtime_error when no location can be found.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& flag);

// Creates the folder and any missing parents readable by the owner only (0700); a folder that
// exists is left as it is. Throws std::filesystem::filesystem_error when it cannot be created.
void ensureDataDir(const std::filesystem::path& dir);

// resolveDataDir, then ensureDataDir; returns the folder.
std::filesystem::path openDataDir(const std::optional<std::filesystem::path>& flag);

}  // namespace quillary
