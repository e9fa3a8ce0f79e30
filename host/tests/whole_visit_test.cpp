// One visit from start to finish driven through the command table alone, as the interface drives
// it: the sample workspace, its format taught from the built-in notes, a visit, the demo
// dictation, an edit, finalizing, the plan approved, the PDF exported and the text copied, with
// the note's audit chain intact and its entries in the order the actions happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base64.h"
#include "common/hash.h"
#include "compose/tests/demo_fixture.h"
#include "host/testing/command_fixture.h"

namespace quillary {
namespace {

class WholeVisit : public test_support::CommandFixture {};

TEST_F(WholeVisit, FromDictationToExportThroughCommandsAlone) {
  const auto [wsId, patientId] = sample();
  const Json teach = value(call("teach_from_samples", Json{{"workspaceId", wsId}}));
  ASSERT_TRUE(teach["learned"].get<bool>()) << teach.dump();
  EXPECT_TRUE(teach["errors"].empty()) << teach.dump();

  const Json created =
      value(call("create_visit",
                 Json{{"workspaceId", wsId}, {"patientId", patientId}, {"date", "2026-09-21"}}));
  const std::string visitId = created["id"].get<std::string>();
  const Json ids{{"workspaceId", wsId}, {"visitId", visitId}};
  auto with = [&](Json extra) {
    Json args = ids;
    args.update(extra);
    return args;
  };

  const Json drafted =
      value(call("compose_draft", with({{"dictation", test_support::kDemoDictation}})));
  ASSERT_EQ(drafted["sections"].size(), 7u);
  EXPECT_EQ(drafted["header"][3], "Date of Service: 09/21/2026    Visit #: 1");
  EXPECT_EQ(drafted["measures"].size(), 11u);

  const Json edited = value(call(
      "edit_section",
      with({{"sectionKey", drafted["sections"][5]["key"]},
            {"body", "Cervical sprain/strain, improving slowly. Responding favorably to care."}})));
  EXPECT_EQ(edited["sections"][5]["body"],
            "Cervical sprain/strain, improving slowly. Responding favorably to care.");

  const Json finalized = value(call("finalize_sequence", ids));
  EXPECT_EQ(finalized["status"], "finalized");
  ASSERT_TRUE(finalized.contains("plan")) << finalized.dump();
  EXPECT_EQ(finalized["plan"]["status"], "draft");

  // A finalized note is locked.
  const auto refused = call(
      "edit_section", with({{"sectionKey", drafted["sections"][0]["key"]}, {"body", "changed"}}));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error.code, "invalid_arguments");

  const Json approved =
      value(call("save_plan", with({{"text", finalized["plan"]["text"]}, {"approve", true}})));
  EXPECT_EQ(approved["plan"]["status"], "approved");

  const Json exported = value(call("export_visit_pdf", with({{"save", false}})));
  EXPECT_TRUE(exported["path"].is_null());
  EXPECT_EQ(exported["fileName"], "Jonah-Whitlock-2026-09-21-visit-1.pdf");
  const auto pdf = decodeBase64(exported["bytesBase64"].get<std::string>());
  ASSERT_TRUE(pdf.has_value());
  EXPECT_EQ(pdf->substr(0, 5), "%PDF-");

  // The copied text is the text the fingerprint was taken of.
  const Json text = value(call("note_text", ids));
  EXPECT_EQ(shortHash(text["text"].get<std::string>()), finalized["finalizedHash"]);
  value(call("note_copied", ids));

  const Json audit = value(call("list_audit", ids));
  EXPECT_TRUE(audit["check"]["ok"].get<bool>()) << audit["check"].dump();
  std::vector<std::string> actions;
  for (const Json& entry : audit["entries"]) actions.push_back(entry["action"]);
  const std::vector<std::string> expected = {"created",       "dictation-added", "note-written",
                                             "edited",        "finalized",       "plan-drafted",
                                             "plan-approved", "exported",        "copied"};
  EXPECT_EQ(actions, expected);
  EXPECT_EQ(audit["entries"][7]["detail"], "PDF · downloaded");
  EXPECT_EQ(audit["entries"][8]["detail"], "note text copied for the chart");
  for (const Json& entry : audit["entries"]) {
    EXPECT_EQ(entry["actor"], "Synthetic records workspace");
  }

  // What the shell loads afterwards shows the same visit.
  const Json loaded = value(call("load_workspace", Json{{"workspaceId", wsId}}));
  ASSERT_EQ(loaded["visits"].size(), 1u);
  EXPECT_EQ(loaded["visits"][0]["finalizedHash"], finalized["finalizedHash"]);
  EXPECT_TRUE(loaded["learned"].get<bool>());
}

}  // namespace
}  // namespace quillary
