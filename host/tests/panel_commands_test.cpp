/*
 * Tests the side_panel command through the command fixture. Each test makes visits for the
 * fixture's sample workspace and patient and writes their notes from dictation. Some visits are
 * then finalized, and the panel is read either for one visit (visitId) or for the whole patient
 * (patientId). A visit's panel compares its measurements with those of the finalized visit before
 * it and lists a series per measurement. The patient panel shows series made only from finalized
 * visits, so an open draft adds no point there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/command_fixture.h"
#include "records/record_types.h"
#include "records/workspace_db.h"

namespace quillary {
namespace {

using commands::codes::kInvalidArguments;

class PanelCommands : public test_support::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The base SetUp must run first, because sample() relies on the fixture it prepares; the two
    // ids it returns are unpacked into the fields every test uses.
    std::tie(wsId, patientId) = sample();
  }
  // A visit of the sample patient on `date` whose note is written from `dictation`.
  std::string visitOn(const std::string& date, const std::string& dictation) {
    // Creating the visit and composing its note are done in that order, since compose_draft needs
    // the visit id. EXPECT rather than ASSERT lets the id still be returned when composing fails.
    const std::string id = value(call(
        "create_visit", {{"workspaceId", wsId}, {"patientId", patientId}, {"date", date}}))["id"];
    EXPECT_TRUE(
        call("compose_draft", {{"workspaceId", wsId}, {"visitId", id}, {"dictation", dictation}})
            .ok);
    return id;
  }
  // `field` chooses the panel's kind: "visitId" gives the panel for one visit, and "patientId"
  // gives the patient's trend.
  Json panelOf(const std::string& field, const std::string& id) {
    return value(call("side_panel", {{"workspaceId", wsId}, {field, id}}));
  }
  // Scans the panel's values by measurement key. The pointer points into `panel`, so it is valid
  // only while that Json lives. It is nullptr when no row has the key, which is why callers assert
  // against nullptr before dereferencing.
  static const Json* row(const Json& panel, const std::string& key) {
    for (const Json& v : panel["values"]) {
      if (v["measurement"]["key"] == key) return &v;
    }
    return nullptr;
  }

  std::string wsId, patientId;
};

TEST_F(PanelCommands, AnOpenNoteBesideTheFinalizedVisitBeforeIt) {
  const std::string first =
      visitOn("2026-07-01", "Pain is eight out of ten. Blood pressure 132/84.");
  // Finalizing the first visit makes it the one the second visit is compared against.
  ASSERT_TRUE(call("finalize_visit", {{"workspaceId", wsId}, {"visitId", first}}).ok);
  // The second note is still a draft: its values are read from its sections as they are now.
  const std::string second =
      visitOn("2026-07-08", "Pain is six out of ten. Blood pressure 126/80.");

  const Json panel = panelOf("visitId", second);
  EXPECT_EQ(panel["previous"]["id"], first);
  EXPECT_EQ(panel["previous"]["visitNumber"], 1);
  EXPECT_EQ(panel["previous"]["date"], "2026-07-01");

  const Json* pain = row(panel, "pain.current");
  ASSERT_NE(pain, nullptr) << panel.dump(2);
  EXPECT_EQ((*pain)["previous"]["value"], 8);
  // Pain goes from 8 to 6, so delta is 6 − 8 = −2, and this fall is reported as "better" and
  // meaningful.
  EXPECT_EQ((*pain)["change"], Json::parse(R"({"dir":"better","delta":-2,"meaningful":true})"));
  EXPECT_EQ((*pain)["text"], "6/10");
  // The span is a half-open character range in the dictation: "Pain is six out of ten" is 22
  // characters, so it runs from 0 to 22.
  EXPECT_EQ((*pain)["span"],
            Json::parse(R"({"start":0,"end":22,"words":"Pain is six out of ten"})"));
  EXPECT_EQ((*pain)["previousText"], "8/10");
  const Json* bp = row(panel, "bp");
  ASSERT_NE(bp, nullptr) << panel.dump(2);
  EXPECT_EQ((*bp)["previous"]["value"], 132);
  // The blood pressure row keeps its previous value of 132 but carries no change entry for the
  // shift to 126.
  EXPECT_EQ((*bp)["change"], nullptr);
  EXPECT_EQ((*bp)["text"], "126/80");

  // sawPain keeps the test from passing when no pain series exists and the loop body never runs.
  bool sawPain = false;
  for (const Json& series : panel["series"]) {
    if (series["key"] != "pain.current") continue;
    sawPain = true;
    // Two points: the finalized visit first, then the open draft with its current text.
    ASSERT_EQ(series["points"].size(), 2u);
    EXPECT_EQ(series["points"][0]["visitId"], first);
    EXPECT_EQ(series["points"][1]["display"], "6/10");
  }
  EXPECT_TRUE(sawPain);

  // The patient's own trend leaves the open draft out and compares nothing.
  const Json patient = panelOf("patientId", patientId);
  EXPECT_EQ(patient["previous"], nullptr);
  EXPECT_EQ(patient["values"], Json::array());
  // Each series holds the finalized visit alone. The emptiness check on the next line keeps this
  // loop from passing vacuously.
  for (const Json& series : patient["series"]) EXPECT_EQ(series["points"].size(), 1u) << series;
  EXPECT_FALSE(patient["series"].empty());
}

TEST_F(PanelCommands, AFirstVisitHasNothingToCompareWith) {
  const std::string only = visitOn("2026-07-01", "Pain is eight out of ten.");
  const Json panel = panelOf("visitId", only);
  EXPECT_EQ(panel["previous"], nullptr);
  ASSERT_EQ(panel["values"].size(), 1u);
  EXPECT_EQ(panel["values"][0]["previous"], nullptr);
  EXPECT_EQ(panel["values"][0]["change"], nullptr);
  EXPECT_EQ(panel["values"][0]["previousText"], nullptr);
  // With only an open draft, the patient's trend has no series at all.
  EXPECT_EQ(panelOf("patientId", patientId)["series"], Json::array());
}

TEST_F(PanelCommands, RefusesWrongArgumentsAndUnknownIds) {
  const std::string visit = visitOn("2026-07-01", "Pain is eight out of ten.");
  const std::string other =
      value(call("create_patient", {{"workspaceId", wsId}, {"name", "Mara"}}))["id"];
  // Each set is refused for its own reason: no id, an id of the wrong JSON type, an unknown visit
  // or patient, a patient other than the visit's own, an unknown workspace, no workspace, or
  // arguments that are not an object.
  const std::vector<Json> refused = {
      {{"workspaceId", wsId}},
      {{"workspaceId", wsId}, {"visitId", 3}},
      {{"workspaceId", wsId}, {"patientId", true}},
      {{"workspaceId", wsId}, {"visitId", "v_nosuchvisit00000"}},
      {{"workspaceId", wsId}, {"patientId", "p_nosuchpatient000"}},
      {{"workspaceId", wsId}, {"visitId", visit}, {"patientId", other}},
      {{"workspaceId", "w_nosuchworkspace0"}, {"visitId", visit}},
      {{"visitId", visit}},
      Json("side"),
  };
  for (const Json& args : refused) {
    const auto reply = call("side_panel", args);
    EXPECT_FALSE(reply.ok) << args;
    // Every refusal uses the single invalid-arguments code. The message is printed only to make a
    // failing case readable.
    EXPECT_EQ(reply.error.code, kInvalidArguments) << args << ": " << reply.error.message;
  }
  // The visit's own patient alongside is accepted.
  EXPECT_TRUE(
      call("side_panel", {{"workspaceId", wsId}, {"visitId", visit}, {"patientId", patientId}}).ok);
}

}  // namespace
}  // namespace quillary
