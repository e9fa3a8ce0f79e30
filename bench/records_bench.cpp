// Appending to an audit chain and listing it in a workspace that already holds many entries of
// other notes: the cost of reading the audit store to find one note's chain.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "records/audit.h"
#include "records/record_types.h"
#include "records/workspace_db.h"

namespace {

struct Workspace {
  explicit Workspace(int entries) {
    std::string pattern = std::filesystem::temp_directory_path() / "quillary-bench-XXXXXX";
    dir = ::mkdtemp(pattern.data());
    db = quillary::WorkspaceDb::open(dir, "w_bench");
    // Ten entries per note, as a typical dictated visit has, written in one transaction.
    db.transaction([&] {
      std::optional<quillary::AuditEntry> previous;
      for (int i = 0; i < entries; ++i) {
        if (i % 10 == 0) previous.reset();
        previous = quillary::sealEntry(previous, {.noteId = "v_" + std::to_string(i / 10),
                                                  .actor = "dr@example.org",
                                                  .action = "edited",
                                                  .detail = "SUBJECTIVE · 0a1b2c3d4e5f6071"});
        db.put(quillary::kAuditStore, previous->toJson());
      }
    });
  }
  ~Workspace() {
    db.close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  quillary::WorkspaceDb db;
};

void BM_ListAudit(benchmark::State& state) {
  Workspace ws(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillary::listAudit(ws.db, "v_7"));
  }
}
BENCHMARK(BM_ListAudit)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AppendAudit(benchmark::State& state) {
  Workspace ws(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    quillary::appendAudit(ws.db, "v_new" + std::to_string(n++ % 50), "dr@example.org", "edited");
  }
}
BENCHMARK(BM_AppendAudit)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
