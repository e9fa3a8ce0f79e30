/*
 * Tests the two export commands: a finalized visit rendered as a PDF, and a workspace's whole
 * records as a JSON document. The fixture sets a clock that starts at a fixed instant and moves
 * one millisecond per read, then creates a sample workspace with one patient, composes and
 * finalizes one visit and leaves a second visit as a draft. An export is written into a new
 * numbered version folder under the deliverables folder when saving works, and comes back as
 * base64 bytes when the folder is blocked or saving was not asked for. The tests also check which
 * exports add audit entries and that refused requests leave the audit and the file system as they
 * were.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/base64.h"
#include "common/clock.h"
#include "common/ids.h"
#include "format/template.h"
#include "host/commands/command_table.h"
#include "host/testing/command_fixture.h"
#include "records/audit.h"
#include "records/meta_db.h"
#include "records/workspace_db.h"
#include "workspace/visit_lifecycle.h"

namespace fs = std::filesystem;
using namespace quillary;
using namespace quillary::commands;

namespace {

// Actor recorded on the visits and audit entries SetUp creates.
constexpr const char* kActor = "Synthetic records workspace";

// Reads the whole file in binary mode so PDF bytes arrive unchanged.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ExportCommands : public quillary::test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Each clock read returns the fixed instant plus one more millisecond, so no two stamps taken
    // within a test are equal.
    setClockForTesting([this] {
      return *parseIso("2026-09-21T09:30:00.000Z") + std::chrono::milliseconds(tick_++);
    });
    sample = addWorkspace("sample");
    db = WorkspaceDb::open(context.dataDir, sample.id);
    patient = createPatient(db, "Jonah Whitlock", "1975-05-09");
    Visit visit = createVisit(db, patient, kActor, "2026-07-06");
    visit =
        composeDraft(db, visit, patient, defaultTemplate(),
                     "Pain is six out of ten today. Cervical flexion is forty degrees.", kActor);
    // The draft is created before the first visit is finalized; it stays a draft and is the case
    // export must refuse.
    draft = createVisit(db, patient, kActor, "2026-07-13");
    finalized = finalizeVisit(db, visit, patient, defaultTemplate(), kActor);
  }
  void TearDown() override {
    db.close();
    CommandFixture::TearDown();
  }

  // Exports the finalized visit, asking for a save into the deliverables folder or not according
  // to save.
  Json exportPdf(bool save) {
    return ok("export_visit_pdf",
              Json{{"workspaceId", sample.id}, {"visitId", finalized.id}, {"save", save}});
  }
  // Gives "action: detail" of the newest audit entry of the visit, or an empty string when it has
  // none.
  std::string lastAuditDetail(const std::string& visitId) {
    const std::vector<AuditEntry> entries = listAudit(db, visitId);
    return entries.empty() ? "" : entries.back().action + ": " + entries.back().detail;
  }
  fs::path deliverables() const { return context.homeDir / "Documents" / "Quillary"; }

  Workspace sample;
  WorkspaceDb db;
  Patient patient;
  Visit finalized;
  Visit draft;
  long tick_ = 0;
};

TEST_F(ExportCommands, VisitPdfIsSavedIntoAFreshVersionFolderEachTime) {
  const std::string fileName = "Jonah-Whitlock-2026-07-06-visit-1.pdf";
  const fs::path folder = deliverables() / "Jonah Whitlock" / "visit-1";
  // On a successful save the path is filled and bytesBase64 and saveError are null, so the caller
  // reads the file from disk instead.
  const Json first = exportPdf(true);
  EXPECT_EQ(first, (Json{{"path", (folder / "v1" / fileName).string()},
                         {"fileName", fileName},
                         {"mediaType", "application/pdf"},
                         {"bytesBase64", nullptr},
                         {"saveError", nullptr}}));
  // rfind with position 0 only matches at the start, so this checks the saved file begins with the
  // PDF signature.
  EXPECT_EQ(fileBytes(folder / "v1" / fileName).rfind("%PDF", 0), 0u);
  EXPECT_EQ(lastAuditDetail(finalized.id), "exported: PDF · saved to Documents");

  const Json second = exportPdf(true);
  // Each save takes the next version folder, and the earlier version is kept rather than
  // overwritten.
  EXPECT_EQ(second["path"], (folder / "v2" / fileName).string());
  EXPECT_TRUE(fs::exists(folder / "v1" / fileName));
  // Two exports appended two audit entries; the chain over the visit's entries must still verify.
  EXPECT_TRUE(verifyChain(listAudit(db, finalized.id)).ok);
}

TEST_F(ExportCommands, VisitPdfComesBackAsBytesWhenTheFolderIsBlockedOrNotWanted) {
  fs::create_directories(context.homeDir / "Documents");
  // A regular file where the folder should be makes the save fail, which must fall back to
  // returning bytes.
  std::ofstream(deliverables()) << "a file named like the folder";
  for (bool save : {true, false}) {
    SCOPED_TRACE(save);
    const Json reply = exportPdf(save);
    EXPECT_TRUE(reply["path"].is_null());
    EXPECT_EQ(reply["fileName"], "Jonah-Whitlock-2026-07-06-visit-1.pdf");
    EXPECT_EQ(reply["mediaType"], "application/pdf");
    // decodeBase64 returns an empty optional on malformed input, so the assertion also proves the
    // bytes field is valid base64.
    const auto bytes = decodeBase64(reply["bytesBase64"].get<std::string>());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->rfind("%PDF", 0), 0u);
    // Both a failed save and no requested save are audited as a download.
    EXPECT_EQ(lastAuditDetail(finalized.id), "exported: PDF · downloaded");
    // Why the save fell back is there for the log only when a save was asked for.
    EXPECT_EQ(reply["saveError"].is_string(), save) << reply["saveError"];
  }
  // The fallback leaves the blocking file in place rather than removing it to make the folder.
  EXPECT_TRUE(fs::is_regular_file(deliverables()));
}

TEST_F(ExportCommands, VisitPdfRefusesDraftsUnknownIdsAndMalformedArguments) {
  const std::size_t draftEntries = listAudit(db, draft.id).size();
  const std::size_t finalizedEntries = listAudit(db, finalized.id).size();
  // A draft, an unknown visit, an unknown workspace, a missing or non-boolean save, a numeric
  // visitId and a missing workspaceId are all refused as kInvalidArguments.
  const std::vector<Json> cases = {
      Json{{"workspaceId", sample.id}, {"visitId", draft.id}, {"save", true}},
      Json{{"workspaceId", sample.id}, {"visitId", "v_nosuchvisit"}, {"save", true}},
      Json{{"workspaceId", "w_nosuchworkspace"}, {"visitId", finalized.id}, {"save", true}},
      Json{{"workspaceId", sample.id}, {"visitId", finalized.id}},
      Json{{"workspaceId", sample.id}, {"visitId", finalized.id}, {"save", "yes"}},
      Json{{"workspaceId", sample.id}, {"visitId", 3}, {"save", false}},
      Json{{"visitId", finalized.id}, {"save", false}},
  };
  for (const Json& args : cases) {
    const CommandReply reply = call("export_visit_pdf", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << args.dump();
  }
  // Refused exports add no audit entry and create no deliverables folder.
  EXPECT_EQ(listAudit(db, draft.id).size(), draftEntries);
  EXPECT_EQ(listAudit(db, finalized.id).size(), finalizedEntries);
  EXPECT_FALSE(fs::exists(deliverables()));
}

TEST_F(ExportCommands, RecordsExportIsSavedOrReturnedWithoutAnAuditEntry) {
  const std::size_t auditBefore = db.all(kAuditStore).size();
  // The sample workspace's file name carries "synthetic"; the practice workspace below gets the
  // name without it.
  const std::string fileName = "quillary-records-synthetic-2026-09-21.json";
  const Json saved = ok("export_records", Json{{"workspaceId", sample.id}, {"save", true}});
  EXPECT_EQ(saved, (Json{{"path", (deliverables() / "v1" / fileName).string()},
                         {"fileName", fileName},
                         {"mediaType", "application/json"},
                         {"bytesBase64", nullptr},
                         {"saveError", nullptr}}));
  // The saved document holds the workspace with its synthetic flag, one patient and both visits,
  // the draft included.
  const Json document = Json::parse(fileBytes(deliverables() / "v1" / fileName));
  EXPECT_EQ(document["product"], "Quillary");
  EXPECT_EQ(document["workspace"]["id"], sample.id);
  EXPECT_EQ(document["workspace"]["synthetic"], true);
  EXPECT_EQ(document["patients"].size(), 1u);
  EXPECT_EQ(document["visits"].size(), 2u);
  // Records exports use version folders directly under the deliverables folder, not per patient,
  // and a second save takes v2.
  EXPECT_EQ(ok("export_records", Json{{"workspaceId", sample.id}, {"save", true}})["path"],
            (deliverables() / "v2" / fileName).string());

  // A fresh workspace exports with no visits and a null template.
  const Workspace practice = addWorkspace("practice");
  const Json returned = ok("export_records", Json{{"workspaceId", practice.id}, {"save", false}});
  EXPECT_TRUE(returned["path"].is_null());
  EXPECT_EQ(returned["fileName"], "quillary-records-2026-09-21.json");
  const auto bytes = decodeBase64(returned["bytesBase64"].get<std::string>());
  ASSERT_TRUE(bytes.has_value());
  const Json practiceDocument = Json::parse(*bytes);
  EXPECT_EQ(practiceDocument["workspace"]["synthetic"], false);
  EXPECT_EQ(practiceDocument["visits"], Json::array());
  EXPECT_TRUE(practiceDocument["template"].is_null());
  // Neither saved nor returned records exports add an audit entry.
  EXPECT_EQ(db.all(kAuditStore).size(), auditBefore);

  // Missing or non-boolean save, an unknown workspace and a missing workspaceId are refused.
  for (const Json& args :
       {Json{{"workspaceId", sample.id}}, Json{{"workspaceId", sample.id}, {"save", 1}},
        Json{{"workspaceId", "w_nosuchworkspace"}, {"save", false}}, Json{{"save", false}}}) {
    const CommandReply reply = call("export_records", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << args.dump();
  }
}

}  // namespace
