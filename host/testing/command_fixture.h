#pragma once
// A command context over fresh temporary data and home folders, and calls through the process's
// command table, for the tests of the commands.
//
//   class MyTest : public quillary::test_support::CommandFixture {};
//   TEST_F(MyTest, X) {
//     Json ws = value(call("open_sample_workspace"));
//     Json visit = value(call("create_visit", {{"workspaceId", ws["id"]}, {"patientId", id}}));
//   }

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/clock.h"
#include "common/ids.h"
#include "common/json.h"
#include "host/commands/command_table.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/testing/temp_dir.h"

namespace quillary::test_support {

class CommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    context.homeDir = root / "home";
    context.dataDir = root / "data";
    context.caller = "test";
    std::filesystem::create_directories(context.homeDir);
    std::filesystem::create_directories(context.dataDir);
  }
  void TearDown() override { setClockForTesting(nullptr); }

  commands::CommandReply call(const std::string& name, const Json& args = Json::object()) {
    return commands::commandTable().dispatch(name, args, context);
  }
  // The value of a reply that must succeed; an error reply fails the test with its message.
  Json value(const commands::CommandReply& reply) {
    EXPECT_TRUE(reply.ok) << reply.error.code << ": " << reply.error.message;
    return reply.ok ? reply.value : Json();
  }
  // The value of a call that must succeed, naming the command when it does not.
  Json ok(const std::string& name, const Json& args) {
    const commands::CommandReply reply = call(name, args);
    EXPECT_TRUE(reply.ok) << name << ": " << reply.error.code << " " << reply.error.message;
    return reply.ok ? reply.value : Json();
  }
  // A workspace of the kind ("sample" or "practice") stored in the meta database directly.
  Workspace addWorkspace(const std::string& kind) {
    Workspace workspace{.id = newId("w_"),
                        .name = kind == "sample" ? "Synthetic records" : "My practice",
                        .kind = workspaceKindFromName(kind).value(),
                        .createdAt = nowIso()};
    saveWorkspace(openMetaDb(context.dataDir), workspace);
    return workspace;
  }
  // The bytes of a file of the source tree.
  static std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(QUILLARY_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // The sample workspace's id and its seeded patient's id.
  std::pair<std::string, std::string> sample() {
    const std::string wsId = value(call("open_sample_workspace"))["id"].get<std::string>();
    const Json loaded = value(call("load_workspace", Json{{"workspaceId", wsId}}));
    return {wsId, loaded["patients"][0]["id"].get<std::string>()};
  }

  TempDir rootFolder;
  const std::filesystem::path& root = rootFolder.path();
  commands::CommandContext context;
};

}  // namespace quillary::test_support
