// The service commands against the maker's service stand-in, run as its own process on a
// loopback port, on a fresh data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "capture/http_client.h"
#include "host/commands/command_table.h"
#include "host/testing/command_fixture.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/testing/temp_dir.h"
#include "records/workspace_db.h"

// posix_spawn takes the environment explicitly; passing environ gives the child the same variables
// the test process has.
extern char** environ;

namespace fs = std::filesystem;
using namespace quillary::commands;
using quillary::Json;

namespace {

// quillary-maker-service started for one test and stopped (by its pid) afterwards; everything
// it prints is kept.
class StandIn {
 public:
  // Spawns the program with port 0, zero-second jobs, a fixed job prefix and a fixed transcript,
  // with its stdout going into a pipe. It then learns the base address from what the program
  // prints rather than assuming one. It throws if the binary is absent, if the pipe or the spawn
  // fails, or if no address appears within ten seconds.
  StandIn() {
    const std::string program = QUILLARY_BINARY_DIR "/capture/quillary-maker-service";
    if (!fs::exists(program)) throw std::runtime_error("build quillary-maker-service first");
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child after exec. The dup2 below installs the
    // write end as the child's stdout, and the duplicate it makes does not carry the close-on-exec
    // flag, so only that copy survives in the child.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The job prefix holds '/' and '&'. The transcription test expects the job id to come back and
    // be polled with those characters intact, and it expects to read back this transcript.
    std::vector<std::string> words = {program,
                                      "--port",
                                      "0",
                                      "--job-seconds",
                                      "0",
                                      "--job-prefix",
                                      "job/7&x=",
                                      "--transcript",
                                      "Cervical rotation 60 degrees."};
    // posix_spawn wants mutable, null-terminated char pointers. They point into words, which must
    // stay alive until the spawn call returns.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    // After the actions are destroyed, the parent closes its write end. read() on output_ then
    // reports end of file once the child exits, instead of waiting on the test's own copy.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    // posix_spawn reports failure through its return value, not through errno.
    if (spawned != 0) throw std::runtime_error("could not start the stand-in");
    // Its first line names the address; wait for it at most ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (base_.empty() && std::chrono::steady_clock::now() < deadline) {
      readAvailable(200);
      const auto at = printed_.find("http://127.0.0.1:");
      const auto end = printed_.find('\n', at);
      if (at != std::string::npos && end != std::string::npos)
        base_ = printed_.substr(at, end - at);
    }
    if (base_.empty()) throw std::runtime_error("the stand-in did not say where it listens");
  }
  // Sends SIGTERM and waits for the child, so each test's process has ended before the next test
  // starts; then closes the read end.
  ~StandIn() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0) ::close(output_);
  }

  const std::string& base() const { return base_; }

  // Everything printed so far.
  std::string printed() {
    // Drains whatever the process printed within 100 ms, then returns the whole accumulated text.
    readAvailable(100);
    return printed_;
  }

  // Asks the running service for its own record of what it received. The tests read signInLinks,
  // transcriptionStarts and polledJobIds from it.
  Json requests() const {
    const auto answer = quillary::sendHttp({.url = base_ + "/_standin/requests"});
    return Json::parse(answer.body);
  }

 private:
  // Waits up to waitMs for the first data, then sets the wait to zero so later passes take only
  // what is already buffered. The loop ends when nothing is ready, when poll reports something
  // other than readable data, or when read returns 0 at end of file or fails.
  void readAvailable(int waitMs) {
    pollfd fd{output_, POLLIN, 0};
    while (::poll(&fd, 1, waitMs) > 0 && (fd.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) break;
      printed_.append(buffer, static_cast<std::size_t>(got));
      waitMs = 0;
    }
  }

  // Stays -1 until spawned; the destructor kills and waits only on a positive pid.
  pid_t pid_ = -1;
  int output_ = -1;
  // Empty until the address line is seen; the constructor throws if it stays empty.
  std::string base_;
  // Everything read from the child's stdout, in order, never trimmed.
  std::string printed_;
};

class ServiceCommands : public quillary::test_support::CommandFixture {
 protected:
  // Starts a fresh service process for every test and points QUILLARY_SERVICE_URL at it before any
  // command runs. The offline test shows that, with this variable unset, the commands treat the
  // service as offline.
  void SetUp() override {
    CommandFixture::SetUp();
    standIn = std::make_unique<StandIn>();
    ::setenv("QUILLARY_SERVICE_URL", standIn->base().c_str(), 1);
  }
  // Undoes SetUp in reverse order: first the variable, then the process, then the base fixture.
  void TearDown() override {
    ::unsetenv("QUILLARY_SERVICE_URL");
    standIn.reset();
    CommandFixture::TearDown();
  }

  // The command's value; every reply is kept to look for secrets in afterwards.
  Json call(const std::string& name, const Json& args = Json::object()) {
    // Every reply, failed or not, is appended to replies as one JSON line. reply.ok only says the
    // command ran. A refusal such as an expired link arrives as ok, with a value holding "ok":
    // false, which the tests check themselves.
    const CommandReply reply = CommandFixture::call(name, args);
    replies += reply.toJson().dump() + "\n";
    EXPECT_TRUE(reply.ok) << name << ": " << reply.error.code << " " << reply.error.message;
    return reply.value;
  }

  // Requests a sign-in link and returns the last link the service recorded, so a second sign-up
  // returns the newer link.
  std::string signUpAndGetLink(const std::string& email) {
    const Json sent = call(
        "request_sign_in_link",
        {{"name", "Ada Byron"}, {"email", email}, {"practice", "Byron Spine"}, {"seats", "1-2"}});
    EXPECT_EQ(sent, (Json{{"ok", true}}));
    return standIn->requests()["signInLinks"].back().get<std::string>();
  }

  std::unique_ptr<StandIn> standIn;
  std::string replies;
};

TEST_F(ServiceCommands, ALinkSignsInAndOpensThePracticeWorkspaceOnce) {
  // Before any link is verified there is no session email.
  EXPECT_EQ(call("session_email"), (Json{{"email", nullptr}}));
  EXPECT_EQ(call("service_config"), (Json{{"transcription", {{"ready", true}}}}));

  const std::string link = signUpAndGetLink("ada@clinic.test");
  // Surrounding spaces and a newline, as a paste might add, must be trimmed before the link is
  // checked.
  const Json first = call("verify_sign_in_link", {{"link", "  " + link + "\n"}});
  ASSERT_EQ(first["ok"], true) << first.dump();
  EXPECT_EQ(first["email"], "ada@clinic.test");
  const std::string accountId = first["accountId"];
  // The link ends with the account id that the verification returned.
  EXPECT_EQ(link.substr(link.size() - accountId.size()), accountId);
  EXPECT_EQ(call("session_email"), (Json{{"email", "ada@clinic.test"}}));

  const quillary::MetaDb meta = quillary::openMetaDb(context.dataDir);
  auto workspaces = quillary::listWorkspaces(meta);
  ASSERT_EQ(workspaces.size(), 1u);
  EXPECT_EQ(workspaces[0].id, first["workspaceId"]);
  EXPECT_EQ(workspaces[0].name, "My practice");
  EXPECT_EQ(workspaces[0].kind, quillary::WorkspaceKind::Practice);
  EXPECT_EQ(workspaces[0].accountId, accountId);
  EXPECT_EQ(workspaces[0].email, "ada@clinic.test");
  EXPECT_EQ(quillary::readPref(meta, "current"), workspaces[0].id);

  // A second link for the same account opens the same workspace.
  quillary::writePref(meta, "current", "");
  const Json second = call("verify_sign_in_link", {{"link", signUpAndGetLink("ada@clinic.test")}});
  EXPECT_EQ(second["workspaceId"], first["workspaceId"]);
  EXPECT_EQ(quillary::listWorkspaces(meta).size(), 1u);
  EXPECT_EQ(quillary::readPref(meta, "current"), workspaces[0].id);

  // A used link is refused with its message and opens nothing.
  EXPECT_EQ(call("verify_sign_in_link", {{"link", link}}),
            (Json{{"ok", false},
                  {"reason", "That link has expired or was already used. Ask for a fresh one."}}));
  EXPECT_EQ(call("verify_sign_in_link", {{"link", "my link"}})["reason"],
            "That does not look like the link from the email.");
}

TEST_F(ServiceCommands, AVisitsStoredRecordingIsTranscribedAndTheSessionNeverShows) {
  const std::string workspaceId =
      call("verify_sign_in_link", {{"link", signUpAndGetLink("ada@clinic.test")}})["workspaceId"];
  {
    // The stored file, and a visit that points at it through audioId, are written and the handle
    // closed before the command opens the same workspace.
    quillary::WorkspaceDb db = quillary::WorkspaceDb::open(context.dataDir, workspaceId);
    quillary::StoredFile file{.id = "f_1",
                              .name = "dictation-v_1.webm",
                              .type = "audio/webm",
                              .blob = {'w', 'e', 'b', 'm'},
                              .createdAt = "2026-01-05T10:00:00.000Z"};
    db.put(quillary::kFilesStore, file.toJson());
    db.put(quillary::kVisitsStore, Json{{"id", "v_1"}, {"audioId", "f_1"}});
    db.close();
  }
  // Only the visit is named; the audio is found through the visit's audioId.
  const Json started = call("start_transcription",
                            {{"workspaceId", workspaceId}, {"visitId", "v_1"}, {"duration", 12.6}});
  ASSERT_EQ(started["ok"], true) << started.dump();
  // The job id is the configured prefix followed by 1.
  EXPECT_EQ(started["jobId"], "job/7&x=1");
  const Json status = call("transcription_status", {{"jobId", started["jobId"]}});
  EXPECT_EQ(status,
            (Json{{"status", "COMPLETED"}, {"transcript", "Cervical rotation 60 degrees."}}));
  const Json seen = standIn->requests();
  // The 12.6-second duration arrives at the service as 13.
  EXPECT_EQ(seen["transcriptionStarts"][0]["duration"], 13);
  EXPECT_EQ(seen["transcriptionStarts"][0]["mediaType"], "audio/webm");
  // The status command polled exactly one job, with its '/' and '&' intact.
  EXPECT_EQ(seen["polledJobIds"], (Json{"job/7&x=1"}));

  // Without a keyring the session rests in a file only its owner can read.
  const fs::path sessionFile = context.dataDir / "quillary.gate.session";
  struct stat info {};
  // Masking with 07777 drops the file-type bits, leaving only the permission bits to compare with
  // 0600.
  ASSERT_EQ(::stat(sessionFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  std::ifstream in(sessionFile);
  const Json session = Json::parse(in);
  const std::string access = session["access_token"], refresh = session["refresh_token"];
  ASSERT_FALSE(access.empty());
  // Neither token may appear in any command reply kept by call() or in anything the service
  // printed.
  for (const std::string& secret : {access, refresh}) {
    EXPECT_EQ(replies.find(secret), std::string::npos);
    EXPECT_EQ(standIn->printed().find(secret), std::string::npos);
  }
}

TEST_F(ServiceCommands, TranscriptionWithoutASessionAndArgumentsThatNameNothing) {
  const quillary::MetaDb meta = quillary::openMetaDb(context.dataDir);
  // The workspace has an account id, but no sign-in has happened, so there is no session.
  quillary::saveWorkspace(meta, {.id = "w_1",
                                 .name = "My practice",
                                 .kind = quillary::WorkspaceKind::Practice,
                                 .accountId = "acct_9",
                                 .email = "",
                                 .createdAt = "2026-01-05T10:00:00.000Z"});
  {
    quillary::WorkspaceDb db = quillary::WorkspaceDb::open(context.dataDir, "w_1");
    db.put(quillary::kFilesStore, quillary::StoredFile{.id = "f_1",
                                                       .name = "a.webm",
                                                       .type = "audio/webm",
                                                       .blob = {'a'},
                                                       .createdAt = "2026-01-05T10:00:00.000Z"}
                                      .toJson());
    db.close();
  }
  // Without a session the command still runs, but its value refuses with a message.
  EXPECT_EQ(call("start_transcription", {{"workspaceId", "w_1"}, {"fileId", "f_1"}}),
            (Json{{"ok", false},
                  {"message",
                   "Sign in to your practice workspace to send audio for secure transcription."}}));

  // In turn: an unknown workspace, a workspace id with a path in it, an unknown file, an unknown
  // visit, and a duration that is not a number.
  const Json refused[] = {
      {{"workspaceId", "w_2"}, {"fileId", "f_1"}},
      {{"workspaceId", "../w_1"}, {"fileId", "f_1"}},
      {{"workspaceId", "w_1"}, {"fileId", "f_9"}},
      {{"workspaceId", "w_1"}, {"visitId", "v_9"}},
      {{"workspaceId", "w_1"}, {"fileId", "f_1"}, {"duration", "long"}},
  };
  for (const Json& args : refused) {
    // Dispatched directly because call() expects every reply to be ok.
    const CommandReply reply = commandTable().dispatch("start_transcription", args, context);
    EXPECT_FALSE(reply.ok) << args.dump();
    EXPECT_EQ(reply.error.code, codes::kInvalidArguments) << args.dump();
  }
  // The refusal for the unknown workspace left no workspace database behind.
  EXPECT_FALSE(fs::exists(context.dataDir / "quillary-ws-w_2"));
}

// A plain test with its own temporary data folder and no fixture, so no service is started and the
// address variable is removed. Every command still replies ok; the offline state shows only in the
// values.
TEST(ServiceCommandsOffline, WithNoServiceAddressTheProductIsOffline) {
  const quillary::test_support::TempDir folder;
  CommandContext context{.dataDir = folder.path() / "data", .homeDir = {}, .caller = "test"};
  ::unsetenv("QUILLARY_SERVICE_URL");
  auto call = [&](const std::string& name, const Json& args) {
    const CommandReply reply = commandTable().dispatch(name, args, context);
    EXPECT_TRUE(reply.ok) << reply.error.message;
    return reply.value;
  };
  EXPECT_EQ(call("service_config", Json::object()),
            (Json{{"transcription", {{"ready", false}, {"reason", "offline"}}}}));
  EXPECT_EQ(call("verify_sign_in_link", {{"link", "https://q.test/?t=a&account=b"}})["reason"],
            "Sign-in is not reachable right now. Check the connection and try again.");
  EXPECT_EQ(call("request_sign_in_link",
                 {{"name", "A"}, {"email", "a@b.test"}, {"practice", "P"}, {"seats", "3+"}}),
            (Json{{"ok", false}, {"reason", "unreachable"}}));
  // A status asked for while offline reads as FAILED.
  EXPECT_EQ(call("transcription_status", {{"jobId", "j"}}), (Json{{"status", "FAILED"}}));
}

}  // namespace
