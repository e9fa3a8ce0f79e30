/*
 * Tests the session stores: the file store's permissions, replacement and link handling, the
 * choice between keyring and file, and keyring entries kept per data folder. Each test works in
 * its own temporary folder, and the keyring test is skipped where no Secret Service answers.
 */
#include "capture/session_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

// Masks the mode to its permission and special bits, so file type bits never spoil the comparison
// with values such as 0600.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(FileSessionStore, KeepsTheSessionReadableOnlyByItsOwnerWhateverTheUmask) {
  test_support::TempDir folder;
  // The umask is restored right after the save and before the assertion, so a failing ASSERT
  // cannot leave the process with umask 0.
  const mode_t previous = ::umask(0);  // the most permissive umask a user could have
  auto store = makeFileSessionStore(folder.path() / "data");
  const bool saved = store->save(R"({"access_token":"secret-1"})");
  ::umask(previous);
  ASSERT_TRUE(saved);

  const auto file = folder.path() / "data" / kSessionKey;
  EXPECT_EQ(modeOf(file), 0600u);
  // The store creates the missing data folder itself, limited to its owner.
  EXPECT_EQ(modeOf(folder.path() / "data"), 0700u);
  EXPECT_EQ(store->load(), R"({"access_token":"secret-1"})");
  EXPECT_STREQ(store->kind(), "file");

  // A second save replaces the content, and the file keeps mode 0600.
  ASSERT_TRUE(store->save("second"));
  EXPECT_EQ(store->load(), "second");
  EXPECT_EQ(modeOf(file), 0600u);
  // Nothing of the replaced session or of the temporary file is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(folder.path() / "data")) {
    ++entries;
  }
  // One entry means no backup of the old session and no temporary file remains in the folder.
  EXPECT_EQ(entries, 1u);

  store->remove();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(store->load(), std::nullopt);
  store->remove();  // removing nothing is harmless
}

TEST(FileSessionStore, NarrowsAFileOthersCouldReadAndRefusesALink) {
  test_support::TempDir folder;
  const auto file = folder.path() / kSessionKey;
  std::ofstream(file) << "kept";
  ::chmod(file.c_str(), 0644);
  auto store = makeFileSessionStore(folder.path());
  EXPECT_EQ(store->load(), "kept");
  EXPECT_EQ(modeOf(file), 0600u);

  // A link planted where the session goes is neither read nor written through.
  std::filesystem::remove(file);
  std::ofstream(folder.path() / "elsewhere") << "not a session";
  std::filesystem::create_symlink(folder.path() / "elsewhere", file);
  // A symbolic link at the session path reads as no session. Saving replaces the link with a
  // regular file and leaves the link's target unchanged.
  EXPECT_EQ(store->load(), std::nullopt);
  ASSERT_TRUE(store->save("fresh"));
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(store->load(), "fresh");
  std::ifstream untouched(folder.path() / "elsewhere");
  std::string text;
  std::getline(untouched, text);
  EXPECT_EQ(text, "not a session");
}

TEST(OpenSessionStore, UsesTheKeyringOnlyWhenOneIsRunning) {
  test_support::TempDir folder;
  auto store = openSessionStore(folder.path(), SessionStorage::automatic);
  // automatic picks the keyring only when keyringRunning() reports one; memory is always chosen
  // when asked for.
  EXPECT_STREQ(store->kind(), keyringRunning() ? "keyring" : "file");
  EXPECT_STREQ(openSessionStore(folder.path(), SessionStorage::memory)->kind(), "memory");
}

// Runs where a Secret Service answers, e.g. under
//   dbus-run-session -- sh -c 'printf pw | gnome-keyring-daemon --unlock --components=secrets
//   && capture_tests'
TEST(KeyringSessionStore, KeepsOneSessionPerDataFolderInTheKeyring) {
  // Two stores on different folders, one opened through automatic, must hold separate entries, and
  // removing one must leave the other in place.
  if (!keyringRunning()) GTEST_SKIP() << "no keyring is running on this machine";
  test_support::TempDir first, second;
  auto one = openSessionStore(first.path(), SessionStorage::automatic);
  auto two = makeKeyringSessionStore(second.path());
  ASSERT_STREQ(one->kind(), "keyring");
  ASSERT_TRUE(one->save("session one"));
  ASSERT_TRUE(two->save("session two"));
  EXPECT_EQ(one->load(), "session one");
  EXPECT_EQ(two->load(), "session two");
  // A keyring store writes no session file into its data folder.
  EXPECT_FALSE(std::filesystem::exists(first.path() / kSessionKey));
  one->remove();
  EXPECT_EQ(one->load(), std::nullopt);
  EXPECT_EQ(two->load(), "session two");
  two->remove();
}

}  // namespace
}  // namespace quillary
