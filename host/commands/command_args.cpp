/*
 * Reads command arguments strictly and turns each failure into a CommandError. Each typed reader
 * checks that the arguments are an object, calls the json reader, and rewrites its FieldError as
 * "invalid_arguments" naming the field. The workspace helpers build on these readers: they load
 * the visit or patient whose id an argument gives and refuse ids the workspace does not hold.
 */
#include "host/commands/command_args.h"

#include "common/base64.h"
#include "common/clock.h"
#include "common/json_read.h"

namespace quillary::commands {
namespace {

// For example: argument "data" must be base64 text.
[[noreturn]] void refuse(const char* key, const char* what) {
  throw CommandError(codes::kInvalidArguments,
                     std::string("argument \"") + key + "\" must be " + what);
}

// Reads `args` strictly: a field of the wrong type is refused naming the argument.
template <typename Read>
decltype(auto) strictly(const Json& args, Read read) {
  // Checked before read(), so a non-object fails with "arguments must be an object" rather than
  // with a field error.
  requireObject(args);
  try {
    return read();
  } catch (const json::FieldError& error) {
    // Only FieldError is rewritten; other exceptions pass through unchanged. refuse never returns.
    refuse(error.field().c_str(), error.expected().c_str());
  }
}

}  // namespace

const Json& requireObject(const Json& args) {
  if (!args.is_object()) {
    throw CommandError(codes::kInvalidArguments, "arguments must be an object");
  }
  return args;
}

std::string requireString(const Json& args, const char* key) {
  return strictly(args, [&] { return json::requireString(args, key); });
}

std::optional<std::string> optionalString(const Json& args, const char* key) {
  return strictly(args, [&] { return json::optionalString(args, key); });
}

bool requireBool(const Json& args, const char* key) {
  return strictly(args, [&] { return json::requireBool(args, key); });
}

bool optionalBool(const Json& args, const char* key, bool fallback) {
  return strictly(args, [&] { return json::optionalBool(args, key, fallback); });
}

double requireNumber(const Json& args, const char* key) {
  return strictly(args, [&] { return json::requireNumber(args, key); });
}

std::optional<double> optionalNumber(const Json& args, const char* key) {
  return strictly(args, [&] { return json::optionalNumber(args, key); });
}

const Json& requireArray(const Json& args, const char* key) {
  return strictly(args, [&]() -> const Json& { return json::requireArray(args, key); });
}

std::string requireBase64(const Json& args, const char* key) {
  // requireString runs first, so a missing or non-text field is refused before any decoding.
  auto bytes = decodeBase64(requireString(args, key));
  if (!bytes) refuse(key, "base64 text");
  return std::move(*bytes);
}

std::optional<std::string> optionalDate(const Json& args, const char* key) {
  std::optional<std::string> text = optionalString(args, key);
  // "" returns here, before isCalendarDate, so it is never refused as a malformed date.
  if (!text || text->empty()) return std::nullopt;
  if (!isCalendarDate(*text)) refuse(key, "a date written YYYY-MM-DD");
  return text;
}

OpenWorkspace openWorkspace(const Json& args, const CommandContext& context) {
  return quillary::openWorkspace(context.dataDir, requireString(args, "workspaceId"));
}

Visit requireVisit(const WorkspaceDb& db, const Json& args, const char* key) {
  const std::string visitId = requireString(args, key);
  // A missing visit gives one fixed message, which does not repeat the id.
  const auto stored = db.get(kVisitsStore, visitId);
  if (!stored) throw CommandError(codes::kInvalidArguments, "That note is not in this workspace.");
  return Visit::fromJson(*stored);
}

Visit requireVisitOfPatient(const WorkspaceDb& db, const Json& args) {
  Visit visit = requireVisit(db, args);
  // An absent or null "patientId" skips the check, but "" is a present value and must match too.
  if (const auto patientId = optionalString(args, "patientId");
      patientId && *patientId != visit.patientId) {
    throw CommandError(codes::kInvalidArguments, "That note belongs to another patient.");
  }
  return visit;
}

Patient requirePatient(const WorkspaceDb& db, const std::string& patientId) {
  const auto stored = db.get(kPatientsStore, patientId);
  if (!stored)
    throw CommandError(codes::kInvalidArguments, "That patient is not in this workspace.");
  return Patient::fromJson(*stored);
}

// The id is read as required text first, so a missing field fails before any lookup.
Patient requirePatient(const WorkspaceDb& db, const Json& args, const char* key) {
  return requirePatient(db, requireString(args, key));
}

}  // namespace quillary::commands
