// The database when the disk is full or the folder cannot be written: clear messages, and the
// records already there stay readable.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "records/database_error.h"
#include "records/sqlite_storage.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const std::vector<StoreLayout> kStores = {{"patients", false}, {"visits", false}};

StoredRow row(const std::string& id, std::size_t padding = 0) {
  return {id, R"({"id":")" + id + R"(","pad":")" + std::string(padding, 'x') + R"("})", {}};
}

// A small file system of its own, where this process may mount one (root in a container);
// otherwise the test that needs it is skipped.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& at, const char* size) : at_(at) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, size) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(StorageFailures, AFullDiskSaysSoAndReadingStillWorks) {
  TempDir dir;
  SmallFileSystem small(dir.path() / "small", "size=256k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  auto engine = openSqliteStorage(dir.path() / "small" / "quillary-ws-w_1", kStores);
  engine->put("patients", row("p_0"));
  std::string message;
  for (int i = 1; i < 100 && message.empty(); ++i) {
    try {
      engine->put("patients", row("p_" + std::to_string(i), 16 * 1024));
    } catch (const DatabaseError& error) {
      message = error.message();
    }
  }
  EXPECT_EQ(message, "The disk is full.");
  ASSERT_TRUE(engine->get("patients", "p_0"));
  EXPECT_EQ(*engine->get("patients", "p_0"), row("p_0"));
  EXPECT_FALSE(engine->readOnly());
}

TEST(StorageFailures, RecordsOfAFolderThatCannotBeWrittenAreReadOnly) {
  const struct {
    const char* name;
    // Makes the folder holding the database unwritable; false when this machine cannot.
    std::function<bool(const fs::path&, std::unique_ptr<SmallFileSystem>&)> seal;
  } cases[] = {
      {"a read-only folder",
       [](const fs::path& folder, std::unique_ptr<SmallFileSystem>&) {
         if (::geteuid() == 0) return false;  // root writes anywhere
         fs::permissions(folder / "quillary-ws-w_1", fs::perms::owner_read);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         return true;
       }},
      {"a read-only file system",
       [](const fs::path&, std::unique_ptr<SmallFileSystem>& small) {
         return small->mounted() && small->makeReadOnly();
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path folder = dir.path() / "data";
    auto small = std::make_unique<SmallFileSystem>(folder, "size=4m");
    {
      auto engine = openSqliteStorage(folder / "quillary-ws-w_1", {{"patients", false}});
      engine->put("patients", row("p_1"));
      engine->close();
    }
    std::error_code ignored;
    if (!c.seal(folder, small)) {
      fs::permissions(folder, fs::perms::owner_all, ignored);
      std::cout << "skipped " << c.name << ": not possible here\n";
      continue;
    }
    auto engine = openSqliteStorage(folder / "quillary-ws-w_1", kStores);
    EXPECT_TRUE(engine->readOnly()) << c.name;
    ASSERT_TRUE(engine->get("patients", "p_1")) << c.name;
    EXPECT_EQ(engine->all("patients").size(), 1u) << c.name;
    // The visits store has no table in the file yet: it reads as empty.
    EXPECT_TRUE(engine->all("visits").empty()) << c.name;
    engine->transaction([&] { EXPECT_TRUE(engine->get("patients", "p_1")); });
    try {
      engine->put("patients", row("p_2"));
      ADD_FAILURE() << c.name << ": a write succeeded";
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.message(), kReadOnlyDatabaseMessage) << c.name;
    }
    engine->close();
    fs::permissions(folder, fs::perms::owner_all, ignored);
  }
}

}  // namespace
}  // namespace quillary
