#include "host/commands/command_args.h"

#include <chrono>

#include "common/base64.h"
#include "common/clean_text.h"
#include "common/text.h"

namespace quillary::commands {
namespace {

[[noreturn]] void refuse(const char* key, const char* what) {
  throw CommandError(codes::kInvalidArguments,
                     std::string("argument \"") + key + "\" must be " + what);
}

const Json* field(const Json& args, const char* key) {
  const Json& object = requireObject(args);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

const Json& requireObject(const Json& args) {
  if (!args.is_object()) {
    throw CommandError(codes::kInvalidArguments, "arguments must be an object");
  }
  return args;
}

std::optional<std::string> optionalString(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) refuse(key, "a text");
  return value->get<std::string>();
}

bool requireBool(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value || !value->is_boolean()) refuse(key, "true or false");
  return value->get<bool>();
}

bool optionalBool(const Json& args, const char* key, bool fallback) {
  const Json* value = field(args, key);
  if (!value) return fallback;
  if (!value->is_boolean()) refuse(key, "true or false");
  return value->get<bool>();
}

double requireNumber(const Json& args, const char* key) {
  const auto value = optionalNumber(args, key);
  if (!value) refuse(key, "a number");
  return *value;
}

std::optional<double> optionalNumber(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) refuse(key, "a number");
  return value->get<double>();
}

const Json& requireArray(const Json& args, const char* key) {
  const Json* value = field(args, key);
  if (!value || !value->is_array()) refuse(key, "a list");
  return *value;
}

std::string requireBase64(const Json& args, const char* key) {
  auto bytes = decodeBase64(requireString(args, key));
  if (!bytes) refuse(key, "base64 text");
  return std::move(*bytes);
}

std::string requireNonBlankString(const Json& args, const char* key) {
  std::string text = requireString(args, key);
  // Judged as it would be stored: control characters are dropped from one-line texts.
  if (trimmed(cleanSingleLine(text)).empty()) refuse(key, "a text that is not empty");
  return text;
}

bool isCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      parts[i] = parts[i] * 10 + (text[k] - '0');
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(parts[0]),
                                         std::chrono::month(static_cast<unsigned>(parts[1])),
                                         std::chrono::day(static_cast<unsigned>(parts[2]))};
  return date.ok();
}

std::optional<std::string> optionalDate(const Json& args, const char* key) {
  std::optional<std::string> text = optionalString(args, key);
  if (!text || text->empty()) return std::nullopt;
  if (!isCalendarDate(*text)) refuse(key, "a date written YYYY-MM-DD");
  return text;
}

OpenWorkspace openWorkspace(const Json& args, const CommandContext& context) {
  return quillary::openWorkspace(context.dataDir, requireString(args, "workspaceId"));
}

Visit requireVisit(const WorkspaceDb& db, const Json& args, const char* key) {
  const std::string visitId = requireString(args, key);
  const auto stored = db.get(kVisitsStore, visitId);
  if (!stored) throw CommandError(codes::kInvalidArguments, "no visit " + visitId);
  return Visit::fromJson(*stored);
}

Patient requirePatient(const WorkspaceDb& db, const std::string& patientId) {
  const auto stored = db.get(kPatientsStore, patientId);
  if (!stored) throw CommandError(codes::kInvalidArguments, "no patient " + patientId);
  return Patient::fromJson(*stored);
}

Patient requirePatient(const WorkspaceDb& db, const Json& args, const char* key) {
  return requirePatient(db, requireString(args, key));
}

}  // namespace quillary::commands
