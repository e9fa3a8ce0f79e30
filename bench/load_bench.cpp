// Heavy use of `quillary serve`: 8 clients for 30 s of create_patient / create_visit /
// compose_draft / finalize_visit on a workspace that already holds 1,500 visits, while the server
// is killed with SIGKILL and started again every 7.5 s. Afterwards every acknowledged write must
// be in the records and every note's audit chain must verify.
// Goals: 0 lost, 0 broken, at least 200 requests/s, p99 under 250 ms.
//
//   build-bench/bench/load_bench          (QUILLARY_LOAD_SECONDS=10 for a shorter run)
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json.h"
#include "host/commands/command_table.h"
#include "records/audit.h"
#include "records/record_types.h"
#include "records/workspace_db.h"

namespace {

namespace fs = std::filesystem;
using quillary::Json;
using Clock = std::chrono::steady_clock;

// 300 seed patients with 5 visits each make the 1,500 visits the workspace holds before the load
// starts.
constexpr int kClients = 8;
constexpr int kSeedPatients = 300;
constexpr int kSeedVisitsEach = 5;
constexpr auto kKillEvery = std::chrono::milliseconds(7500);

const char* kDictation =
    "Patient reports low back pain 6/10, worse with sitting. Lumbar flexion 40 degrees, "
    "extension 15 degrees. SLR negative bilaterally. Adjusted L4-L5, soft tissue to the lumbar "
    "paraspinals. Plan: continue twice a week, review in two weeks.";

// The workspace of 1,500 visits, written through the command table in this process.
std::string seed(const fs::path& dataDir, const fs::path& homeDir) {
  // Seeding runs the commands in this process instead of through the server; any failed command
  // exits the process, since the run needs the full workspace.
  quillary::commands::CommandContext context;
  context.dataDir = dataDir;
  context.homeDir = homeDir;
  context.caller = "test";
  auto run = [&](const char* name, const Json& args) {
    const auto reply = quillary::commands::commandTable().dispatch(name, args, context);
    if (!reply.ok) {
      std::fprintf(stderr, "seeding: %s failed: %s\n", name, reply.error.message.c_str());
      std::exit(1);
    }
    return reply.value;
  };
  const std::string workspaceId = run("open_sample_workspace", Json::object())["id"];
  for (int p = 0; p < kSeedPatients; ++p) {
    const Json patient = run("create_patient", {{"workspaceId", workspaceId},
                                                {"name", "Seed Patient " + std::to_string(p)}});
    for (int v = 0; v < kSeedVisitsEach; ++v) {
      const std::string visitId =
          run("create_visit", {{"workspaceId", workspaceId}, {"patientId", patient["id"]}})["id"];
      // Every seeded visit goes through create, compose and finalize, so all 1,500 are finalized
      // before the load starts.
      run("compose_draft",
          {{"workspaceId", workspaceId}, {"visitId", visitId}, {"dictation", kDictation}});
      run("finalize_visit", {{"workspaceId", workspaceId}, {"visitId", visitId}});
    }
  }
  return workspaceId;
}

// One running `quillary serve`, its port fixed across restarts and its token read from what it
// prints.
class ServerProcess {
 public:
  ServerProcess(fs::path binary, fs::path dataDir, fs::path homeDir)
      : binary_(std::move(binary)), dataDir_(std::move(dataDir)), homeDir_(std::move(homeDir)) {}

  // The child's standard output is sent into a pipe, HOME is set to the test home, and the binary
  // runs with the current port_; _exit(127) is reached only if execl fails. The parent closes the
  // write end so the read stops at end of file if the child exits before printing a full line.
  void start() {
    int out[2];
    if (pipe(out) != 0) std::abort();
    // port_ is 0 at the first start; each later start passes the port parsed from the previous
    // start, so the clients keep the same port across restarts.
    const std::string port = std::to_string(port_);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      setenv("HOME", homeDir_.c_str(), 1);
      execl(binary_.c_str(), "quillary", "serve", "--port", port.c_str(), "--data-dir",
            dataDir_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t colon = line.find("127.0.0.1:");
    const std::size_t token = line.find("#token=");
    if (colon == std::string::npos || token == std::string::npos) {
      std::fprintf(stderr, "quillary serve printed: %s\n", line.c_str());
      std::exit(1);
    }
    // Client threads read the port and token through where() while a restart rewrites them, so
    // both are set under the lock.
    std::lock_guard lock(mutex_);
    port_ = std::stoi(line.substr(colon + 10));
    token_ = line.substr(token + 7);
  }
  // SIGKILL cannot be caught, so the server stops with no chance to finish its work; waitpid reaps
  // it before the caller starts the next process.
  void kill() {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  void stop() {
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::pair<int, std::string> where() {
    std::lock_guard lock(mutex_);
    return {port_, token_};
  }

 private:
  fs::path binary_, dataDir_, homeDir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string token_;
  std::mutex mutex_;
};

// Holds only the writes whose replies came back with ok, which are the ones the check afterwards
// must find.
struct Acknowledged {
  std::vector<std::string> patients;
  std::map<std::string, std::string> visits;  // id -> last acknowledged status
};

void BM_LoadWithKills(benchmark::State& state) {
  const char* secondsText = std::getenv("QUILLARY_LOAD_SECONDS");
  const auto duration = std::chrono::seconds(secondsText ? std::atoi(secondsText) : 30);
  // The workspace is created and seeded before the timed loop, so seeding does not count toward
  // the measured time.
  std::string pattern = (fs::temp_directory_path() / "quillary-load-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path root = pattern;
  fs::create_directories(root / "data");
  fs::create_directories(root / "home");
  const std::string workspaceId = seed(root / "data", root / "home");

  for (auto _ : state) {
    ServerProcess server(fs::path(QUILLARY_BINARY_DIR) / "host" / "quillary", root / "data",
                         root / "home");
    server.start();
    std::atomic<bool> running{true};
    std::mutex resultsMutex;
    std::vector<double> latencies;  // milliseconds of every answered request
    Acknowledged acknowledged;
    std::atomic<long> answered{0}, failed{0};

    // Each thread keeps its own latencies and acknowledgements and merges them under resultsMutex
    // only once it stops, so requests take no shared lock.
    auto client = [&] {
      std::vector<double> mine;
      Acknowledged ack;
      // Port and token are fetched on every call and a new client is made each time, so the call
      // after a restart reaches the new process with its new token. A refused connection, a status
      // other than 200, an unparsable body or a false ok is counted as failed and yields nothing;
      // only answered calls record a latency, measured up to after the body is parsed.
      auto call = [&](const char* name, const Json& args) -> std::optional<Json> {
        const auto [port, token] = server.where();
        httplib::Client http("127.0.0.1", port);
        http.set_connection_timeout(2, 0);
        http.set_read_timeout(10, 0);
        const httplib::Headers headers{{"X-Quillary-Token", token},
                                       {"Host", "127.0.0.1:" + std::to_string(port)}};
        const auto start = Clock::now();
        auto reply = http.Post(std::string("/api/commands/") + name, headers, args.dump(),
                               "application/json");
        if (!reply || reply->status != 200) {
          ++failed;
          return std::nullopt;
        }
        // With exceptions turned off, a body that does not parse comes back discarded instead of
        // throwing.
        const Json body = Json::parse(reply->body, nullptr, false);
        if (body.is_discarded() || !body.value("ok", false)) {
          ++failed;
          return std::nullopt;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++answered;
        return body["value"];
      };
      // Each step runs only after the previous one was acknowledged; any failure starts over with
      // a new patient.
      int n = 0;
      while (running) {
        const auto patient = call("create_patient", {{"workspaceId", workspaceId},
                                                     {"name", "Load " + std::to_string(++n)}});
        if (!patient) continue;
        ack.patients.push_back((*patient)["id"]);
        const auto visit =
            call("create_visit", {{"workspaceId", workspaceId}, {"patientId", (*patient)["id"]}});
        if (!visit) continue;
        const std::string visitId = (*visit)["id"];
        // A visit counts as acknowledged once create_visit answers, so it must exist even if
        // composing was cut off; it is expected to be finalized only after finalize_visit answers.
        ack.visits[visitId] = "draft";
        if (!call(
                "compose_draft",
                {{"workspaceId", workspaceId}, {"visitId", visitId}, {"dictation", kDictation}})) {
          continue;
        }
        if (call("finalize_visit", {{"workspaceId", workspaceId}, {"visitId", visitId}})) {
          ack.visits[visitId] = "finalized";
        }
      }
      std::lock_guard lock(resultsMutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
      acknowledged.patients.insert(acknowledged.patients.end(), ack.patients.begin(),
                                   ack.patients.end());
      acknowledged.visits.insert(ack.visits.begin(), ack.visits.end());
    };

    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) clients.emplace_back(client);
    int kills = 0;
    // With the 30 s default, kills fall at about 7.5, 15 and 22.5 s and the wake at 30 s breaks
    // out, giving three kills; with 10 s there is one kill.
    while (Clock::now() - start < duration) {
      std::this_thread::sleep_for(kKillEvery);
      if (Clock::now() - start >= duration) break;
      server.kill();
      ++kills;
      server.start();
    }
    // Threads finish their current call before leaving, so the elapsed seconds can include up to
    // one request's timeout.
    running = false;
    for (auto& thread : clients) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The server is stopped before the database is opened, so no process is still writing while
    // the records are checked.
    server.stop();

    // Every acknowledged write is there, and every note's chain verifies.
    const quillary::WorkspaceDb db = quillary::WorkspaceDb::open(root / "data", workspaceId);
    // A patient or visit missing from the records, or a visit acknowledged as finalized whose
    // stored status is not finalized, counts as lost; a visit whose audit entries fail verifyChain
    // counts as broken.
    long lost = 0, broken = 0;
    for (const std::string& id : acknowledged.patients) {
      if (!db.get(quillary::kPatientsStore, id)) ++lost;
    }
    for (const auto& [id, status] : acknowledged.visits) {
      const auto visit = db.get(quillary::kVisitsStore, id);
      if (!visit || (status == "finalized" && (*visit)["status"] != "finalized")) ++lost;
      if (!quillary::verifyChain(quillary::listAudit(db, id)).ok) ++broken;
    }
    std::sort(latencies.begin(), latencies.end());
    // Takes the value at floor(p × count), capped at the last index: with 1,000 latencies p99
    // reads index 990, and with 50 it reads index 49.
    auto percentile = [&](double p) {
      return latencies.empty()
                 ? 0.0
                 : latencies[std::min(latencies.size() - 1,
                                      static_cast<std::size_t>(p * latencies.size()))];
    };
    // Only answered requests count toward the rate; refused or cut ones are reported separately.
    state.counters["requests_per_s"] = static_cast<double>(answered) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["refused_or_cut"] = static_cast<double>(failed);
    state.counters["kills"] = kills;
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["broken"] = static_cast<double>(broken);
    state.counters["acknowledged_visits"] = static_cast<double>(acknowledged.visits.size());
  }
  // Errors are ignored so that cleanup never fails the run.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}
BENCHMARK(BM_LoadWithKills)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
