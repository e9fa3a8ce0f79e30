/*
 * Implements the strict and lenient field readers on one lookup, field, which treats a non-object,
 * an absent key and a null alike as no value. Strict readers throw a FieldError naming the key and
 * the expected kind; the optional ones tolerate only a missing value and throw for a present value
 * of the wrong type. Lenient readers answer a missing or mistyped value with their fallback. No
 * function keeps state between calls.
 */
#include "common/json_read.h"

#include <utility>

namespace quillary::json {

// The base's message is built first, while field and expected still hold their text; the moves
// into the members come after it.
FieldError::FieldError(std::string field, std::string expected)
    : std::invalid_argument("\"" + field + "\" must be " + expected),
      field_(std::move(field)),
      expected_(std::move(expected)) {}

const Json* field(const Json& object, const char* key) {
  // Arrays and plain values have no fields, so any key on them reads as absent.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  // The pointer refers into object and is good only while that object lives unchanged.
  return &*it;
}

const Json& requireField(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value) throw FieldError(key, "present");
  return *value;
}

std::string requireString(const Json& object, const char* key) {
  const Json* value = field(object, key);
  // Absence and a wrong type give the same error here.
  if (!value || !value->is_string()) throw FieldError(key, "a text");
  return value->get<std::string>();
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw FieldError(key, "a text");
  return value->get<std::string>();
}

std::string optionalString(const Json& object, const char* key, const std::string& fallback) {
  // A present value that is not a text still throws; only absence gives the fallback.
  return optionalString(object, key).value_or(fallback);
}

bool requireBool(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value || !value->is_boolean()) throw FieldError(key, "true or false");
  return value->get<bool>();
}

bool optionalBool(const Json& object, const char* key, bool fallback) {
  const Json* value = field(object, key);
  if (!value) return fallback;
  if (!value->is_boolean()) throw FieldError(key, "true or false");
  return value->get<bool>();
}

double requireNumber(const Json& object, const char* key) {
  // A wrong type already throws "a number" inside optionalNumber, so only absence reaches this
  // throw.
  const std::optional<double> value = optionalNumber(object, key);
  if (!value) throw FieldError(key, "a number");
  return *value;
}

std::optional<double> optionalNumber(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw FieldError(key, "a number");
  return value->get<double>();
}

std::optional<std::uint64_t> optionalWholeNumber(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value) return std::nullopt;
  // A non-negative integer may be held signed or unsigned, so both kinds are accepted; 2.0 is a
  // float and is refused.
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  }
  throw FieldError(key, "a whole number, not below 0");
}

const Json& requireArray(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (!value || !value->is_array()) throw FieldError(key, "a list");
  return *value;
}

std::vector<std::string> requireStringList(const Json& object, const char* key) {
  std::vector<std::string> out;
  for (const Json& item : requireArray(object, key)) {
    // One entry of another type refuses the whole list.
    if (!item.is_string()) throw FieldError(key, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> optionalTextMap(const Json& object,
                                                                 const char* key) {
  const Json* value = field(object, key);
  std::vector<std::pair<std::string, std::string>> out;
  if (!value) return out;
  if (!value->is_object()) throw FieldError(key, "an object of texts");
  // An ordered_json object gives its entries in insertion order, which the pairs keep.
  for (const auto& [name, text] : value->items()) {
    if (!text.is_string()) throw FieldError(key, "an object of texts");
    out.emplace_back(name, text.get<std::string>());
  }
  return out;
}

std::string readString(const Json& object, const char* key, const std::string& fallback) {
  const Json* value = field(object, key);
  // A number 5 in a text field reads as the fallback, not as "5".
  return value && value->is_string() ? value->get<std::string>() : fallback;
}

std::optional<std::string> readOptionalString(const Json& object, const char* key) {
  const Json* value = field(object, key);
  if (value && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

bool readBool(const Json& object, const char* key, bool fallback) {
  const Json* value = field(object, key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

double readNumber(const Json& object, const char* key, double fallback) {
  const Json* value = field(object, key);
  return value && value->is_number() ? value->get<double>() : fallback;
}

long long readInteger(const Json& object, const char* key, long long fallback) {
  const Json* value = field(object, key);
  if (!value || !value->is_number()) return fallback;
  if (value->is_number_integer()) return value->get<long long>();
  const double number = value->get<double>();
  // Negated so that NaN, which fails both tests, also gives the fallback; -3.7 becomes -3.
  if (!(number > -9.0e18 && number < 9.0e18)) return fallback;
  return static_cast<long long>(number);
}

std::vector<std::string> readStringList(const Json& object, const char* key,
                                        const std::vector<std::string>& fallback) {
  const Json* value = field(object, key);
  // An array with no text entries gives an empty list, not the fallback.
  if (!value || !value->is_array()) return fallback;
  std::vector<std::string> out;
  for (const Json& item : *value) {
    // So ["a", 1, "b"] reads as ["a", "b"].
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

const Json* readArray(const Json& object, const char* key) {
  const Json* value = field(object, key);
  return value && value->is_array() ? value : nullptr;
}

}  // namespace quillary::json
