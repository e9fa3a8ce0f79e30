/*
 * Drives the workspace, preference and key-value commands through the fixture's call and checks
 * both the replies and what lands on disk. Each test starts from an empty data directory in the
 * fixture's context; sample() gives a seeded sample workspace and its patient's id, and practice()
 * writes a sign-in style workspace straight into the meta database. Several tests then open the
 * workspace or meta database directly to compare stored records against replies or to count
 * patients, so the commands and the record layer must agree on store names and JSON shapes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "host/testing/command_fixture.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/template_record.h"
#include "records/workspace_db.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using commands::codes::kDatabase;
using commands::codes::kInvalidArguments;

class WorkspaceCommands : public test_support::CommandFixture {
 protected:
  // A practice workspace listed in the meta database, as a sign-in would leave it.
  Workspace practice(std::optional<std::string> email) {
    // Fixed id and account so tests can address this workspace without listing it first; an empty
    // or missing email changes the actor load_workspace reports.
    const Workspace workspace{.id = "w_practice01",
                              .name = "My practice",
                              .kind = WorkspaceKind::Practice,
                              .accountId = "acct-1",
                              .email = std::move(email),
                              .createdAt = "2026-07-01T09:00:00.000Z"};
    // Only the meta database learns of this workspace; no workspace database is written here, so
    // the first command that opens it does so.
    saveWorkspace(openMetaDb(context.dataDir), workspace);
    return workspace;
  }
  std::size_t patientCount(const std::string& wsId) {
    // Counts stored patient records directly, so a duplicate seeding would show even if
    // load_workspace hid it.
    return WorkspaceDb::open(context.dataDir, wsId).all(kPatientsStore).size();
  }
};

// Sample workspace creation must be idempotent: a second open returns the identical record, does
// not add a workspace and re-marks it current.
TEST_F(WorkspaceCommands, SampleWorkspaceIsCreatedSeededAndMadeCurrentOnce) {
  EXPECT_EQ(value(call("list_workspaces")), Json::array());
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), nullptr);

  const Json first = value(call("open_sample_workspace"));
  EXPECT_EQ(first["name"], "Synthetic records");
  EXPECT_EQ(first["kind"], "sample");
  EXPECT_FALSE(first.contains("accountId"));
  const std::string id = first["id"].get<std::string>();
  // "w_" plus sixteen characters makes the eighteen checked here.
  EXPECT_TRUE(id.starts_with("w_") && id.size() == 18) << id;
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), id);

  // Leaving and coming back finds the same workspace and seeds nothing more.
  ASSERT_TRUE(call("write_pref", {{"key", "current"}, {"value", ""}}).ok);
  // The current preference was blanked above, so this asserts the command sets it again rather
  // than relying on what was left.
  const Json second = value(call("open_sample_workspace"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), id);
  EXPECT_EQ(value(call("list_workspaces")), Json::array({first}));

  const Json loaded = value(call("load_workspace", {{"workspaceId", id}}));
  ASSERT_EQ(loaded["patients"].size(), 1u);
  EXPECT_EQ(loaded["patients"][0]["name"], "Jonah Whitlock");
  EXPECT_EQ(loaded["patients"][0]["dob"], "1975-05-09");
  EXPECT_EQ(loaded["patients"][0]["source"], "created");
}

// Six threads dispatch directly, with no ordering between them, to show concurrent opens end in
// one workspace and one seeded patient.
TEST_F(WorkspaceCommands, SampleWorkspaceFromManyThreadsAtOnceIsOneWorkspaceWithOnePatient) {
  std::vector<Json> answers(6);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < answers.size(); ++t) {
    threads.emplace_back([&, t] {
      auto reply =
          commands::commandTable().dispatch("open_sample_workspace", Json::object(), context);
      // A failure is turned into a string, which differs from any workspace object, so the
      // equality and is_object checks below catch a thread that lost.
      answers[t] = reply.ok ? reply.value : Json(reply.error.message);
    });
  }
  for (auto& thread : threads) thread.join();
  // All six replies must match the first, meaning every thread saw the same workspace id.
  for (const Json& answer : answers) EXPECT_EQ(answer, answers[0]);
  ASSERT_TRUE(answers[0].is_object()) << answers[0];
  EXPECT_EQ(value(call("list_workspaces")).size(), 1u);
  EXPECT_EQ(patientCount(answers[0]["id"].get<std::string>()), 1u);
}

TEST_F(WorkspaceCommands, SampleWorkspaceIsFoundByItsKindAfterARestart) {
  // A sample workspace written by an earlier run, with a patient of its own and no seeding left
  // to do: a fresh process must recognise it and not seed Jonah Whitlock again.
  const Workspace earlier{.id = "w_earlier0sample",
                          .name = "Synthetic records",
                          .kind = WorkspaceKind::Sample,
                          .createdAt = "2026-06-01T08:00:00.000Z"};
  // The sample is found by its kind in the meta database, not by a known id, so this arbitrary id
  // must still be recognised.
  saveWorkspace(openMetaDb(context.dataDir), earlier);
  createPatient(WorkspaceDb::open(context.dataDir, earlier.id), "Mara Quintrell", std::nullopt);

  // The reply is the earlier record unchanged, and the count of one is Mara Quintrell alone, so
  // Jonah Whitlock was not added.
  EXPECT_EQ(value(call("open_sample_workspace")), earlier.toJson());
  EXPECT_EQ(patientCount(earlier.id), 1u);
}

// Values go in and come out as strings, including awkward characters and the empty string, which
// is stored rather than treated as removal.
TEST_F(WorkspaceCommands, PreferencesAndKeyValuesRoundTripAsTexts) {
  const std::string tourKey = "orvane.quillary.coachmarks.v1";
  EXPECT_EQ(value(call("kv_get", {{"key", tourKey}})), nullptr);
  EXPECT_EQ(value(call("kv_set", {{"key", tourKey}, {"value", "done"}})), nullptr);
  EXPECT_EQ(value(call("kv_get", {{"key", tourKey}})), "done");
  EXPECT_EQ(value(call("kv_remove", {{"key", tourKey}})), nullptr);
  EXPECT_EQ(value(call("kv_get", {{"key", tourKey}})), nullptr);
  // Removing a key that is absent still succeeds.
  EXPECT_TRUE(call("kv_remove", {{"key", tourKey}}).ok) << "removing a missing key";

  const std::string odd = "Dr. Lee \u00b7 \"quoted\"\n";
  ASSERT_TRUE(call("write_pref", {{"key", "current"}, {"value", odd}}).ok);
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), odd);
  ASSERT_TRUE(call("write_pref", {{"key", "current"}, {"value", ""}}).ok);
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), "");
  // Preferences and key-values are separate: the same key does not cross over.
  EXPECT_EQ(value(call("kv_get", {{"key", "current"}})), nullptr);
  EXPECT_EQ(value(call("read_pref", {{"key", "missing"}})), nullptr);
}

// Each case breaks one argument rule: wrong top-level type, missing key, wrong value type, empty
// key or a missing search field.
TEST_F(WorkspaceCommands, WrongArgumentsAreRefusedWithoutWriting) {
  struct Case {
    const char* command;
    Json args;
  };
  // write_pref refuses a null value, so clearing a preference is done with the empty string as
  // other tests do.
  const std::vector<Case> cases = {
      {"list_workspaces", Json("everything")},
      {"open_sample_workspace", Json::array()},
      {"read_pref", Json::object()},
      {"read_pref", {{"key", 1}}},
      {"read_pref", {{"key", ""}}},
      {"write_pref", {{"key", "current"}}},
      {"write_pref", {{"key", "current"}, {"value", 7}}},
      {"write_pref", {{"key", "current"}, {"value", nullptr}}},
      {"kv_get", {{"key", nullptr}}},
      {"kv_set", {{"key", "k"}, {"value", true}}},
      {"kv_set", {{"value", "v"}}},
      {"kv_remove", {{"key", Json::array()}}},
      {"load_workspace", Json::object()},
      {"load_workspace", {{"workspaceId", 3}}},
      {"search_workspace", {{"workspaceId", "w_x"}}},
      {"search_workspace", {{"text", "knee"}}},
      {"create_patient", {{"workspaceId", "w_x"}}},
  };
  for (const Case& c : cases) {
    const auto reply = call(c.command, c.args);
    EXPECT_FALSE(reply.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(reply.error.code, kInvalidArguments) << c.command << " " << c.args.dump();
    EXPECT_FALSE(reply.error.message.empty());
  }
  // After every refusal nothing was stored: no preference, no key-value and no workspace.
  EXPECT_EQ(value(call("read_pref", {{"key", "current"}})), nullptr);
  EXPECT_EQ(value(call("kv_get", {{"key", "k"}})), nullptr);
  EXPECT_EQ(value(call("list_workspaces")), Json::array());
}

// Unknown ids are refused with one message and, as the file listing below shows, create no
// workspace database on the way.
TEST_F(WorkspaceCommands, UnknownWorkspacesAreRefusedAndNoDatabaseIsMade) {
  const auto [wsId, patientId] = sample();
  for (const std::string& unknown :
       std::vector<std::string>{"w_nosuchworkspace", "../../etc", "", wsId + "x"}) {
    for (const char* command : {"load_workspace", "create_patient", "search_workspace"}) {
      const auto reply = call(
          command,
          {{"workspaceId", unknown}, {"name", "Ada Brook"}, {"dob", nullptr}, {"text", "knee"}});
      EXPECT_FALSE(reply.ok) << command << " " << unknown;
      EXPECT_EQ(reply.error.code, kInvalidArguments) << command << " " << unknown;
      EXPECT_EQ(reply.error.message, "That workspace is not on this computer.");
    }
  }
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(context.dataDir)) {
    const std::string name = entry.path().filename().string();
    // Side files ending -wal or -shm are skipped so only the database files themselves are
    // counted.
    if (name.starts_with("quillary-ws-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      files.insert(name);
  }
  // Only the sample workspace's database exists, so none of the twelve refused calls made a file.
  EXPECT_EQ(files, std::set<std::string>{"quillary-ws-" + wsId});
}

// The reply's keys arrive in a fixed order, and patients come sorted by name ignoring case and
// accents, with equal names in store order.
TEST_F(WorkspaceCommands, LoadWorkspaceGivesTheShellItsWholeContext) {
  const auto [wsId, jonah] = sample();
  // Names that sort differently with and without case; two equal names keep their store order.
  // An accented name sorts among its unaccented neighbours.
  for (const char* name : {"anna Vale", "Zed Orrin", "Bram Lode", "bram lode", "\u00c9mile Rook"}) {
    ASSERT_TRUE(
        call("create_patient", {{"workspaceId", wsId}, {"name", name}, {"dob", nullptr}}).ok);
  }
  const Json visit = value(call("create_visit", {{"workspaceId", wsId}, {"patientId", jonah}}));

  const Json loaded = value(call("load_workspace", {{"workspaceId", wsId}}));
  std::vector<std::string> keys;
  // items() walks the reply in its stored order, which is what the key order check relies on.
  for (const auto& [key, v] : loaded.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"workspace", "patients", "visits", "template",
                                            "learned", "samples", "synthetic", "actor"}));
  std::vector<std::string> names;
  for (const Json& p : loaded["patients"]) names.push_back(p["name"].get<std::string>());
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[0], "anna Vale");
  // Sorted order is anna Vale, the two Bram Lodes, Émile Rook, Jonah Whitlock, Zed Orrin: É files
  // with E, lowercase a ahead of B.
  EXPECT_EQ(names[3], "\u00c9mile Rook");
  EXPECT_EQ(names[4], "Jonah Whitlock");
  EXPECT_EQ(names[5], "Zed Orrin");
  // The two Bram Lodes in store order (by id), whichever spelling that puts first.
  const auto stored = WorkspaceDb::open(context.dataDir, wsId).all(kPatientsStore);
  std::vector<std::string> bramsInStoreOrder;
  for (const Json& p : stored) {
    const std::string name = p["name"].get<std::string>();
    if (name == "Bram Lode" || name == "bram lode") bramsInStoreOrder.push_back(name);
  }
  EXPECT_EQ((std::vector<std::string>{names[1], names[2]}), bramsInStoreOrder);

  EXPECT_EQ(loaded["workspace"]["id"], wsId);
  // Visits are listed without their transcript; everything else matches what create_visit
  // returned.
  Json listed = visit;
  listed.erase("transcript");
  EXPECT_EQ(loaded["visits"], Json::array({listed}));
  EXPECT_EQ(loaded["template"], noteTemplateToJson(defaultTemplate()));
  EXPECT_EQ(loaded["learned"], false);
  EXPECT_EQ(loaded["samples"], Json::array());
  EXPECT_EQ(loaded["synthetic"], true);
  EXPECT_EQ(loaded["actor"], "Synthetic records workspace");
}

// Dictation is left out of list replies but search still matches its words, and get_visit still
// returns the full note.
TEST_F(WorkspaceCommands, ListsCarryNoDictationWhileSearchAndTheNoteStillReachIt) {
  const auto [wsId, jonah] = sample();
  const std::string dictation = "Left knee swelling after gardening; kneeling hurts.";
  const Json visit = value(call("create_visit", {{"workspaceId", wsId}, {"patientId", jonah}}));
  const Json written =
      value(call("compose_draft",
                 {{"workspaceId", wsId}, {"visitId", visit["id"]}, {"dictation", dictation}}));
  ASSERT_EQ(written["transcript"], dictation);

  const Json loaded = value(call("load_workspace", {{"workspaceId", wsId}}));
  ASSERT_EQ(loaded["visits"].size(), 1u);
  EXPECT_FALSE(loaded["visits"][0].contains("transcript"));
  EXPECT_EQ(loaded["visits"][0]["sections"], written["sections"]);

  // The dictation's words find the visit, which is listed as load_workspace lists it.
  const Json found =
      value(call("search_workspace", {{"workspaceId", wsId}, {"text", " GARDENING"}}));
  EXPECT_EQ(found["patients"], Json::array());
  EXPECT_EQ(found["visits"], loaded["visits"]);
  const Json byName = value(call("search_workspace", {{"workspaceId", wsId}, {"text", "whit"}}));
  EXPECT_EQ(byName["patients"], loaded["patients"]);
  EXPECT_EQ(byName["visits"], Json::array());
  // A query as short as "k " gets null rather than empty lists.
  EXPECT_EQ(value(call("search_workspace", {{"workspaceId", wsId}, {"text", "k "}})), nullptr);

  // get_visit returns exactly what compose_draft wrote, transcript included.
  EXPECT_EQ(value(call("get_visit", {{"workspaceId", wsId}, {"visitId", visit["id"]}})), written);
}

// A template record written straight into the templates store is what load_workspace reports as
// learned, along with its samples.
TEST_F(WorkspaceCommands, LoadWorkspaceReadsTheLearnedTemplateAndItsSamples) {
  const Workspace workspace = practice("lee@clinic.example");
  NoteTemplate learned = defaultTemplate();
  learned.dateFormat = "DD.MM.YYYY";
  const TemplateRecord record{.noteTemplate = learned,
                              .samples = {{"visit-1.txt", "SUBJECTIVE:\nNeck pain 6/10."}}};
  // The record is stored as JSON through the workspace database, the same path the commands read
  // from.
  WorkspaceDb::open(context.dataDir, workspace.id).put(kTemplatesStore, record.toJson());

  const Json loaded = value(call("load_workspace", {{"workspaceId", workspace.id}}));
  EXPECT_EQ(loaded["template"], noteTemplateToJson(learned));
  EXPECT_EQ(loaded["template"]["dateFormat"], "DD.MM.YYYY");
  EXPECT_EQ(loaded["learned"], true);
  EXPECT_EQ(loaded["samples"],
            Json::parse(R"([{"name":"visit-1.txt","text":"SUBJECTIVE:\nNeck pain 6/10."}])"));
  EXPECT_EQ(loaded["synthetic"], false);
  // A practice workspace with an email reports that email as the actor and is not synthetic.
  EXPECT_EQ(loaded["actor"], "lee@clinic.example");
  EXPECT_EQ(loaded["patients"], Json::array());
}

// An empty email falls back to a generic actor name.
TEST_F(WorkspaceCommands, PracticeWorkspaceWithoutAnEmailActsAsTheSignedInClinician) {
  const Workspace workspace = practice(std::string());
  EXPECT_EQ(value(call("load_workspace", {{"workspaceId", workspace.id}}))["actor"],
            "Signed-in clinician");
}

// Names are trimmed and must keep at least one printable character; dates of birth must be real
// dates in YYYY-MM-DD.
TEST_F(WorkspaceCommands, CreatePatientTrimsTheNameAndChecksTheDateOfBirth) {
  const auto [wsId, jonah] = sample();
  const Json made = value(call(
      "create_patient", {{"workspaceId", wsId}, {"name", "  Ada Brook "}, {"dob", "1980-02-29"}}));
  EXPECT_EQ(made["name"], "Ada Brook");
  EXPECT_EQ(made["dob"], "1980-02-29");
  EXPECT_EQ(made["source"], "created");
  EXPECT_EQ(made["carried"], Json::object());
  EXPECT_TRUE(made["id"].get<std::string>().starts_with("p_"));
  // The stored record, read back and re-serialised, equals the reply, so nothing is added or
  // dropped on the way to disk.
  EXPECT_EQ(Patient::fromJson(*WorkspaceDb::open(context.dataDir, wsId)
                                   .get(kPatientsStore, made["id"].get<std::string>()))
                .toJson(),
            made);

  // No date of birth: null, missing or empty all store null.
  for (const Json& dob : {Json(nullptr), Json("")}) {
    EXPECT_EQ(value(call("create_patient",
                         {{"workspaceId", wsId}, {"name", "Cal"}, {"dob", dob}}))["dob"],
              nullptr);
  }
  EXPECT_EQ(value(call("create_patient", {{"workspaceId", wsId}, {"name", "Dee"}}))["dob"],
            nullptr);

  const std::vector<Json> refused = {
      {{"workspaceId", wsId}, {"name", "   "}, {"dob", nullptr}},
      // Control characters are not kept in a name: these would be stored as "".
      {{"workspaceId", wsId}, {"name", "\a\a"}, {"dob", nullptr}},
      {{"workspaceId", wsId}, {"name", " \x01\t\x7f\n "}, {"dob", nullptr}},
      {{"workspaceId", wsId}, {"name", "\u0085\u009f"}, {"dob", nullptr}},
      {{"workspaceId", wsId}, {"name", nullptr}, {"dob", nullptr}},
      {{"workspaceId", wsId}, {"name", "Eve"}, {"dob", "09/05/1975"}},
      {{"workspaceId", wsId}, {"name", "Eve"}, {"dob", "1975-02-30"}},
      {{"workspaceId", wsId}, {"name", "Eve"}, {"dob", "1975-5-9"}},
      {{"workspaceId", wsId}, {"name", "Eve"}, {"dob", 1975}},
  };
  for (const Json& args : refused) {
    const auto reply = call("create_patient", args);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_EQ(reply.error.code, kInvalidArguments) << args.dump();
  }
  // A blank name is the person's mistake, said in their words.
  EXPECT_EQ(call("create_patient", refused[1]).error.message, "Type the patient's name.");
  // Jonah Whitlock, Ada Brook, two Cals and Dee make five, so none of the refused calls stored a
  // patient.
  EXPECT_EQ(patientCount(wsId), 5u);
}

// A directory sitting where the meta database would be makes it fail to open, which must come back
// as a database error, not a crash.
TEST_F(WorkspaceCommands, AMetaDatabaseThatCannotBeOpenedIsADatabaseErrorReply) {
  fs::create_directories(context.dataDir / "quillary-meta");
  for (const char* command : {"list_workspaces", "open_sample_workspace"}) {
    const auto reply = call(command);
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.error.code, kDatabase) << command << ": " << reply.error.message;
  }
  const auto pref = call("read_pref", {{"key", "current"}});
  EXPECT_EQ(pref.error.code, kDatabase);
}

TEST_F(WorkspaceCommands, AWorkspaceDatabaseThatCannotBeOpenedIsADatabaseErrorReply) {
  const Workspace workspace = practice("lee@clinic.example");
  // The same directory trick at the workspace database's path makes that workspace unopenable
  // while the meta database still lists it.
  fs::create_directories(context.dataDir / ("quillary-ws-" + workspace.id));
  for (const char* command : {"load_workspace", "create_patient"}) {
    const auto reply = call(command, {{"workspaceId", workspace.id}, {"name", "Ada"}});
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.error.code, kDatabase) << command << ": " << reply.error.message;
  }
}

}  // namespace
}  // namespace quillary
