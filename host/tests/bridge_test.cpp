#include "host/commands/bridge.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillary::commands;
using quillary::Json;

namespace {

class BridgeRules : public ::testing::Test {
 protected:
  BridgeRules() {
    table.add("echo", [](const Json& args, const CommandContext&) -> Json { return args; });
    table.add("fails", [](const Json&, const CommandContext&) -> Json {
      throw CommandError(codes::kFailed, "Permission denied");
    });
  }
  CommandTable table;
  // table is declared before bridge, so member order guarantees the table already exists when the
  // Bridge is built over it.
  Bridge bridge{table, CommandContext{}, "quillary://localhost"};
};

TEST_F(BridgeRules, OnlyTheMainWindowsOwnPageIsAnswered) {
  const std::string call = R"({"command":"echo","args":{"x":1}})";
  struct Case {
    const char* label;
    const char* uri;
    bool answered;
  };
  // Only the window labelled "main" is answered, on the exact origin, with or without a path or
  // query. A lookalike host, a port, another scheme, an empty address or any other window label is
  // refused with kRefused.
  const std::vector<Case> cases = {
      {"main", "quillary://localhost/", true},
      {"main", "quillary://localhost/patients/42?tab=1", true},
      {"main", "quillary://localhost", true},
      {"main", "https://example.org/", false},
      {"main", "http://localhost:5182/", false},  // the development server only with --dev
      {"main", "quillary://localhost.example.org/", false},
      {"main", "quillary://localhost:8080/", false},
      {"main", "file:///home/ana/note.html", false},
      {"main", "about:blank", false},
      {"main", "", false},
      {"second", "quillary://localhost/", false},
  };
  for (const auto& c : cases) {
    CommandReply reply = bridge.call(c.label, c.uri, call);
    EXPECT_EQ(reply.ok, c.answered) << c.label << " " << c.uri;
    if (c.answered) {
      EXPECT_EQ(reply.value, (Json{{"x", 1}}));
    } else {
      EXPECT_EQ(reply.error.code, codes::kRefused) << c.uri;
    }
  }
}

TEST_F(BridgeRules, TheDevelopmentServerIsTrustedOnlyWhenItIsTheOrigin) {
  Bridge dev{table, CommandContext{}, "http://localhost:5182"};
  EXPECT_TRUE(dev.call("main", "http://localhost:5182/", R"({"command":"echo"})").ok);
  // This address only begins with the trusted origin, so the check must match the whole origin and
  // not just a prefix.
  EXPECT_FALSE(dev.call("main", "http://localhost:51820/", R"({"command":"echo"})").ok);
  // Once a development origin is given, the packaged origin is no longer answered.
  EXPECT_FALSE(dev.call("main", "quillary://localhost/", R"({"command":"echo"})").ok);
}

TEST_F(BridgeRules, RepliesAreJsonTextWithValueOrError) {
  const char* page = "quillary://localhost/";
  EXPECT_EQ(Json::parse(bridge.handle("main", page, R"({"command":"echo","args":{"a":"b"}})")),
            (Json{{"ok", true}, {"value", {{"a", "b"}}}}));
  // Arguments left out or null are an empty object.
  EXPECT_EQ(Json::parse(bridge.handle("main", page, R"({"command":"echo"})")),
            (Json{{"ok", true}, {"value", Json::object()}}));
  EXPECT_EQ(
      Json::parse(bridge.handle("main", page, R"({"command":"fails"})")),
      (Json{{"ok", false}, {"error", {{"code", "failed"}, {"message", "Permission denied"}}}}));
  // An unregistered name is not refused; it gets unknown_command with the name quoted in the
  // message.
  Json unknown = Json::parse(bridge.handle("main", page, R"({"command":"read_file"})"));
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_EQ(unknown["error"]["code"], "unknown_command");
  EXPECT_EQ(unknown["error"]["message"], "unknown command \"read_file\"");
}

TEST_F(BridgeRules, MalformedCallsAreRefusedNotDispatched) {
  const char* page = "quillary://localhost/";
  // Empty text, text that is not JSON, an array, an object with no command, a non-string command,
  // the wrong key and truncated JSON must all give invalid_arguments.
  for (const char* message : {"", "not json", "[]", "{}", R"({"command":5})", R"({"cmd":"echo"})",
                              R"({"command":"echo","args":)"}) {
    Json reply = Json::parse(bridge.handle("main", page, message));
    EXPECT_EQ(reply["ok"], false) << message;
    EXPECT_EQ(reply["error"]["code"], "invalid_arguments") << message;
  }
}

TEST_F(BridgeRules, NonUtf8TextInAReplyStillGivesValidJson) {
  // This command is added after the Bridge was built, so the test relies on the bridge seeing
  // later additions to the table.
  table.add("bytes", [](const Json&, const CommandContext&) -> Json { return "caf\xE9"; });
  std::string reply = bridge.handle("main", "quillary://localhost/", R"({"command":"bytes"})");
  // A lone 0xE9 is not valid UTF-8, so the reply carries the replacement character U+FFFD in its
  // place.
  EXPECT_EQ(Json::parse(reply)["value"], "caf\xEF\xBF\xBD");
}

}  // namespace
