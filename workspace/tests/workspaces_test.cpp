/*
 * Tests for the workspace functions, each run against a fresh temporary data directory. They check
 * that only a listed workspace opens and that a refused open leaves the directory's file count
 * unchanged. They check that the audit actor follows from the workspace kind and email alone. They
 * check that concurrent callers of the sample and practice entry points all get one shared
 * workspace, which becomes the "current" preference. They also check that patients sort by name
 * with case and accent ties kept in store order, and that loading a workspace yields a fixed key
 * list with visits listed without their dictation.
 */
#include "workspace/workspaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/refusal.h"
#include "format/template.h"
#include "records/meta_db.h"
#include "records/testing/temp_dir.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Filters every workspace listed in the metadata database by kind, so a test can count how many
// records of one kind exist after callers raced to create them.
std::vector<Workspace> workspacesOfKind(const fs::path& dataDir, WorkspaceKind kind) {
  std::vector<Workspace> out;
  for (const Workspace& w : listWorkspaces(openMetaDb(dataDir))) {
    if (w.kind == kind) out.push_back(w);
  }
  return out;
}

TEST(Workspaces, OnlyAListedWorkspaceOpensAndNamingOneCreatesNoFile) {
  TempDir data;
  const Workspace sample = openSampleWorkspace(data.path());
  const OpenWorkspace open = openWorkspace(data.path(), sample.id);
  EXPECT_EQ(open.workspace, sample);
  EXPECT_EQ(open.actor, "Synthetic records workspace");
  EXPECT_EQ(open.db.all(kPatientsStore).size(), 1u);

  // The directory's entry count is taken before the refused opens and compared after them, so any
  // file a failed open left behind would change the number.
  const auto filesBefore = std::distance(fs::directory_iterator(data.path()), {});
  // Ids that name nothing, are empty, or contain path separators must all be refused with the same
  // message.
  for (const char* id : {"w_nosuchworkspace", "", "../escape", "w_bad/x"}) {
    try {
      openWorkspace(data.path(), id);
      // Reached only when openWorkspace returned instead of throwing; the id is streamed so the
      // failing case is named.
      ADD_FAILURE() << id;
    } catch (const Refusal& refusal) {
      EXPECT_EQ(refusal.what(), std::string("That workspace is not on this computer."));
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), {}), filesBefore);
}

TEST(Workspaces, TheActorComesFromTheWorkspaceAlone) {
  struct Case {
    Workspace workspace;
    const char* actor;
  };
  // A Sample workspace ignores its email. A Practice workspace uses its email when one is set, and
  // falls back to the generic actor when the email is empty or left unset.
  const std::vector<Case> cases = {
      {{.kind = WorkspaceKind::Sample, .email = "ada@example.org"}, "Synthetic records workspace"},
      {{.kind = WorkspaceKind::Practice, .email = "ada@example.org"}, "ada@example.org"},
      {{.kind = WorkspaceKind::Practice, .email = ""}, "Signed-in clinician"},
      {{.kind = WorkspaceKind::Practice}, "Signed-in clinician"},
  };
  for (const Case& c : cases) EXPECT_EQ(auditActor(c.workspace), c.actor) << c.actor;
}

TEST(Workspaces, TheSampleWorkspaceIsMadeOnceWithItsPatientAndBecomesCurrent) {
  TempDir data;
  std::vector<std::string> ids(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < ids.size(); ++t) {
    // Each thread writes only its own slot `t`, captured by value, so the vector needs no lock;
    // join below orders all writes before the checks.
    threads.emplace_back([&, t] { ids[t] = openSampleWorkspace(data.path()).id; });
  }
  for (auto& thread : threads) thread.join();
  // One distinct id among the four results means every racing caller got the same workspace, and
  // the next line checks that only one record was stored.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  ASSERT_EQ(workspacesOfKind(data.path(), WorkspaceKind::Sample).size(), 1u);
  EXPECT_EQ(readPref(openMetaDb(data.path()), "current"), ids[0]);
  const std::vector<Patient> patients = patientsByName(openWorkspace(data.path(), ids[0]).db);
  ASSERT_EQ(patients.size(), 1u);
  EXPECT_EQ(patients[0].name, "Jonah Whitlock");
  EXPECT_EQ(patients[0].dob, "1975-05-09");

  // Opening it again after another workspace became current makes it current again.
  const std::string practice = enterPracticeWorkspace(data.path(), "acct_1", "ada@example.org");
  EXPECT_EQ(readPref(openMetaDb(data.path()), "current"), practice);
  // Reopening returns the existing sample id rather than making a second sample workspace.
  EXPECT_EQ(openSampleWorkspace(data.path()).id, ids[0]);
  EXPECT_EQ(readPref(openMetaDb(data.path()), "current"), ids[0]);
}

TEST(Workspaces, AnAccountEntersItsOwnPracticeWorkspace) {
  TempDir data;
  std::vector<std::string> ids(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < ids.size(); ++t) {
    threads.emplace_back(
        [&, t] { ids[t] = enterPracticeWorkspace(data.path(), "acct_1", "ada@example.org"); });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  // A second account with an empty email gets its own workspace, and being entered last makes it
  // "current".
  const std::string other = enterPracticeWorkspace(data.path(), "acct_2", "");
  EXPECT_NE(other, ids[0]);
  ASSERT_EQ(workspacesOfKind(data.path(), WorkspaceKind::Practice).size(), 2u);
  EXPECT_EQ(readPref(openMetaDb(data.path()), "current"), other);

  const OpenWorkspace first = openWorkspace(data.path(), ids[0]);
  EXPECT_EQ(first.workspace.name, "My practice");
  EXPECT_EQ(first.workspace.accountId, "acct_1");
  EXPECT_EQ(first.actor, "ada@example.org");
  EXPECT_EQ(openWorkspace(data.path(), other).actor, "Signed-in clinician");
  // Entering again with a different email returns the same workspace, and the next line shows that
  // the stored email is left as it was.
  EXPECT_EQ(enterPracticeWorkspace(data.path(), "acct_1", "changed@example.org"), ids[0]);
  EXPECT_EQ(openWorkspace(data.path(), ids[0]).actor, "ada@example.org");
}

TEST(Workspaces, PatientsSortByNameWithAccentsAmongTheirNeighbours) {
  TempDir data;
  const WorkspaceDb db = WorkspaceDb::open(data.path(), "w_sort");
  // Lower case, accented, and duplicate-ignoring-accent names are mixed so that the order must
  // fold case and accents: "émile" sorts before "emily" because 'e' sorts before 'y' at the fifth
  // letter.
  for (const char* name : {"Zoe Adair", "émile Brandt", "Emily Carr", "Émile Brandt", "adam Dray"})
    createPatient(db, name, std::nullopt);
  std::vector<std::string> names;
  for (const Patient& p : patientsByName(db)) names.push_back(p.name);
  // Names that differ only in case or accents keep the store's order (by id).
  std::vector<std::string> emiles;
  // The tie order is read from the raw store rather than written out, because patient ids come
  // from newId and are not fixed.
  for (const Json& p : db.all(kPatientsStore)) {
    const std::string name = p["name"].get<std::string>();
    if (name.ends_with("mile Brandt")) emiles.push_back(name);
  }
  ASSERT_EQ(emiles.size(), 2u);
  EXPECT_EQ(names, (std::vector<std::string>{"adam Dray", emiles[0], emiles[1], "Emily Carr",
                                             "Zoe Adair"}));
}

TEST(Workspaces, LoadingReadsPatientsVisitsAndTheTemplateInUse) {
  // A fixed clock makes every nowIso timestamp written below identical between the stored visit
  // and the loaded one; it is cleared at the end of the test.
  setClockForTesting([] { return *parseIso("2026-09-21T14:03:22.123Z"); });
  TempDir data;
  const OpenWorkspace open = openWorkspace(data.path(), openSampleWorkspace(data.path()).id);
  const Patient zoe = createPatient(open.db, "Zoe Adair", std::nullopt);
  const Visit empty = createVisit(open.db, zoe, open.actor);
  const Visit written = composeDraft(open.db, createVisit(open.db, zoe, open.actor), zoe,
                                     defaultTemplate(), "Neck pain 6/10 since Monday.", open.actor);
  const Json loaded = loadWorkspace(open).toJson();
  std::vector<std::string> keys;
  // The key list is collected in the Json's own iteration order, so the check pins both the set of
  // keys and that order.
  for (const auto& [key, value] : loaded.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"workspace", "patients", "visits", "template",
                                            "learned", "samples", "synthetic", "actor"}));
  // The sample patient comes first and the new one second, in name order.
  EXPECT_EQ(loaded["patients"][0]["name"], "Jonah Whitlock");
  EXPECT_EQ(loaded["patients"][1]["name"], "Zoe Adair");
  // Every visit with every field but its dictation, which only its own note reads.
  ASSERT_EQ(loaded["visits"].size(), 2u);
  // No listed visit carries its dictation, not even the empty one.
  for (const Json& listed : loaded["visits"]) EXPECT_FALSE(listed.contains("transcript"));
  Json withoutDictation = written.toJson();
  withoutDictation.erase("transcript");
  // Visits are expected in id order, so the written visit is at index 1 when its id sorts after
  // the empty one's, and at 0 otherwise.
  EXPECT_EQ(loaded["visits"][empty.id < written.id ? 1 : 0], withoutDictation);
  EXPECT_FALSE(written.sections.empty());
  // With no template trained, learned is false and no sample notes are stored; synthetic is true
  // for the sample workspace.
  EXPECT_EQ(loaded["learned"], false);
  EXPECT_EQ(loaded["samples"], Json::array());
  EXPECT_EQ(loaded["synthetic"], true);
  EXPECT_EQ(loaded["actor"], "Synthetic records workspace");
  setClockForTesting(nullptr);
}

}  // namespace
}  // namespace quillary
