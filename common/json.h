#pragma once
// JSON for records: fields keep the order in which they are written, so every record is stored
// and exported with its fields in the order of its table. Optional fields that are absent are left
// out, never written as null, unless a field is documented as nullable.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quillary {

using Json = nlohmann::ordered_json;

// Reads field `key` of an object when present and not null.
template <typename T>
std::optional<T> optionalField(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return it->template get<T>();
}

// Reads field `key`, or `fallback` when absent or null.
template <typename T>
T fieldOr(const Json& object, const char* key, T fallback) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  return it->template get<T>();
}

}  // namespace quillary
