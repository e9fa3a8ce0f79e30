#pragma once
// The rules of the window's command bridge, apart from any web view: which page may call, how a
// call is written, and what the answer looks like.
//
//   Bridge bridge(commandTable(), context, "quillary://localhost");
//   std::string reply = bridge.handle("main", pageUri, R"({"command":"deliverables_dir"})");
//   // reply: {"ok":true,"value":"/home/ana/Documents/Quillary"}
//   //    or: {"ok":false,"error":{"code":"refused","message":"..."}}
//
// A call is dispatched only from the window "main" showing a page of the trusted origin (the
// built-in scheme, or the development server when the host runs with --dev). handle() may run
// on any thread.

#include <string>
#include <string_view>

#include "host/commands/command_table.h"

namespace quillary::commands {

inline constexpr const char* kMainWindowLabel = "main";

// True when `uri` is a page of `origin` ("scheme://host[:port]"): the origin followed by "/" or
// nothing else. "quillary://localhost.example/" is not a page of "quillary://localhost".
bool isPageOfOrigin(std::string_view uri, std::string_view origin);

class Bridge {
 public:
  Bridge(const CommandTable& table, CommandContext context, std::string trustedOrigin)
      : table_(table), context_(std::move(context)), trustedOrigin_(std::move(trustedOrigin)) {}

  // `message` is the page's JSON text {"command": name, "args": {...}}; the answer is the
  // reply's JSON text (CommandReply::toJson).
  std::string handle(std::string_view windowLabel, std::string_view pageUri,
                     std::string_view message) const;
  CommandReply call(std::string_view windowLabel, std::string_view pageUri,
                    std::string_view message) const;

  const std::string& trustedOrigin() const { return trustedOrigin_; }

 private:
  const CommandTable& table_;
  CommandContext context_;
  std::string trustedOrigin_;
};

}  // namespace quillary::commands
