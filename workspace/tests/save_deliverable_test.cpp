/*
 * Covers cleanDeliverableName, the visit PDF folder and file name builders, saveDeliverable and
 * the records JSON export. Names are cleaned before they become path parts. Separators and
 * reserved characters become a hyphen. Control characters, escape sequences and direction
 * overrides are dropped. Names left empty or made of one or two dots become a hyphen, and long
 * names are cut to 200 bytes on a character boundary. saveDeliverable writes under
 * home/Documents/Quillary into the lowest version folder that does not yet hold that file name, up
 * to kMaxDeliverableVersions, and returns the path or an error message.
 */
#include "workspace/save_deliverable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/clock.h"
#include "records/testing/temp_dir.h"
#include "workspace/records_export.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::TempDir;

TEST(CleanDeliverableName, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Jonah Whitlock", "Jonah Whitlock"},
      {"A/B: C", "A-B- C"},
      {"a\\\\b**c??d\"<>|e", "a-b-c-d-e"},
      {"Zoë Ñandú 李", "Zoë Ñandú 李"},
      {"..", "-"},
      {".", "-"},
      {"", "-"},
      {"/", "-"},
      {"...", "..."},
      // Controls, escape sequences and direction overrides never reach a file name.
      {std::string("Ann\0Lee", 7), "AnnLee"},
      {"\x1b[2J\x1b[31mAnn Lee\n", "Ann Lee"},
      {"Ann \u202egdp.exe", "Ann gdp.exe"},
      {std::string("\0\0", 2), "-"},
      {"\x1b[1m..\x1b[0m", "-"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(cleanDeliverableName(name), expected) << name;
}

TEST(SaveDeliverable, VersionFoldersCountPerFileName) {
  TempDir home;
  const auto parts = visitPdfFolderParts("Jonah Whitlock", 2);
  // Spaces in the patient's name become hyphens in the file name, which joins the name, the date
  // and the visit number.
  const std::string name = visitPdfFileName("Jonah Whitlock", "2026-07-06", 2);
  EXPECT_EQ(name, "Jonah-Whitlock-2026-07-06-visit-2.pdf");
  const fs::path folder = home.path() / "Documents" / "Quillary" / "Jonah Whitlock" / "visit-2";

  const auto first = saveDeliverable(parts, name, "one", home.path());
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(*first, (folder / "v1" / name).string());
  EXPECT_EQ(readBytes(*first), "one");

  const auto second = saveDeliverable(parts, name, "two", home.path());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, (folder / "v2" / name).string());
  EXPECT_EQ(readBytes(*first), "one");  // earlier versions are never touched

  // Removing v1 frees it again: the search starts at v1 and takes the first version folder lacking
  // this file, not one past the highest.
  fs::remove_all(folder / "v1");
  const auto third = saveDeliverable(parts, name, "three", home.path());
  EXPECT_EQ(*third, (folder / "v1" / name).string());

  // Another file name starts again at v1, beside the first.
  const auto other = saveDeliverable(parts, "other.pdf", "x", home.path());
  // v1 already holds the first name but not other.pdf, so the check is per file name, not per
  // folder.
  EXPECT_EQ(*other, (folder / "v1" / "other.pdf").string());
}

TEST(SaveDeliverable, UnsafeNamesStayInsideTheFolder) {
  TempDir home;
  const fs::path base = home.path() / "Documents" / "Quillary";
  const auto slashes =
      saveDeliverable(visitPdfFolderParts("A/B: C", 1), visitPdfFileName("A/B: C", "2026-01-02", 1),
                      "x", home.path());
  ASSERT_TRUE(slashes.ok());
  // The folder keeps the cleaned name "A-B- C", but the file name also turns its spaces into
  // hyphens, giving "A-B--C".
  EXPECT_EQ(*slashes,
            (base / "A-B- C" / "visit-1" / "v1" / "A-B--C-2026-01-02-visit-1.pdf").string());

  const auto dots = saveDeliverable({"..", ".."}, "..", "x", home.path());
  ASSERT_TRUE(dots.ok());
  // Each ".." part and the ".." file name become "-", so nothing climbs out of Quillary and no v1
  // appears in Documents.
  EXPECT_EQ(*dots, (base / "-" / "-" / "v1" / "-").string());
  EXPECT_FALSE(fs::exists(home.path() / "Documents" / "v1"));
}

TEST(CleanDeliverableName, LongNamesAreCutOnACharacterKeepingTheExtension) {
  const std::string longWord(70000, 'w');
  const std::string cleaned = cleanDeliverableName(longWord + ".pdf");
  // 70000 letters plus ".pdf" keep 196 letters, so with the four-byte extension the name is
  // exactly 200 bytes.
  EXPECT_EQ(cleaned, std::string(196, 'w') + ".pdf");
  // Two-byte letters: the cut never splits one.
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "é";
  const std::string cut = cleanDeliverableName(accents);
  // 150 copies of the two-byte é make 300 bytes; the cut keeps exactly 100 of them, 200 bytes,
  // ending on a whole character.
  EXPECT_EQ(cut.size(), 200u);
  EXPECT_EQ(cut, accents.substr(0, 200));
}

// A NUL in a patient's name once cut the path short at the NUL, so the probe for a free version
// always found the shorter folder and never ended.
TEST(SaveDeliverable, NamesWithControlCharactersAndAnyLengthAreSaved) {
  TempDir home;
  const fs::path base = home.path() / "Documents" / "Quillary";
  // The NUL is dropped, the escape sequences and direction override vanish, and the
  // 70000-character name is cut to 200 bytes, each giving the folder listed beside it.
  const std::vector<std::pair<std::string, std::string>> names = {
      {std::string("Ann\0Lee", 7), "AnnLee"},
      {"\x1b[31mBea\x1b[0m\u202eCole", "BeaCole"},
      {std::string(70000, 'x'), std::string(200, 'x')},
  };
  for (const auto& [name, folderName] : names) {
    const auto saved = saveDeliverable(visitPdfFolderParts(name, 1),
                                       visitPdfFileName(name, "2026-01-02", 1), "pdf", home.path());
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(fs::path(*saved).parent_path(), base / folderName / "visit-1" / "v1");
    EXPECT_EQ(readBytes(*saved), "pdf");
    const auto again = saveDeliverable(visitPdfFolderParts(name, 1),
                                       visitPdfFileName(name, "2026-01-02", 1), "pdf", home.path());
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(fs::path(*again).parent_path(), base / folderName / "visit-1" / "v2");
  }
}

TEST(SaveDeliverable, TheVersionSearchIsBounded) {
  TempDir home;
  const fs::path folder = home.path() / "Documents" / "Quillary" / "P";
  for (int n = 1; n <= kMaxDeliverableVersions; ++n) {
    fs::create_directories(folder / ("v" + std::to_string(n)));
    std::ofstream(folder / ("v" + std::to_string(n)) / "f.pdf") << "old";
  }
  // Folders v1 up to the cap already hold f.pdf, so no free version remains, and the save fails
  // with a message naming the count, the file and the folder.
  const auto saved = saveDeliverable({"P"}, "f.pdf", "new", home.path());
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(saved.message(),
            "There are already 1000 versions of f.pdf in " + folder.string() + ".");
}

TEST(SaveDeliverable, SavesAtOnceNeverReplaceEachOther) {
  TempDir home;
  std::vector<std::thread> threads;
  std::vector<std::string> paths(8);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    threads.emplace_back([&, i] {
      // valueOr("") turns a failed save into an empty path, which would repeat and shrink the set.
      // Eight distinct paths each holding its own thread's number show that no save overwrote
      // another.
      paths[i] = saveDeliverable({"P"}, "f.pdf", std::to_string(i), home.path()).valueOr("");
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> distinct(paths.begin(), paths.end());
  EXPECT_EQ(distinct.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(readBytes(paths[i]), std::to_string(i));
}

TEST(SaveDeliverable, FilesArePrivateWhateverTheUmask) {
  TempDir home;
  // With umask 0 nothing is masked, so the modes checked below are the ones the save itself
  // requested or set.
  const mode_t previous = ::umask(0);
  const auto saved = saveDeliverable({"P", "visit-1"}, "f.pdf", "x", home.path());
  ::umask(previous);
  ASSERT_TRUE(saved.ok()) << saved.message();
  auto modeOf = [](const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  EXPECT_EQ(modeOf(*saved), 0600u);
  // Every folder from the file's parent up to, but not including, Documents must be owner-only.
  for (fs::path folder = fs::path(*saved).parent_path(); folder != home.path() / "Documents";
       folder = folder.parent_path()) {
    EXPECT_EQ(modeOf(folder), 0700u) << folder;
  }
}

TEST(SaveDeliverable, AFileInTheWayGivesTheSystemsError) {
  TempDir home;
  fs::create_directories(home.path() / "Documents");
  std::ofstream(home.path() / "Documents" / "Quillary") << "not a folder";
  // With no folder parts the file would go straight into Quillary, which here is a plain file, so
  // the save fails with a non-empty message.
  const auto saved = saveDeliverable({}, "x.json", "{}", home.path());
  EXPECT_FALSE(saved.ok());
  EXPECT_FALSE(saved.message().empty());
}

TEST(RecordsExport, MemberOrderAndTemplate) {
  TempDir data;
  setClockForTesting([] { return *parseIso("2026-07-06T14:03:22.123Z"); });
  WorkspaceDb db = WorkspaceDb::open(data.path(), "w_test");
  db.put(kPatientsStore, Json{{"id", "p_2"}, {"name", "B"}});
  db.put(kPatientsStore, Json{{"id", "p_1"}, {"name", "A"}});
  db.put(kAuditStore, Json{{"id", "v_1:0"}, {"noteId", "v_1"}});
  // The workspace has a timestamp and two empty optional fields, yet the exported workspace object
  // holds only id, name, kind and synthetic.
  Workspace workspace{"w_test",     "Synthetic records", WorkspaceKind::Sample,
                      std::nullopt, std::nullopt,        "2026-07-01T00:00:00.000Z"};

  Json exported = Json::parse(exportRecordsJson(db, workspace));
  std::vector<std::string> members;
  for (const auto& [key, value] : exported.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"product", "exportedAt", "workspace", "patients",
                                               "visits", "template", "audit"}));
  EXPECT_EQ(exported["product"], "Quillary");
  EXPECT_EQ(exported["exportedAt"], "2026-07-06T14:03:22.123Z");
  EXPECT_EQ(exported["workspace"].dump(),
            R"({"id":"w_test","name":"Synthetic records","kind":"sample","synthetic":true})");
  // p_1 comes first although p_2 was put first, so store order is not insertion order.
  EXPECT_EQ(exported["patients"][0]["id"], "p_1");  // store order
  EXPECT_TRUE(exported["visits"].empty());
  EXPECT_TRUE(exported["template"].is_null());
  EXPECT_EQ(exported["audit"].size(), 1u);
  EXPECT_EQ(recordsExportFileName(true), "quillary-records-synthetic-2026-07-06.json");
  EXPECT_EQ(recordsExportFileName(false), "quillary-records-2026-07-06.json");

  // Once a current template record exists, the export's template member is its inner template
  // object, without the samples.
  db.put(kTemplatesStore,
         Json{{"id", "current"}, {"template", {{"name", "Learned"}}}, {"samples", Json::array()}});
  exported = Json::parse(exportRecordsJson(db, workspace));
  EXPECT_EQ(exported["template"].dump(), R"({"name":"Learned"})");
  // Two-space indentation.
  EXPECT_NE(exportRecordsJson(db, workspace).find("\n  \"product\": \"Quillary\""),
            std::string::npos);
  setClockForTesting(nullptr);
}

}  // namespace
}  // namespace quillary
