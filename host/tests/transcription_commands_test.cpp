/*
 * Checks the note_transcribed command on a fresh visit made in SetUp. The command records a
 * transcribed entry in the visit's audit trail with the text's word count, and it is refused once
 * the note is finalized. args() builds its three arguments from the fixture's ids.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/testing/command_fixture.h"

namespace quillary {
namespace {

using commands::codes::kInvalidArguments;

class TranscriptionCommands : public test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // sample() supplies the workspace and the patient that the visit is created for.
    std::tie(wsId, patientId) = sample();
    visitId = value(call("create_visit", {{"workspaceId", wsId}, {"patientId", patientId}}))["id"];
  }
  Json args(const std::string& transcript) const {
    return {{"workspaceId", wsId}, {"visitId", visitId}, {"transcript", transcript}};
  }
  std::string wsId, patientId, visitId;
};

TEST_F(TranscriptionCommands, TheReturnedTextIsAuditedByItsWordCount) {
  // Spaces, a tab and newlines separate the words and the surrounding whitespace is ignored,
  // giving 6.
  const Json entry = value(call("note_transcribed", args("  Pain is six\tout of ten.\n ")));
  EXPECT_EQ(entry["action"], "transcribed");
  EXPECT_EQ(entry["detail"], "6 words");
  EXPECT_EQ(entry["actor"], "Synthetic records workspace");
  const Json audit = value(call("list_audit", {{"workspaceId", wsId}, {"visitId", visitId}}));
  // Two entries: the visit's creation, then the transcription.
  ASSERT_EQ(audit["entries"].size(), 2u);
  EXPECT_EQ(audit["entries"][1]["action"], "transcribed");
  EXPECT_TRUE(audit["check"]["ok"]);
}

TEST_F(TranscriptionCommands, AFinalizedNoteTakesNoTranscription) {
  ASSERT_TRUE(
      call("compose_draft",
           {{"workspaceId", wsId}, {"visitId", visitId}, {"dictation", "Pain is six out of ten."}})
          .ok);
  ASSERT_TRUE(call("finalize_visit", {{"workspaceId", wsId}, {"visitId", visitId}}).ok);
  const auto reply = call("note_transcribed", args("Pain is four out of ten."));
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.error.code, kInvalidArguments);
  EXPECT_EQ(reply.error.message, "This note is finalized and can no longer be changed.");
  // A call without a transcript is refused as well.
  EXPECT_FALSE(call("note_transcribed", {{"workspaceId", wsId}, {"visitId", visitId}}).ok);
}

}  // namespace
}  // namespace quillary
