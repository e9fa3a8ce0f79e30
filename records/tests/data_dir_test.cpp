/*
 * Tests how the data folder is chosen and created. resolveDataDir is checked for its precedence of
 * flag, QUILLARY_DATA_DIR, XDG_DATA_HOME and HOME, with each case setting the variables through a
 * ScopedEnvironment. openDataDir and ensureDataDir are checked for creating missing folders and
 * their parents owner-only, keeping an existing folder's mode, and refusing a path blocked by a
 * regular file.
 */
#include "records/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "common/home_folder.h"
#include "common/testing/scoped_environment.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

using test_support::TempDir;

using test_support::ScopedEnvironment;

TEST(DataDir, ResolvesFlagThenEnvironmentThenXdgThenHome) {
  using Opt = std::optional<std::string>;
  struct Case {
    const char* name;
    Opt flag, quillary, xdg, home;
    std::string expected;
  };
  // An empty value counts as unset at every level, and a relative XDG_DATA_HOME is skipped. The
  // flag and QUILLARY_DATA_DIR are used as given, while the XDG and home cases append quillary or
  // .local/share/quillary.
  const Case cases[] = {
      {"flag wins", "/flag", "/env", "/xdg", "/home/u", "/flag"},
      {"environment next", std::nullopt, "/env", "/xdg", "/home/u", "/env"},
      {"empty flag is unset", "", "/env", "/xdg", "/home/u", "/env"},
      {"xdg next", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/quillary"},
      {"empty environment is unset", std::nullopt, "", "/xdg", "/home/u", "/xdg/quillary"},
      {"home last", std::nullopt, std::nullopt, std::nullopt, "/home/u",
       "/home/u/.local/share/quillary"},
      {"empty xdg is unset", std::nullopt, std::nullopt, "", "/home/u",
       "/home/u/.local/share/quillary"},
      {"relative xdg is ignored", std::nullopt, std::nullopt, "rel/xdg", "/home/u",
       "/home/u/.local/share/quillary"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment env(
        {{"QUILLARY_DATA_DIR", c.quillary}, {"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
    std::optional<std::filesystem::path> flag;
    if (c.flag) flag = *c.flag;
    EXPECT_EQ(resolveDataDir(flag), std::filesystem::path(c.expected)) << c.name;
  }
  // Without HOME the home folder comes from the password database, as for the documents folder.
  ScopedEnvironment none({{"QUILLARY_DATA_DIR", std::nullopt},
                          {"XDG_DATA_HOME", std::nullopt},
                          {"HOME", std::nullopt}});
  // The expected result depends on the machine. If homeFolder finds nothing, resolveDataDir must
  // throw; otherwise the folder must differ from the /home/u used above, showing HOME really was
  // unset.
  const std::filesystem::path home = homeFolder();
  if (home.empty()) {
    EXPECT_THROW(resolveDataDir(std::nullopt), std::runtime_error);
  } else {
    EXPECT_NE(home, std::filesystem::path("/home/u"));
    EXPECT_EQ(resolveDataDir(std::nullopt), home / ".local" / "share" / "quillary");
  }
}

mode_t modeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Masks with 07777 to keep only the permission, setuid, setgid and sticky bits, dropping the
  // file-type bits.
  return st.st_mode & 07777;
}

TEST(DataDir, CreatesTheFolderAndItsParentsOwnerOnly) {
  TempDir dir;
  // The umask 0277 removes the owner's write bit, so a 0700 result under it shows the mode is set
  // regardless of the umask.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    mode_t old = ::umask(mask);
    std::filesystem::path base = dir.path() / ("mask" + std::to_string(mask));
    ScopedEnvironment env({{"QUILLARY_DATA_DIR", (base / "deep" / "data").string()}});
    std::filesystem::path made = openDataDir(std::nullopt);
    ::umask(old);
    EXPECT_EQ(made, base / "deep" / "data");
    // Every level created, not only the last, must end up 0700.
    for (const auto& p : {base, base / "deep", base / "deep" / "data"}) {
      EXPECT_EQ(modeOf(p), 0700u) << p << " umask " << mask;
    }
  }
}

TEST(DataDir, AnExistingFolderIsKeptAndAFileInTheWayIsAnError) {
  TempDir dir;
  std::filesystem::path existing = dir.path() / "existing";
  std::filesystem::create_directory(existing);
  ::chmod(existing.c_str(), 0750);
  // An existing folder is returned as it is, and its 0750 mode is left unchanged.
  EXPECT_EQ(openDataDir(existing), existing);
  EXPECT_EQ(modeOf(existing), 0750u);

  test_support::writeBytes(dir.path() / "file", "x");
  // A regular file at the path and a regular file in place of a parent folder both throw
  // filesystem_error.
  EXPECT_THROW(ensureDataDir(dir.path() / "file"), std::filesystem::filesystem_error);
  EXPECT_THROW(ensureDataDir(dir.path() / "file" / "sub"), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace quillary
