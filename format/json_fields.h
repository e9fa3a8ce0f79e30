#pragma once
// Forgiving readers for stored format records: a field that is missing, null or of the wrong type
// gives the fallback instead of throwing, so a hand-edited or newer record is completed from the
// defaults rather than refused.
//
//   section.heading = readString(json, "heading", fallback.heading);

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace quillary::jsonfields {

inline const Json* field(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

inline std::string readString(const Json& object, const char* key, const std::string& fallback) {
  const Json* value = field(object, key);
  return value && value->is_string() ? value->get<std::string>() : fallback;
}

inline std::optional<std::string> readOptionalString(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (value && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

inline bool readBool(const Json& object, const char* key, bool fallback) {
  const Json* value = field(object, key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

inline double readNumber(const Json& object, const char* key, double fallback) {
  const Json* value = field(object, key);
  return value && value->is_number() ? value->get<double>() : fallback;
}

inline long long readInteger(const Json& object, const char* key, long long fallback) {
  const Json* value = field(object, key);
  if (!value || !value->is_number()) return fallback;
  if (value->is_number_integer()) return value->get<long long>();
  double number = value->get<double>();
  if (!(number > -9.0e18 && number < 9.0e18)) return fallback;
  return static_cast<long long>(number);
}

// A list of texts; entries that are not texts are skipped.
inline std::vector<std::string> readStringList(const Json& object, const char* key,
                                               const std::vector<std::string>& fallback) {
  const Json* value = field(object, key);
  if (!value || !value->is_array()) return fallback;
  std::vector<std::string> out;
  for (const Json& item : *value) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

// The array stored under `key`, or nullptr when the field is not an array.
inline const Json* readArray(const Json& object, const char* key) {
  const Json* value = field(object, key);
  return value && value->is_array() ? value : nullptr;
}

}  // namespace quillary::jsonfields
