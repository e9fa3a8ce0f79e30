/*
 * Maps command names to handlers behind a reader-writer lock and turns each call's outcome into a
 * CommandReply. registerCommand fills the process-wide table from static initializers. dispatch
 * looks a handler up under a shared lock, runs it unlocked and converts each exception type into
 * an error code, so callers always get a reply instead of an exception.
 */
#include "host/commands/command_table.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/refusal.h"
#include "records/database_error.h"

namespace quillary::commands {

Json CommandReply::toJson() const& {
  if (ok) return Json{{"ok", true}, {"value", value}};
  return Json{{"ok", false}, {"error", error.toJson()}};
}

Json CommandReply::toJson() && {
  // Only the value is worth moving; an error reply is built by the copying overload. After this
  // call the reply's value is moved-from.
  if (!ok) return std::as_const(*this).toJson();
  Json json = Json::object();
  json["ok"] = true;
  json["value"] = std::move(value);
  return json;
}

void CommandTable::add(const std::string& name, CommandHandler handler) {
  std::unique_lock lock(mutex_);
  // A second registration of the same name replaces the first without notice.
  handlers_[name] = std::move(handler);
}

bool CommandTable::has(std::string_view name) const {
  std::shared_lock lock(mutex_);
  return handlers_.find(std::string(name)) != handlers_.end();
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  {
    std::shared_lock lock(mutex_);
    for (const auto& [name, handler] : handlers_) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

CommandReply CommandTable::dispatch(std::string_view name, const Json& args,
                                    const CommandContext& context) const {
  CommandHandler handler;
  {
    // The handler is copied out so that a long call never holds the table's lock.
    std::shared_lock lock(mutex_);
    auto it = handlers_.find(std::string(name));
    if (it != handlers_.end()) handler = it->second;
  }
  CommandReply reply;
  if (!handler) {
    reply.error = {codes::kUnknownCommand, "unknown command \"" + std::string(name) + "\""};
    return reply;
  }
  try {
    reply.value = handler(args, context);
    reply.ok = true;
  } catch (const CommandError& error) {
    reply.error = error.info();
  } catch (const Refusal& refusal) {
    reply.error = {codes::kInvalidArguments, refusal.what()};
  } catch (const DatabaseError& error) {
    reply.error = {codes::kDatabase, error.what()};
  } catch (const Json::exception& error) {
    reply.error = {codes::kInvalidArguments, error.what()};
  } catch (const std::exception& error) {
    reply.error = {codes::kInternal, error.what()};
  } catch (...) {
    reply.error = {codes::kInternal, "unknown failure"};
  }
  return reply;
}

CommandTable& commandTable() {
  // A function-local static is built on first use, so registrations in other files' static
  // initializers find it ready whatever their order.
  static CommandTable table;
  return table;
}

bool registerCommand(const char* name, CommandHandler handler) {
  commandTable().add(name, std::move(handler));
  return true;
}

}  // namespace quillary::commands
