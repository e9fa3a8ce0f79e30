/*
 * Tests the host command table and the host's own desktop-facing commands through a fixture that
 * calls commands by name and hands back their replies. A recording desktop is installed in SetUp
 * and removed in TearDown, so each test can check which URIs and files would have reached the
 * desktop without opening anything. The tests cover which commands are registered, the
 * deliverables folder command, which paths reveal accepts or refuses and with which code, which
 * URL schemes open, how thrown errors become error replies, and concurrent dispatch and
 * registration on one table.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "common/refusal.h"
#include "host/commands/command_table.h"
#include "host/commands/desktop_actions.h"
#include "host/testing/command_fixture.h"

namespace fs = std::filesystem;
using namespace quillary::commands;
using quillary::Json;

namespace {

// Records what the commands hand to the desktop instead of opening anything.
class RecordingDesktop : public DesktopActions {
 public:
  // Returns an empty outcome after recording the URI, so every call the commands make here counts
  // as opened.
  quillary::Outcome<void> openUri(const std::string& uri) override {
    // The lock guards the vector against commands that call in from more than one thread.
    std::lock_guard lock(mutex);
    opened.push_back(uri);
    return {};
  }
  quillary::Outcome<void> revealItem(const fs::path& file) override {
    std::lock_guard lock(mutex);
    revealed.push_back(file.string());
    return {};
  }
  // One mutex guards both vectors; the tests read them without it, once the calls they check have
  // returned.
  std::mutex mutex;
  std::vector<std::string> opened, revealed;
};

class HostCommands : public quillary::test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    desktop = std::make_shared<RecordingDesktop>();
    // The recorder is installed process-wide for this test; TearDown resets it to nullptr so no
    // later test inherits it.
    setDesktopActions(desktop);
  }
  void TearDown() override {
    setDesktopActions(nullptr);
    CommandFixture::TearDown();
  }
  // The folder the deliverables command is expected to create and answer, under the fixture's home
  // directory.
  fs::path deliverables() const { return context.homeDir / "Documents" / "Quillary"; }

  std::shared_ptr<RecordingDesktop> desktop;
};

TEST_F(HostCommands, TheHostsOwnCommandsAreRegistered) {
  for (const char* name : {"deliverables_dir", "reveal_item_in_dir", "open_url"}) {
    EXPECT_TRUE(commandTable().has(name)) << name;
  }
  // Generic file-system commands are deliberately absent.
  for (const char* name : {"write_file", "read_file", "mkdir", "exists", "open"}) {
    // Any of these present would let the interface write, read or open arbitrary files, so the
    // test fails if one is registered.
    EXPECT_FALSE(commandTable().has(name)) << name;
  }
}

TEST_F(HostCommands, DeliverablesDirCreatesTheFolderAndAnswersTheSamePathTwice) {
  auto first = call("deliverables_dir");
  ASSERT_TRUE(first.ok) << first.error.message;
  // The reply value is the absolute folder path as a JSON string, and the folder exists
  // afterwards.
  EXPECT_EQ(first.value, Json(deliverables().string()));
  EXPECT_TRUE(fs::is_directory(deliverables()));
  auto second = call("deliverables_dir");
  ASSERT_TRUE(second.ok);
  // The second call finds the folder already there and still succeeds with the same path.
  EXPECT_EQ(second.value, first.value);
  EXPECT_EQ(first.toJson(), (Json{{"ok", true}, {"value", deliverables().string()}}));
}

TEST_F(HostCommands, DeliverablesDirFailureIsAnErrorReplyWithTheSystemText) {
  fs::create_directories(context.homeDir / "Documents");
  // A regular file at the folder's path makes directory creation fail, which the command must turn
  // into an error reply.
  std::ofstream(deliverables()) << "a file in the way";
  auto reply = call("deliverables_dir");
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.code, codes::kFailed);
  // Only the message's presence is checked, because its text comes from the system.
  EXPECT_FALSE(reply.error.message.empty());
  EXPECT_EQ(reply.toJson()["ok"], false);
  EXPECT_EQ(reply.toJson()["error"]["code"], "failed");
}

TEST_F(HostCommands, RevealAcceptsOnlyExistingFilesInsideTheDeliverablesFolder) {
  fs::create_directories(deliverables() / "Doe_Jane" / "v1");
  fs::path inside = deliverables() / "Doe_Jane" / "v1" / "note.pdf";
  std::ofstream(inside) << "%PDF";
  std::ofstream(root / "outside.pdf") << "%PDF";
  // The link sits inside the folder but resolves to a file outside it, so reveal must check the
  // resolved target, not just the path as given.
  fs::create_symlink(root / "outside.pdf", deliverables() / "link.pdf");

  auto accepted = call("reveal_item_in_dir", Json{{"paths", {inside.string()}}});
  ASSERT_TRUE(accepted.ok) << accepted.error.message;
  EXPECT_EQ(desktop->revealed, std::vector<std::string>{inside.string()});

  struct Case {
    std::string path;
    const char* code;
  };
  // Every case but the last is kRefused for lying outside the folder, being the folder itself or
  // being relative; the last is inside the folder but absent, so it is kFailed instead.
  const std::vector<Case> refused = {
      {(root / "outside.pdf").string(), codes::kRefused},
      {"/etc/passwd", codes::kRefused},
      {(deliverables() / ".." / ".." / ".." / "outside.pdf").string(), codes::kRefused},
      {(deliverables() / "link.pdf").string(), codes::kRefused},  // link leading out
      {deliverables().string(), codes::kRefused},                 // the folder itself
      {"Documents/Quillary/note.pdf", codes::kRefused},           // relative
      {(deliverables() / "missing.pdf").string(), codes::kFailed},
  };
  for (const auto& c : refused) {
    auto reply = call("reveal_item_in_dir", Json{{"paths", {c.path}}});
    EXPECT_FALSE(reply.ok) << c.path;
    EXPECT_EQ(reply.error.code, c.code) << c.path << ": " << reply.error.message;
  }
  // One bad path among good ones refuses the whole call before anything is shown.
  auto mixed = call("reveal_item_in_dir", Json{{"paths", {inside.string(), "/etc/passwd"}}});
  EXPECT_FALSE(mixed.ok);
  // The count stays at the one reveal from the accepted call above: the good first path was not
  // shown either.
  EXPECT_EQ(desktop->revealed.size(), 1u);
}

TEST_F(HostCommands, RevealRejectsMalformedArguments) {
  // Missing key, empty list, a non-text element, the wrong key and a non-object argument each fail
  // as kInvalidArguments before any path is looked at.
  for (const Json& args : {Json::object(), Json{{"paths", Json::array()}}, Json{{"paths", {1}}},
                           Json{{"path", 5}}, Json("x")}) {
    auto reply = call("reveal_item_in_dir", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << args.dump();
  }
  EXPECT_TRUE(desktop->revealed.empty());
}

TEST_F(HostCommands, OpenUrlHandsOnlyTheFourSchemesToTheDesktop) {
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme match ignores case, as the uppercase HTTPS case shows, but is otherwise exact:
  // "httpsx" and a bare "https:" are refused, as are URLs holding a space or newline.
  const std::vector<Case> cases = {
      {"https://example.org/help", true}, {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG", true},      {"mailto:care@example.org", true},
      {"tel:+15551234567", true},         {"file:///etc/passwd", false},
      {"ftp://example.org/file", false},  {"javascript:alert(1)", false},
      {"data:text/html,hi", false},       {"https:", false},
      {"httpsx://example.org", false},    {"https://example.org/a b", false},
      {"https://example.org/\nx", false}, {"", false},
  };
  for (const auto& c : cases) {
    // Cleared per case so a refused URL is checked against an empty list, not against earlier
    // cases.
    desktop->opened.clear();
    auto reply = call("open_url", Json{{"url", c.url}});
    EXPECT_EQ(reply.ok, c.opened) << c.url;
    if (c.opened) {
      EXPECT_EQ(desktop->opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_TRUE(desktop->opened.empty()) << c.url;
      // Every refusal here carries kRefused, whichever rule the URL broke.
      EXPECT_EQ(reply.error.code, codes::kRefused) << c.url;
    }
  }
}

TEST_F(HostCommands, WithoutADesktopOpeningFailsInsteadOfPretending) {
  // With no desktop installed the command reports kFailed, not success and not kRefused, since the
  // URL itself was acceptable.
  setDesktopActions(nullptr);
  auto reply = call("open_url", Json{{"url", "https://example.org"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.code, codes::kFailed);
}

// dispatch turns every failure into a reply: CommandError keeps its code, any other std::exception
// becomes kInternal with its what() text, Refusal becomes kInvalidArguments, an unregistered name
// becomes kUnknownCommand.
TEST(CommandTable, FailuresBecomeErrorRepliesWithCodeAndMessage) {
  CommandTable table;
  CommandContext context;
  table.add("refuses", [](const Json&, const CommandContext&) -> Json {
    throw CommandError(codes::kRefused, "not here");
  });
  table.add("crashes", [](const Json&, const CommandContext&) -> Json {
    throw std::runtime_error("disk on fire");
  });
  table.add("reads", [](const Json& args, const CommandContext&) -> Json {
    return args.at("n").get<int>() + 1;
  });
  table.add("needs_text", [](const Json& args, const CommandContext&) -> Json {
    return requireString(args, "name");
  });
  table.add("finalized", [](const Json&, const CommandContext&) -> Json {
    throw quillary::Refusal("This note is finalized and can no longer be changed.");
  });

  struct Case {
    const char* name;
    Json args;
    const char* code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"nothing_like_this", Json::object(), codes::kUnknownCommand,
       "unknown command \"nothing_like_this\""},
      {"refuses", Json::object(), codes::kRefused, "not here"},
      {"crashes", Json::object(), codes::kInternal, "disk on fire"},
      {"needs_text", Json{{"name", 3}}, codes::kInvalidArguments,
       "argument \"name\" must be a text"},
      {"finalized", Json::object(), codes::kInvalidArguments,
       "This note is finalized and can no longer be changed."},
  };
  for (const auto& c : cases) {
    auto reply = table.dispatch(c.name, c.args, context);
    EXPECT_FALSE(reply.ok) << c.name;
    EXPECT_EQ(reply.error.code, c.code) << c.name;
    EXPECT_EQ(reply.error.message, c.message) << c.name;
    EXPECT_EQ(reply.toJson(),
              (Json{{"ok", false}, {"error", {{"code", c.code}, {"message", c.message}}}}));
  }
  // A JSON type error from get<int> on a text value is reported as kInvalidArguments rather than
  // kInternal.
  auto wrongType = table.dispatch("reads", Json{{"n", "x"}}, context);
  EXPECT_EQ(wrongType.error.code, codes::kInvalidArguments);
  auto fine = table.dispatch("reads", Json{{"n", 41}}, context);
  ASSERT_TRUE(fine.ok);
  // 41 plus one from the handler.
  EXPECT_EQ(fine.value, 42);
}

TEST(CommandTable, DispatchAndRegistrationFromManyThreadsAtOnce) {
  CommandTable table;
  CommandContext context;
  table.add("echo", [](const Json& args, const CommandContext&) -> Json { return args; });
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // Each thread dispatches and registers on the same table at once, so registration must not
        // disturb concurrent lookups.
        auto reply = table.dispatch("echo", Json{{"i", i}}, context);
        if (reply.ok && reply.value["i"] == i) ++answered;
        // i % 7 gives each thread seven distinct names, re-added many times over the 500
        // iterations.
        table.add("extra_" + std::to_string(t) + "_" + std::to_string(i % 7),
                  [](const Json&, const CommandContext&) -> Json { return nullptr; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads of 500 calls each: 2000 correct echoes.
  EXPECT_EQ(answered.load(), 2000);
  // "echo" plus 7 names for each of 4 threads is 29, so re-adding an existing name keeps a single
  // entry.
  EXPECT_EQ(table.names().size(), 1u + 4 * 7);
}

}  // namespace
