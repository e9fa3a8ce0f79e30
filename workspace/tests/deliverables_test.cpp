/*
 * Checks that deliverablesDir resolves to the home's Documents/Quillary folder, creating whatever
 * is missing, and returns an outcome holding either that path or the operating system's error
 * text. Every test gets a fresh home from mkdtemp in SetUp. TearDown gives the owner full rights
 * back before removing it, so a test that strips write access still leaves nothing behind.
 */
#include "workspace/deliverables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/scoped_environment.h"

namespace fs = std::filesystem;
using quillary::deliverablesDir;

namespace {

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer;
    // pattern.data() gives one, and the string then holds the created name.
    std::string pattern = (fs::temp_directory_path() / "quillary-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Errors are ignored here so cleanup never fails a test, even when the folder is already gone.
    fs::permissions(home, fs::perms::owner_all, ignored);
    fs::remove_all(home, ignored);
  }
  fs::path home;
};

TEST_F(TempHome, CreatesDocumentsAndFolderAndGivesTheSamePathTwice) {
  ASSERT_FALSE(fs::exists(home / "Documents"));
  auto first = deliverablesDir(home);
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(*first, (home / "Documents" / "Quillary").string());
  EXPECT_TRUE(fs::is_directory(home / "Documents" / "Quillary"));

  auto second = deliverablesDir(home);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);
}

TEST_F(TempHome, RecreatesAFolderDeletedBetweenCallsAndKeepsItsFiles) {
  ASSERT_TRUE(deliverablesDir(home).ok());
  std::ofstream(home / "Documents" / "Quillary" / "kept.pdf") << "x";
  ASSERT_TRUE(deliverablesDir(home).ok());
  EXPECT_TRUE(fs::exists(home / "Documents" / "Quillary" / "kept.pdf"));  // never emptied

  fs::remove_all(home / "Documents");
  auto again = deliverablesDir(home);
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_TRUE(fs::is_directory(*again));
}

TEST_F(TempHome, NoTrailingSeparatorEvenWhenHomeHasOne) {
  // The extra slash on the home must not survive into the result, which is compared with the
  // plainly joined path string.
  auto result = deliverablesDir(home.string() + "/");
  ASSERT_TRUE(result.ok());
  EXPECT_NE(result->back(), '/');
  EXPECT_EQ(*result, (home / "Documents" / "Quillary").string());
}

TEST_F(TempHome, AFileNamedQuillaryIsRejectedWithTheSystemsErrorText) {
  fs::create_directories(home / "Documents");
  std::ofstream(home / "Documents" / "Quillary") << "not a folder";
  auto result = deliverablesDir(home);
  EXPECT_FALSE(result.ok());
  // The text comes from the operating system, so only its source is checked.
  EXPECT_TRUE(result.message() == std::generic_category().message(EEXIST) ||
              result.message() == std::generic_category().message(ENOTDIR))
      << result.message();
}

TEST_F(TempHome, AnUnwritableHomeIsRejectedWithTheSystemsErrorText) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  // Read and execute without write lets the home be searched but not written, so creating
  // Documents fails with EACCES.
  fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
  auto result = deliverablesDir(home);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message(), std::generic_category().message(EACCES));
}

TEST_F(TempHome, CallsAtTheSameTimeAllSucceed) {
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (std::size_t i = 0; i < ok.size(); ++i) {
    // Each thread writes only its own slot, so the vector needs no lock; every racing call must
    // still report success even when another thread creates the folders first.
    threads.emplace_back([&, i] { ok[i] = deliverablesDir(home).ok() ? 1 : 0; });
  }
  for (auto& thread : threads) thread.join();
  for (int value : ok) EXPECT_EQ(value, 1);
}

TEST_F(TempHome, HomeComesFromTheEnvironmentWhenNotGiven) {
  // ScopedEnvironment sets HOME only for this test's scope, and the call without an argument must
  // read it.
  const quillary::test_support::ScopedEnvironment env({{"HOME", home.string()}});
  auto result = deliverablesDir();
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(*result, (home / "Documents" / "Quillary").string());
}

}  // namespace
