/*
 * Checks that homeFolder uses HOME when it holds a value, and otherwise falls back to the home
 * directory that the password database records for the current user.
 */
#include "common/home_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "common/testing/scoped_environment.h"

namespace quillary {
namespace {

using test_support::ScopedEnvironment;

TEST(HomeFolder, FromHomeElseThePasswordDatabase) {
  const passwd* entry = ::getpwuid(::getuid());
  const std::string fromDatabase = entry && entry->pw_dir ? entry->pw_dir : "";
  // The HOME value set in the first case must differ from the database entry, or that case could
  // pass by way of the fallback.
  ASSERT_NE(fromDatabase, "/srv/elsewhere");
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"/srv/elsewhere", "/srv/elsewhere"},
      {"", fromDatabase},  // an empty value counts as unset
      {std::nullopt, fromDatabase},
  };
  for (const auto& [home, expected] : cases) {
    ScopedEnvironment env({{"HOME", home}});
    EXPECT_EQ(homeFolder(), std::filesystem::path(expected)) << home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace quillary
