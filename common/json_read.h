#pragma once
// Reading the fields of a JSON object under one of two policies.
//
// Strict, for what a caller sends: a field of the wrong type is refused with a FieldError that
// names it ("\"duration\" must be a number").
//
//   std::string name = quillary::json::requireString(args, "name");
//   std::optional<double> seconds = quillary::json::optionalNumber(args, "duration");
//
// Lenient, for stored records that may be hand-edited or written by a newer version: a field that
// is missing or of another type gives the fallback, so the record is completed from defaults
// rather than refused.
//
//   section.heading = quillary::json::readString(record, "heading", fallback.heading);
//
// Under both an absent field and null are the same, and a value that is not an object has no
// fields.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"

namespace quillary::json {

// A field that is not what it must be; what() reads "\"field\" must be <expected>".
class FieldError : public std::invalid_argument {
 public:
  FieldError(std::string field, std::string expected);
  const std::string& field() const { return field_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string field_;
  std::string expected_;
};

// The value of `key`, or nullptr when `object` is not an object or the field is absent or null.
const Json* field(const Json& object, const char* key);

// ---- Strict ----------------------------------------------------------------------------------

// The value of `key`, which must be there ("present").
const Json& requireField(const Json& object, const char* key);
std::string requireString(const Json& object, const char* key);  // "a text"
std::optional<std::string> optionalString(const Json& object, const char* key);
// The text, or `fallback` when the field is absent.
std::string optionalString(const Json& object, const char* key, const std::string& fallback);
bool requireBool(const Json& object, const char* key);  // "true or false"
bool optionalBool(const Json& object, const char* key, bool fallback);
double requireNumber(const Json& object, const char* key);  // "a number"
std::optional<double> optionalNumber(const Json& object, const char* key);
// A count or an offset: a number written without a fraction and not below 0 ("a whole number,
// not below 0"); 2.0 is refused with 2.5.
std::optional<std::uint64_t> optionalWholeNumber(const Json& object, const char* key);
const Json& requireArray(const Json& object, const char* key);  // "a list"
// A list whose every entry is a text ("a list of texts").
std::vector<std::string> requireStringList(const Json& object, const char* key);
// An object whose every value is a text ("an object of texts"), as its entries in stored order;
// no entries when the field is absent.
std::vector<std::pair<std::string, std::string>> optionalTextMap(const Json& object,
                                                                 const char* key);

// ---- Lenient ---------------------------------------------------------------------------------

std::string readString(const Json& object, const char* key, const std::string& fallback);
std::optional<std::string> readOptionalString(const Json& object, const char* key);
bool readBool(const Json& object, const char* key, bool fallback);
double readNumber(const Json& object, const char* key, double fallback);
// A whole number; a fraction is cut toward zero, a number beyond ±9e18 gives the fallback.
long long readInteger(const Json& object, const char* key, long long fallback);
// A list of texts; entries that are not texts are skipped.
std::vector<std::string> readStringList(const Json& object, const char* key,
                                        const std::vector<std::string>& fallback);
// The array stored under `key`, or nullptr when the field is not an array.
const Json* readArray(const Json& object, const char* key);

}  // namespace quillary::json
