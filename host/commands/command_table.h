#pragma once
// The one table from command name to handler. The window's bridge, `quillary serve` and the tests
// all reach the native side through it: JSON arguments in, JSON result out, a refusal as
// `{code, message}`.
//
//   static quillary::Json deliverablesDir(const quillary::Json& args, const CommandContext& ctx);
//   QUILLARY_COMMAND(deliverables_dir, deliverablesDir);
//
//   CommandReply reply = commandTable().dispatch("deliverables_dir", Json::object(), context);
//   if (!reply.ok) log(reply.error.code, reply.error.message);
//
// A handler refuses by throwing `CommandError`; a core operation's Refusal (the state of a record
// forbids it) becomes code "invalid_arguments" with its message, a DatabaseError code "database"
// and any other exception code "internal".
// Handlers run on worker threads, several at once: they must not touch the window, and whatever
// state they share they guard themselves. Registration and dispatch are safe from any thread.
//
// The files of this folder are linked as objects, so a `QUILLARY_COMMAND` in any of them is kept
// by the linker without being referenced.

#include <filesystem>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json.h"

namespace quillary::commands {

// Codes a caller can act on; the message is for a developer or a log, never parsed.
namespace codes {
inline constexpr const char* kUnknownCommand = "unknown_command";
inline constexpr const char* kInvalidArguments = "invalid_arguments";
inline constexpr const char* kRefused = "refused";    // outside the permitted scope
inline constexpr const char* kFailed = "failed";      // an outside failure (file system, network)
inline constexpr const char* kDatabase = "database";  // a workspace or meta database failed
inline constexpr const char* kInternal = "internal";
}  // namespace codes

// What every handler is told about the call besides its arguments.
struct CommandContext {
  // The data folder of this run (databases, web view data, caches).
  std::filesystem::path dataDir;
  // The user's home folder; empty means "ask the environment". Tests point it at a temporary one.
  std::filesystem::path homeDir;
  // Who called: "window", "serve" or "test". For logs only; permissions are checked before.
  std::string caller;
};

struct ErrorInfo {
  std::string code;
  std::string message;
  Json toJson() const { return Json{{"code", code}, {"message", message}}; }
};

// Thrown by a handler to reject its call.
class CommandError : public std::runtime_error {
 public:
  CommandError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }
  ErrorInfo info() const { return {code_, what()}; }

 private:
  std::string code_;
};

struct CommandReply {
  bool ok = false;
  Json value;       // the handler's result when ok
  ErrorInfo error;  // when not ok
  // {"ok": true, "value": ...} or {"ok": false, "error": {"code", "message"}}
  Json toJson() const&;
  // The same, taking the value rather than copying it: a large reply is not copied to be sent.
  Json toJson() &&;
};

using CommandHandler = std::function<Json(const Json& args, const CommandContext& context)>;

class CommandTable {
 public:
  // Adds or replaces the handler of `name`.
  void add(const std::string& name, CommandHandler handler);
  bool has(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted
  // Runs the handler on the calling thread. Never throws: every failure becomes an error reply.
  CommandReply dispatch(std::string_view name, const Json& args,
                        const CommandContext& context) const;

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, CommandHandler> handlers_;
};

// The process's table, holding every command registered with QUILLARY_COMMAND.
CommandTable& commandTable();
bool registerCommand(const char* name, CommandHandler handler);

// Argument helpers for handlers: a missing or mistyped field throws kInvalidArguments.
std::string requireString(const Json& args, const char* key);

}  // namespace quillary::commands

#define QUILLARY_COMMAND(name, fn)                                        \
  [[maybe_unused]] static const bool quillary_command_registered_##name = \
      ::quillary::commands::registerCommand(#name, fn)
