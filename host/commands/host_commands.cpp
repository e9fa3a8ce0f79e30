// The host's own commands: the deliverables folder, revealing an exported file, opening a link.
#include <algorithm>
#include <mutex>
#include <system_error>

#include "common/text.h"
#include "host/commands/command_table.h"
#include "host/commands/desktop_actions.h"
#include "workspace/deliverables.h"

namespace quillary::commands {
namespace {

// These guard the backend that setDesktopActions installs and desktopActions hands out. Each
// reader gets its own shared_ptr copy, so a later replacement does not destroy one still in use.
std::mutex actionsMutex;
std::shared_ptr<DesktopActions> installedActions;

// Called only after a command's own checks, so bad arguments are reported as such even when no
// backend is installed.
std::shared_ptr<DesktopActions> requireDesktop() {
  auto actions = desktopActions();
  if (!actions) throw CommandError(codes::kFailed, "no desktop to hand this to");
  return actions;
}

// Returns the folder path as a JSON text; a failure to find it becomes kFailed with its message.
Json deliverablesDirCommand(const Json& /*args*/, const CommandContext& context) {
  Outcome<std::string> folder = deliverablesDir(context.homeDir);
  if (!folder) throw CommandError(codes::kFailed, folder.message());
  return *folder;
}

// True when `path` names something strictly below `folder`, after symbolic links and ".." are
// resolved, so a link inside the folder that points elsewhere is outside.
bool isStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  auto resolvedPath = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  auto resolvedFolder = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  // The comparison is by path components, not characters. With folder /home/a/Deliverables,
  // /home/a/Deliverables/x.pdf is inside. /home/a/DeliverablesX/y differs at one component, and
  // the folder itself leaves pathAt at the end, so both are refused. A failure to resolve either
  // path also counts as outside.
  auto [folderEnd, pathAt] = std::mismatch(resolvedFolder.begin(), resolvedFolder.end(),
                                           resolvedPath.begin(), resolvedPath.end());
  return folderEnd == resolvedFolder.end() && pathAt != resolvedPath.end();
}

Json revealItemInDirCommand(const Json& args, const CommandContext& context) {
  // The interface passes a list with one path; a single "path" is accepted too.
  std::vector<std::string> paths;
  if (args.is_object() && args.contains("paths")) {
    const Json& list = args["paths"];
    if (!list.is_array() || list.empty()) {
      throw CommandError(codes::kInvalidArguments, "argument \"paths\" must be a list of paths");
    }
    for (const Json& item : list) {
      if (!item.is_string()) {
        throw CommandError(codes::kInvalidArguments, "argument \"paths\" must hold texts");
      }
      paths.push_back(item.get<std::string>());
    }
  } else {
    paths.push_back(requireString(args, "path"));
  }
  // Every path is checked before any is revealed, so one bad entry shows nothing. A desktop
  // failure part-way still leaves the earlier ones shown.
  Outcome<std::string> folder = deliverablesDir(context.homeDir);
  if (!folder) throw CommandError(codes::kFailed, folder.message());
  for (const std::string& text : paths) {
    std::filesystem::path path(text);
    if (!path.is_absolute() || !isStrictlyInside(path, *folder)) {
      throw CommandError(codes::kRefused,
                         "only files inside the deliverables folder can be shown: " + text);
    }
    std::error_code error;
    // A missing file with no file-system error reports ENOENT's text followed by the path; any
    // other error reports its own message.
    if (!std::filesystem::exists(path, error)) {
      throw CommandError(
          codes::kFailed,
          error ? error.message() : std::generic_category().message(ENOENT) + ": " + text);
    }
  }
  auto actions = requireDesktop();
  for (const std::string& text : paths) {
    const Outcome<void> shown = actions->revealItem(text);
    if (!shown) throw CommandError(codes::kFailed, shown.message());
  }
  return nullptr;
}

Json openUrlCommand(const Json& args, const CommandContext& /*context*/) {
  std::string url = requireString(args, "url");
  if (!isOpenableUrl(url)) {
    throw CommandError(codes::kRefused,
                       "only http, https, mailto and tel addresses can be opened: " + url);
  }
  const Outcome<void> opened = requireDesktop()->openUri(url);
  if (!opened) throw CommandError(codes::kFailed, opened.message());
  return nullptr;
}

}  // namespace

void setDesktopActions(std::shared_ptr<DesktopActions> actions) {
  std::lock_guard lock(actionsMutex);
  installedActions = std::move(actions);
}

std::shared_ptr<DesktopActions> desktopActions() {
  std::lock_guard lock(actionsMutex);
  return installedActions;
}

bool isOpenableUrl(const std::string& url) {
  // Any byte at or below 0x20 (space and controls) or equal to 0x7F rejects the address. Bytes
  // from 0x80 up, as in UTF-8 text, pass.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  std::string lower = asciiLower(url);
  for (const char* prefix : {"http://", "https://", "mailto:", "tel:"}) {
    if (startsWith(lower, prefix) && lower.size() > std::string_view(prefix).size()) return true;
  }
  return false;
}

// The macro stringizes its first argument into the dispatch name, so renaming it changes what
// callers must send.
QUILLARY_COMMAND(deliverables_dir, deliverablesDirCommand);
QUILLARY_COMMAND(reveal_item_in_dir, revealItemInDirCommand);
QUILLARY_COMMAND(open_url, openUrlCommand);

}  // namespace quillary::commands
