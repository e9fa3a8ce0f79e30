// A round trip of a small command: straight through the command table, and through
// `quillary serve` over loopback HTTP with the token and Host checks. Goals: under 1 ms through
// the table, under 5 ms over HTTP.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "common/json.h"
#include "host/commands/command_table.h"
#include "host/serve/serve.h"

namespace {

namespace fs = std::filesystem;
using quillary::Json;
using quillary::commands::CommandContext;
using quillary::commands::commandTable;

// A data folder with a meta database that knows one preference, removed at exit.
struct Fixture {
  fs::path root;
  CommandContext context;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "quillary-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    context.dataDir = root / "data";
    context.homeDir = root / "home";
    context.caller = "test";
    fs::create_directories(context.homeDir);
    fs::create_directories(context.dataDir);
    const auto reply = commandTable().dispatch(
        "write_pref", Json{{"key", "current"}, {"value", "w_bench"}}, context);
    if (!reply.ok) {
      std::fprintf(stderr, "write_pref failed: %s\n", reply.error.message.c_str());
      std::abort();
    }
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_TableReadPref(benchmark::State& state) {
  const CommandContext& context = fixture().context;
  const Json args{{"key", "current"}};
  for (auto _ : state) {
    auto reply = commandTable().dispatch("read_pref", args, context);
    if (!reply.ok) state.SkipWithError(reply.error.message.c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_TableReadPref)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServeReadPref(benchmark::State& state) {
  quillary::serve::ServeOptions options;
  options.dataDir = fixture().context.dataDir;
  options.homeDir = fixture().context.homeDir;
  quillary::serve::Server server(options);
  std::thread serving([&] { server.run(); });
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // as browsers do
  const httplib::Headers headers{{quillary::serve::kTokenHeader, server.token()},
                                 {"Host", "127.0.0.1:" + std::to_string(server.port())}};
  const std::string body = R"({"key":"current"})";
  // Wait until the listener answers.
  for (int tries = 0;
       tries < 250 && !client.Post("/api/commands/read_pref", headers, body, "application/json");
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto _ : state) {
    auto reply = client.Post("/api/commands/read_pref", headers, body, "application/json");
    if (!reply || reply->status != 200) {
      state.SkipWithError("the command was not answered");
      break;
    }
    benchmark::DoNotOptimize(reply->body);
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_ServeReadPref)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
