/*
 * Tests two kinds of field reader over one parsed record. The strict readers (require*, optional*)
 * throw json::FieldError with a message that names the field and the kind it must be. An optional
 * reader accepts a field that is absent or null and refuses one of the wrong kind. The lenient
 * read* functions never throw; they return the given fallback, or none, for anything unexpected.
 */
#include "common/json_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillary {
namespace {

// Each field is chosen to hit one case: "huge" lies beyond any whole number's range, "written" is
// whole but written with a point, and "big" is 2^64-1. "labels" is out of alphabetical order so
// that stored order can be checked.
const Json kRecord = Json::parse(R"({
  "name": "Ada", "count": 3, "ratio": 2.5, "huge": 1e300, "on": true, "nothing": null,
  "words": ["a", 1, "b"], "names": ["a", "b"], "nested": {"name": "inner"},
  "minus": -4, "written": 3.0, "big": 18446744073709551615,
  "labels": {"b": "y", "a": "x"}, "mixed": {"a": "x", "b": 1}
})");

TEST(JsonRead, StrictNamesTheFieldThatIsWrong) {
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* error;  // nullptr: reads without error
  };
  // A refusal happens at the first mismatch, so a case with an error only needs to make the call.
  // A case without one checks the value it reads inside the lambda.
  const std::vector<Case> cases = {
      {"text", [] { EXPECT_EQ(json::requireString(kRecord, "name"), "Ada"); }, nullptr},
      {"text missing", [] { json::requireString(kRecord, "absent"); },
       R"("absent" must be a text)"},
      {"text null", [] { json::requireString(kRecord, "nothing"); }, R"("nothing" must be a text)"},
      {"text a number", [] { json::requireString(kRecord, "count"); }, R"("count" must be a text)"},
      {"optional text absent", [] { EXPECT_FALSE(json::optionalString(kRecord, "absent")); },
       nullptr},
      {"optional text null", [] { EXPECT_FALSE(json::optionalString(kRecord, "nothing")); },
       nullptr},
      {"optional text a list", [] { json::optionalString(kRecord, "words"); },
       R"("words" must be a text)"},
      {"flag", [] { EXPECT_TRUE(json::requireBool(kRecord, "on")); }, nullptr},
      {"flag a text", [] { json::requireBool(kRecord, "name"); },
       R"("name" must be true or false)"},
      {"optional flag absent", [] { EXPECT_TRUE(json::optionalBool(kRecord, "absent", true)); },
       nullptr},
      {"optional flag a number", [] { json::optionalBool(kRecord, "count", false); },
       R"("count" must be true or false)"},
      {"number", [] { EXPECT_EQ(json::requireNumber(kRecord, "ratio"), 2.5); }, nullptr},
      {"number missing", [] { json::requireNumber(kRecord, "absent"); },
       R"("absent" must be a number)"},
      {"number a flag", [] { json::optionalNumber(kRecord, "on"); }, R"("on" must be a number)"},
      {"text or fallback", [] { EXPECT_EQ(json::optionalString(kRecord, "nothing", "x"), "x"); },
       nullptr},
      {"text or fallback a number", [] { json::optionalString(kRecord, "count", "x"); },
       R"("count" must be a text)"},
      {"whole number",
       [] {
         // "written" (3.0) is refused further down while "count" (3) is accepted here, so the
         // whole-number check goes by how the number is written, not by its value alone.
         EXPECT_EQ(json::optionalWholeNumber(kRecord, "count"), 3u);
         // A double cannot hold 2^64-1 exactly, so reading it back unchanged means the reader does
         // not pass it through a double.
         EXPECT_EQ(json::optionalWholeNumber(kRecord, "big"), 18446744073709551615u);
         EXPECT_FALSE(json::optionalWholeNumber(kRecord, "absent"));
       },
       nullptr},
      {"whole number below 0", [] { json::optionalWholeNumber(kRecord, "minus"); },
       R"("minus" must be a whole number, not below 0)"},
      {"whole number with a fraction", [] { json::optionalWholeNumber(kRecord, "ratio"); },
       R"("ratio" must be a whole number, not below 0)"},
      {"whole number written with a point", [] { json::optionalWholeNumber(kRecord, "written"); },
       R"("written" must be a whole number, not below 0)"},
      {"whole number a text", [] { json::optionalWholeNumber(kRecord, "name"); },
       R"("name" must be a whole number, not below 0)"},
      {"texts by name, in stored order",
       [] {
         using Entries = std::vector<std::pair<std::string, std::string>>;
         // The pairs come back in the order the record lists them, "b" before "a", so Json must
         // keep insertion order.
         EXPECT_EQ(json::optionalTextMap(kRecord, "labels"), (Entries{{"b", "y"}, {"a", "x"}}));
         // A null field reads as an empty map rather than a refusal.
         EXPECT_TRUE(json::optionalTextMap(kRecord, "nothing").empty());
       },
       nullptr},
      {"texts by name with a number", [] { json::optionalTextMap(kRecord, "mixed"); },
       R"("mixed" must be an object of texts)"},
      {"texts by name a list", [] { json::optionalTextMap(kRecord, "names"); },
       R"("names" must be an object of texts)"},
      {"list", [] { EXPECT_EQ(json::requireArray(kRecord, "words").size(), 3u); }, nullptr},
      {"list an object", [] { json::requireArray(kRecord, "nested"); },
       R"("nested" must be a list)"},
      {"texts",
       [] {
         EXPECT_EQ(json::requireStringList(kRecord, "names"), (std::vector<std::string>{"a", "b"}));
       },
       nullptr},
      {"texts with a number", [] { json::requireStringList(kRecord, "words"); },
       R"("words" must be a list of texts)"},
      {"field null", [] { json::requireField(kRecord, "nothing"); },
       R"("nothing" must be present)"},
      {"not an object", [] { json::requireString(Json::array({"name"}), "name"); },
       R"("name" must be a text)"},
  };
  // An exception other than FieldError is not caught; it escapes the loop and fails the test.
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only when the read did not throw, so only cases that expect no error may get here.
      EXPECT_EQ(c.error, nullptr) << c.what << ": not refused";
    } catch (const json::FieldError& error) {
      // ASSERT returns from the test, so an unexpected refusal stops the remaining cases.
      ASSERT_NE(c.error, nullptr) << c.what << ": refused with " << error.what();
      EXPECT_EQ(std::string(error.what()), c.error) << c.what;
    }
  }
}

TEST(JsonRead, LenientFallsBackOnAnythingUnexpected) {
  EXPECT_EQ(json::readString(kRecord, "name", "x"), "Ada");
  EXPECT_EQ(json::readString(kRecord, "count", "x"), "x");
  EXPECT_EQ(json::readString(kRecord, "nothing", "x"), "x");
  // A record that is not an object gives the fallback; in the strict group it gives a refusal.
  EXPECT_EQ(json::readString(Json("text"), "name", "x"), "x");
  EXPECT_EQ(json::readOptionalString(kRecord, "on"), std::nullopt);
  // The fallback true comes back because "name" holds text; the text is not read as a flag.
  EXPECT_EQ(json::readBool(kRecord, "name", true), true);
  EXPECT_EQ(json::readBool(kRecord, "on", false), true);
  EXPECT_EQ(json::readNumber(kRecord, "name", 7), 7);
  EXPECT_EQ(json::readInteger(kRecord, "ratio", 0), 2);  // cut toward zero
  EXPECT_EQ(json::readInteger(kRecord, "huge", 9), 9);   // beyond a whole number's range
  // "words" is ["a", 1, "b"]: the number is dropped and the texts are kept, rather than the whole
  // list falling back.
  EXPECT_EQ(json::readStringList(kRecord, "words", {}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(json::readStringList(kRecord, "name", {"kept"}), (std::vector<std::string>{"kept"}));
  // readArray returns a pointer, which is null when the field is not a list.
  EXPECT_EQ(json::readArray(kRecord, "nested"), nullptr);
  ASSERT_NE(json::readArray(kRecord, "words"), nullptr);
}

}  // namespace
}  // namespace quillary
