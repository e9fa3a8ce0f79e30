/*
 * Checks and answers one call from the web page. call() refuses any window but "main" and any page
 * outside the trusted origin, parses the message, and hands the command name and arguments to the
 * command table; handle() turns that reply into JSON text.
 */
#include "host/commands/bridge.h"

namespace quillary::commands {

bool isPageOfOrigin(std::string_view uri, std::string_view origin) {
  if (origin.empty() || uri.size() < origin.size() || uri.substr(0, origin.size()) != origin) {
    return false;
  }
  return uri.size() == origin.size() || uri[origin.size()] == '/';
}

CommandReply Bridge::call(std::string_view windowLabel, std::string_view pageUri,
                          std::string_view message) const {
  CommandReply refused;
  if (windowLabel != kMainWindowLabel || !isPageOfOrigin(pageUri, trustedOrigin_)) {
    refused.error = {codes::kRefused, "commands are answered only for the application's own page"};
    return refused;
  }
  // Parsing without exceptions marks bad JSON as discarded, so malformed text is refused like a
  // message without a command.
  Json parsed = Json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("command") ||
      !parsed["command"].is_string()) {
    refused.error = {codes::kInvalidArguments, "a call needs a command name"};
    return refused;
  }
  // A missing or null "args" becomes an empty object, so a command sent without arguments still
  // passes requireObject.
  Json args =
      parsed.contains("args") && !parsed["args"].is_null() ? parsed["args"] : Json::object();
  return table_.dispatch(parsed["command"].get<std::string>(), args, context_);
}

std::string Bridge::handle(std::string_view windowLabel, std::string_view pageUri,
                           std::string_view message) const {
  // Replacement characters keep a handler's non-UTF-8 text from making the reply unwritable.
  return call(windowLabel, pageUri, message)
      .toJson()
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillary::commands
