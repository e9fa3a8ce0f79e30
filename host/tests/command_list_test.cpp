// The command list that the interface codes against is the table's own list: a command added,
// removed or renamed on one side only fails here (and the interface checks its types against the
// same document).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/commands/command_table.h"

namespace {

std::set<std::string> documentedCommands() {
  std::ifstream file(std::string(QUILLARY_SOURCE_DIR) + "/host/commands/COMMANDS.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  const std::regex heading(R"(^### `([a-z_]+)`$)", std::regex::multiline);
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), heading);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(CommandList, TheDocumentNamesExactlyTheCommandsOfTheTable) {
  const std::set<std::string> documented = documentedCommands();
  ASSERT_FALSE(documented.empty()) << "no command headings found in COMMANDS.md";
  const auto registered = quillary::commands::commandTable().names();
  const std::set<std::string> table(registered.begin(), registered.end());
  for (const std::string& name : table) {
    EXPECT_TRUE(documented.count(name)) << name << " is in the table but not in COMMANDS.md";
  }
  for (const std::string& name : documented) {
    EXPECT_TRUE(table.count(name)) << name << " is in COMMANDS.md but not in the table";
  }
}

}  // namespace
