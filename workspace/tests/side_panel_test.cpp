#include "workspace/side_panel.h"

#include <gtest/gtest.h>

#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

// A visit of patient p_1 whose note says `text`; its stored values are what the note says,
// unless `stored` replaces them (as a draft edited since it was written would have).
Visit note(const std::string& id, const std::string& date, int number, const std::string& status,
           const std::string& text, std::optional<std::string> stored = std::nullopt) {
  Visit visit;
  visit.id = id;
  visit.patientId = "p_1";
  visit.date = date;
  visit.visitNumber = number;
  visit.status = visitStatusFromName(status).value();
  visit.sections = {VisitSection{.key = "subjective", .heading = "SUBJECTIVE:", .body = text}};
  Visit storedFrom = visit;
  if (stored) storedFrom.sections[0].body = *stored;
  visit.measures = noteMeasures(storedFrom);
  return visit;
}

const PanelValue* valueOf(const SidePanelData& panel, const std::string& key) {
  for (const PanelValue& v : panel.values) {
    if (v.measurement.key == key) return &v;
  }
  return nullptr;
}

std::vector<std::string> pointVisits(const SidePanelData& panel, const std::string& key) {
  std::vector<std::string> ids;
  for (const ProgressSeries& s : panel.series) {
    if (s.key != key) continue;
    for (const SeriesPoint& p : s.points) ids.push_back(p.visitId);
  }
  return ids;
}

TEST(SidePanel, NothingToShowWithoutVisitsOrValues) {
  const SidePanelData patient = patientPanelData({});
  EXPECT_TRUE(patient.series.empty());
  EXPECT_FALSE(patient.previous);
  EXPECT_TRUE(patient.values.empty());

  const Visit empty = note("v_a", "2026-07-06", 1, "draft", "");
  const SidePanelData open = notePanelData({empty}, empty);
  EXPECT_TRUE(open.series.empty());
  EXPECT_FALSE(open.previous);
  EXPECT_TRUE(open.values.empty());
  EXPECT_EQ(toJson(open), Json::parse(R"({"series":[],"previous":null,"values":[]})"));
}

TEST(SidePanel, EachValueBesideThePreviousVisitsValueOfTheSameKey) {
  const Visit first = note("v_a", "2026-07-01", 1, "finalized",
                           "Pain 8/10. BP 132/84. Cervical flexion 35 degrees.");
  const Visit open = note("v_b", "2026-07-08", 2, "finalized",
                          "Pain 6/10. BP 126/80. Cervical flexion 45 degrees. NDI 24%.");
  const SidePanelData panel = notePanelData({first, open}, open);

  ASSERT_TRUE(panel.previous);
  EXPECT_EQ(panel.previous->id, "v_a");
  ASSERT_EQ(panel.values.size(), 4u);
  // In the note's order.
  EXPECT_EQ(panel.values[0].measurement.key, "pain.current");
  EXPECT_EQ(panel.values[3].measurement.key, "ndi");

  const PanelValue* pain = valueOf(panel, "pain.current");
  ASSERT_TRUE(pain && pain->previous && pain->change);
  EXPECT_EQ(pain->previous->value, 8);
  EXPECT_EQ(*pain->change, (ValueChange{ChangeDirection::Better, -2, true}));

  const PanelValue* flexion = valueOf(panel, "rom.cervical.flexion");
  ASSERT_TRUE(flexion && flexion->change);
  EXPECT_EQ(flexion->change->dir, ChangeDirection::Better);
  EXPECT_EQ(flexion->change->delta, 10);

  // Blood pressure has a previous value but never a change.
  const PanelValue* bp = valueOf(panel, "bp");
  ASSERT_TRUE(bp && bp->previous);
  EXPECT_EQ(bp->previous->value2, 84);
  EXPECT_FALSE(bp->change);

  // The previous visit has no NDI: no previous value and no change.
  const PanelValue* ndi = valueOf(panel, "ndi");
  ASSERT_TRUE(ndi);
  EXPECT_FALSE(ndi->previous);
  EXPECT_FALSE(ndi->change);

  const Json json = toJson(panel);
  EXPECT_EQ(json["previous"], Json::parse(R"({"id":"v_a","visitNumber":1,"date":"2026-07-01"})"));
  EXPECT_EQ(json["values"][0]["change"],
            Json::parse(R"({"dir":"better","delta":-2,"meaningful":true})"));
  EXPECT_EQ(json["values"][0]["previous"], measurementToJson(*pain->previous));
  EXPECT_EQ(json["values"][1]["change"], nullptr);  // blood pressure
  EXPECT_EQ(json["values"][3]["previous"], nullptr);
  EXPECT_EQ(json["series"].size(), panel.series.size());
}

TEST(SidePanel, PainChangesOfOneAndTwoPoints) {
  struct Case {
    const char* before;
    const char* after;
    ValueChange change;
  };
  const std::vector<Case> cases = {
      {"Pain 8/10.", "Pain 6/10.", {ChangeDirection::Better, -2, true}},
      {"Pain 8/10.", "Pain 7/10.", {ChangeDirection::Better, -1, false}},
      {"Pain 6/10.", "Pain 6/10.", {ChangeDirection::Same, 0, false}},
      {"Pain 4/10.", "Pain 7/10.", {ChangeDirection::Worse, 3, true}},
  };
  for (const Case& c : cases) {
    const Visit first = note("v_a", "2026-07-01", 1, "finalized", c.before);
    const Visit open = note("v_b", "2026-07-08", 2, "draft", c.after);
    const SidePanelData panel = notePanelData({first, open}, open);
    ASSERT_EQ(panel.values.size(), 1u) << c.after;
    ASSERT_TRUE(panel.values[0].change) << c.after;
    EXPECT_EQ(*panel.values[0].change, c.change) << c.before << " -> " << c.after;
  }
}

TEST(SidePanel, PreviousVisitIsTheLatestNonDraftBeforeTheNote) {
  const Visit early = note("v_1", "2026-06-01", 1, "imported", "Pain 9/10.");
  const Visit sameDayLower = note("v_2", "2026-07-01", 2, "finalized", "Pain 8/10.");
  const Visit open = note("v_3", "2026-07-01", 3, "draft", "Pain 6/10.");
  const Visit sameDayHigher = note("v_4", "2026-07-01", 4, "finalized", "Pain 5/10.");
  const Visit later = note("v_5", "2026-08-01", 5, "finalized", "Pain 3/10.");
  const Visit otherDraft = note("v_6", "2026-06-30", 6, "draft", "Pain 2/10.");
  const std::vector<Visit> all = {later, sameDayHigher, early, otherDraft, sameDayLower, open};

  // Same date: the lower visit number is the earlier visit.
  SidePanelData panel = notePanelData(all, open);
  ASSERT_TRUE(panel.previous);
  EXPECT_EQ(panel.previous->id, "v_2");
  EXPECT_EQ(panel.values[0].previous->value, 8);

  // Seen from the other same-day visit, the open draft does not count but v_2 does.
  panel = notePanelData(all, sameDayHigher);
  ASSERT_TRUE(panel.previous);
  EXPECT_EQ(panel.previous->id, "v_2");

  // An older finalized note is compared with what came before it, never after it.
  panel = notePanelData(all, sameDayLower);
  ASSERT_TRUE(panel.previous);
  EXPECT_EQ(panel.previous->id, "v_1");

  // Only drafts and later visits: nothing to compare with.
  panel = notePanelData({open, otherDraft, later}, open);
  EXPECT_FALSE(panel.previous);
  EXPECT_FALSE(panel.values[0].previous);
  EXPECT_FALSE(panel.values[0].change);
}

TEST(SidePanel, SeriesCountImportedNotesAndTheOpenDraftButNoOtherDraft) {
  const Visit imported = note("v_1", "2026-06-01", 1, "imported", "Pain 9/10.");
  const Visit finalized = note("v_2", "2026-06-15", 2, "finalized", "Pain 7/10.");
  const Visit otherDraft = note("v_3", "2026-06-20", 3, "draft", "Pain 2/10.");
  const Visit open = note("v_4", "2026-07-01", 4, "draft", "Pain 5/10.");
  Visit otherPatient = note("v_9", "2026-06-10", 1, "finalized", "Pain 1/10.");
  otherPatient.patientId = "p_2";
  const std::vector<Visit> all = {imported, finalized, otherDraft, open, otherPatient};

  SidePanelData panel = notePanelData(all, open);
  EXPECT_EQ(pointVisits(panel, "pain.current"), (std::vector<std::string>{"v_1", "v_2", "v_4"}));
  ASSERT_EQ(panel.series.size(), 1u);
  std::vector<std::string> displays;
  for (const SeriesPoint& p : panel.series[0].points) displays.push_back(p.display);
  EXPECT_EQ(displays, (std::vector<std::string>{"9/10", "7/10", "5/10"}));

  // A patient's trend has no open note: drafts are left out altogether.
  panel = patientPanelData({imported, finalized, otherDraft, open});
  EXPECT_EQ(pointVisits(panel, "pain.current"), (std::vector<std::string>{"v_1", "v_2"}));
  EXPECT_FALSE(panel.previous);
  EXPECT_TRUE(panel.values.empty());
}

TEST(SidePanel, ADraftShowsWhatItsSectionsSayNowAndFallsBackToItsStoredValues) {
  const Visit first = note("v_1", "2026-06-01", 1, "finalized", "Pain 8/10.");
  // Edited since it was stored: the sections now say 6, the stored values still 7.
  const Visit edited = note("v_2", "2026-07-01", 2, "draft", "Pain 6/10.", "Pain 7/10.");
  SidePanelData panel = notePanelData({first, edited}, edited);
  ASSERT_EQ(panel.values.size(), 1u);
  EXPECT_EQ(panel.values[0].measurement.value, 6);
  EXPECT_EQ(pointVisits(panel, "pain.current"), (std::vector<std::string>{"v_1", "v_2"}));
  EXPECT_EQ(panel.series[0].points[1].value, 6);

  // Sections that say nothing measurable: the stored values stand.
  const Visit cleared = note("v_2", "2026-07-01", 2, "draft", "Feeling better.", "Pain 7/10.");
  panel = notePanelData({first, cleared}, cleared);
  ASSERT_EQ(panel.values.size(), 1u);
  EXPECT_EQ(panel.values[0].measurement.value, 7);

  // A finalized note shows its stored values, whatever its sections would give now.
  Visit finalized = edited;
  finalized.status = VisitStatus::Finalized;
  panel = notePanelData({first, finalized}, finalized);
  EXPECT_EQ(panel.values[0].measurement.value, 7);
}

TEST(SidePanel, TheCallersCopyOfTheNoteReplacesTheListedOne) {
  const Visit first = note("v_1", "2026-06-01", 1, "finalized", "Pain 8/10.");
  const Visit listed = note("v_2", "2026-07-01", 2, "draft", "Pain 8/10.");
  const Visit newer = note("v_2", "2026-07-01", 2, "draft", "Pain 4/10.");
  const SidePanelData panel = notePanelData({first, listed}, newer);
  ASSERT_EQ(panel.series.size(), 1u);
  ASSERT_EQ(panel.series[0].points.size(), 2u);
  EXPECT_EQ(panel.series[0].points[1].value, 4);
  // The note is not its own previous visit, even though it is listed.
  ASSERT_TRUE(panel.previous);
  EXPECT_EQ(panel.previous->id, "v_1");
}

}  // namespace
}  // namespace quillary

namespace quillary {
namespace {

// Each value of the note leads back to the words of the dictation that said it, in the units
// the page counts (a character beyond the Basic Multilingual Plane is two).
TEST(SidePanel, ValuesLeadBackToTheirSpokenWords) {
  Visit open = note("v_a", "2026-07-06", 1, "draft", "Pain 6/10. Cervical flexion 35 degrees.");
  open.transcript =
      "Okay 🙂, um, pain is six out of ten today. On exam, cervical flexion is thirty five "
      "degrees.";
  const SidePanelData panel = notePanelData({open}, open);
  ASSERT_EQ(panel.values.size(), 2u) << toJson(panel).dump(2);
  for (const PanelValue& value : panel.values) {
    ASSERT_TRUE(value.span) << value.measurement.key;
  }
  EXPECT_EQ(panel.values[0].span->words, "pain is six out of ten");
  EXPECT_EQ(panel.values[1].span->words, "cervical flexion is thirty five degrees");
  // "Okay 🙂, um, " is 13 UTF-16 units.
  EXPECT_EQ(panel.values[0].span->start, 13u);
  EXPECT_EQ(panel.values[0].span->end, 35u);
  const Json row = toJson(panel)["values"][0]["span"];
  EXPECT_EQ(row, Json::parse(R"({"start":13,"end":35,"words":"pain is six out of ten"})"));
}

TEST(SidePanel, AnEditedValueHasNoSpokenWords) {
  // The dictation said 6/10; the section now says 4/10.
  Visit open = note("v_a", "2026-07-06", 1, "draft", "Pain 4/10.");
  open.transcript = "Pain is six out of ten.";
  const SidePanelData panel = notePanelData({open}, open);
  ASSERT_EQ(panel.values.size(), 1u);
  EXPECT_FALSE(panel.values[0].span);
  EXPECT_EQ(toJson(panel)["values"][0]["span"], nullptr);
  // Nothing dictated, nothing to point at.
  open.transcript.clear();
  EXPECT_FALSE(notePanelData({open}, open).values[0].span);
}

}  // namespace
}  // namespace quillary
