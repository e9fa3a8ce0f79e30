/*
 * Tests searchWorkspace, which returns nothing for text under two characters after trimming.
 * Otherwise it lists patients whose names match and visits whose sections or dictation match.
 * Matching lower-cases both sides, letters outside ASCII included, but does not fold accents, and
 * it looks at stored values rather than field names or JSON escapes. Visits come newest first,
 * capped at kSearchVisitLimit, while every matching patient is returned. The fixture opens the
 * sample workspace, adds two patients and writes four visits straight to the store.
 */
#include "workspace/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/testing/temp_dir.h"
#include "workspace/visit_lifecycle.h"
#include "workspace/workspaces.h"

namespace quillary {
namespace {

using test_support::TempDir;

// A workspace with three patients and a few notes: one only dictated, one only written, one
// imported, one whose dictation quotes a patient.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open = openWorkspace(data.path(), openSampleWorkspace(data.path()).id);
    ann = createPatient(open.db, "Ann O'Hara", std::nullopt);
    emile = createPatient(open.db, "\u00C9mile Zola", std::nullopt);
    put({.id = "v_1",
         .patientId = ann.id,
         .date = "2026-03-01",
         .transcript = "Right KNEE swelling after the stairs, \u00D6DEM noted."});
    put({.id = "v_2",
         .patientId = ann.id,
         .date = "2026-03-08",
         .sections = {{.key = "assessment", .body = "Knee improving.\nPlan unchanged."}}});
    put({.id = "v_3",
         .patientId = emile.id,
         .date = "2026-02-10",
         .status = VisitStatus::Imported,
         .source = VisitSource::Imported,
         .sections = {{.key = "imported", .body = "Cervical strain, \u00E9t\u00E9 2025."}}});
    put({.id = "v_4",
         .patientId = emile.id,
         .date = "2026-03-08",
         .transcript = "He said \"it clicks\" when turning; path C:\\notes\\knee."});
  }

  // Writes the visit's JSON directly, bypassing the lifecycle functions, so a visit can hold just
  // a transcript or just sections.
  void put(const Visit& visit) { open.db.put(kVisitsStore, visit.toJson()); }

  std::vector<std::string> visitIds(std::string_view text) {
    const std::optional<SearchResults> found = searchWorkspace(open.db, text);
    std::vector<std::string> ids;
    // value() throws if the search declined the text, so these helpers are only called with
    // searchable text.
    for (const Visit& visit : found.value().visits) ids.push_back(visit.id);
    return ids;
  }
  std::vector<std::string> patientNames(std::string_view text) {
    const std::optional<SearchResults> found = searchWorkspace(open.db, text);
    std::vector<std::string> names;
    for (const Patient& p : found.value().patients) names.push_back(p.name);
    return names;
  }

  TempDir data;
  OpenWorkspace open;
  Patient ann;
  Patient emile;
};

TEST_F(SearchTest, FindsNamesSectionsAndDictationsWithoutRegardToCase) {
  using Ids = std::vector<std::string>;
  struct Case {
    const char* text;
    std::vector<std::string> patients;
    Ids visits;
  };
  // The sample workspace brings the patient that "jonah" finds. "emile" misses Émile because
  // accents are not folded, and v_3 never matches "knee".
  const std::vector<Case> cases = {
      // Newest first; the two visits of 2026-03-08 keep their store order.
      {"knee", {}, {"v_2", "v_4", "v_1"}},
      {"  SWELLING ", {}, {"v_1"}},         // only ever dictated, never written
      {"improving.\nplan", {}, {"v_2"}},    // across the lines of a section
      {"\u00F6dem", {}, {"v_1"}},           // "ÖDEM" lower-cased
      {"\u00C9T\u00C9 2025", {}, {"v_3"}},  // an imported note's text
      {"\"it clicks\"", {}, {"v_4"}},       // quotes, escaped in the stored record
      {"c:\\notes", {}, {"v_4"}},           // a backslash, likewise
      {"o'hara", {"Ann O'Hara"}, {}},
      {"\u00E9mile", {"\u00C9mile Zola"}, {}},
      {"emile", {}, {}},  // accents are not folded
      {"jonah", {"Jonah Whitlock"}, {}},
      {"transcript", {}, {}},  // a field's name is not its text
      {"patientId", {}, {}},
      {"zzz", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(patientNames(c.text), c.patients) << c.text;
    EXPECT_EQ(visitIds(c.text), c.visits) << c.text;
  }
}

TEST_F(SearchTest, TextUnderTwoCharactersIsNotSearched) {
  // "  k  " trims to one character, and É is one character though two bytes, so length is counted
  // in characters.
  for (const char* text : {"", "k", "  k  ", " \t", "\u00C9"}) {
    EXPECT_FALSE(searchWorkspace(open.db, text).has_value()) << text;
  }
  // Two characters, one of them outside ASCII, are searched.
  EXPECT_EQ(patientNames("\u00C9m"), std::vector<std::string>{"\u00C9mile Zola"});
}

TEST_F(SearchTest, KeepsTheNewestTwelveVisitsAndEveryPatient) {
  for (int day = 1; day <= 20; ++day) {
    // Days are padded to two digits so each date is a full ISO date.
    const std::string date = "2025-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    put({.id = "v_old" + std::to_string(100 + day),
         .patientId = ann.id,
         .date = date,
         .transcript = "knee again"});
  }
  std::vector<std::string> expected = {"v_2", "v_4", "v_1"};
  // The three 2026 visits come first, then the 2025 ones from day 20 downward until the list
  // reaches kSearchVisitLimit.
  for (int day = 20; expected.size() < kSearchVisitLimit; --day) {
    expected.push_back("v_old" + std::to_string(100 + day));
  }
  EXPECT_EQ(visitIds("knee"), expected);

  for (int i = 0; i < 15; ++i)
    createPatient(open.db, "Kneeland " + std::to_string(i), std::nullopt);
  // All fifteen matching patients come back; only visits are capped.
  EXPECT_EQ(searchWorkspace(open.db, "kneeland")->patients.size(), 15u);
}

TEST_F(SearchTest, FoundVisitsTravelWithoutTheirDictation) {
  const Json found = searchWorkspace(open.db, "knee")->toJson();
  ASSERT_EQ(found["visits"].size(), 3u);
  // Results drop each visit's transcript but keep its sections. Yet v_1, found only through its
  // dictation, is still listed third.
  for (const Json& visit : found["visits"]) {
    EXPECT_FALSE(visit.contains("transcript")) << visit["id"];
    EXPECT_TRUE(visit.contains("sections")) << visit["id"];
  }
  EXPECT_EQ(found["visits"][2]["id"], "v_1");
  EXPECT_EQ(found["patients"], Json::array());
}

}  // namespace
}  // namespace quillary
