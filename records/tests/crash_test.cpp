// A writer process killed at random moments: every record whose put had returned must be there
// afterwards, and the file must open cleanly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "records/record_types.h"
#include "records/testing/temp_dir.h"
#include "records/workspace_db.h"

namespace quillary {
namespace {

// Builds record n the same way every time, so the parent can rebuild exactly what the child wrote
// and compare. Ids are zero-padded to six digits, e.g. n = 42 gives "v_000042".
Json recordFor(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "v_%06d", n);
  return Json{
      {"id", id}, {"n", n}, {"transcript", std::string(600, static_cast<char>('a' + n % 26))}};
}

// Writes records n, n+1, ... until killed, reporting each number on `fd` once its put returned.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& dir, int n, int fd) {
  // Any exception exits with status 2 and a short pipe write exits with 3, so the parent can tell
  // a writer that stopped by itself from one killed by SIGKILL.
  try {
    WorkspaceDb db = WorkspaceDb::open(dir, "w_crash");
    for (;; ++n) {
      db.put(kVisitsStore, recordFor(n));
      char line[16];
      int length = std::snprintf(line, sizeof line, "%d\n", n);
      // A number is written to the pipe only after its put has returned, so every reported number
      // must be durable.
      if (::write(fd, line, static_cast<size_t>(length)) != length) ::_exit(3);
    }
  } catch (...) {
    ::_exit(2);
  }
}

std::string integrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  // Called even when the open failed, because sqlite3_open_v2 can return a handle on error that
  // still has to be closed.
  sqlite3_close(db);
  return result;
}

TEST(CrashSafety, EveryReturnedPutSurvivesSigkill) {
  test_support::TempDir dir;
  // Creating the file before any fork means each child only opens an existing file.
  WorkspaceDb::open(dir.path(), "w_crash").close();
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pauseMs(10, 400);

  std::set<int> reported;
  int next = 0;
  constexpr int kRounds = 10;
  // Each round starts one past the highest number reported so far, so records build up across
  // rounds, and earlier ones must survive later kills.
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writeUntilKilled(dir.path(), next, fds[1]);
    }
    ::close(fds[1]);
    // A random pause of 10 to 400 ms lets the kill land at different points inside a put.
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, exit status " << WEXITSTATUS(status);

    std::string lines;
    char buffer[4096];
    // Reading until read returns 0 works because the parent closed its write end and the child is
    // dead, so end-of-file follows the last buffered line.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
      lines.append(buffer, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    // Each line was written whole by one write(); a number is reported only after its put.
    for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
         start = end + 1) {
      int n = std::stoi(lines.substr(start, end - start));
      reported.insert(n);
      next = std::max(next, n + 1);
    }

    ASSERT_EQ(integrityCheck(dir.path() / "quillary-ws-w_crash"), "ok") << "round " << round;
    WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_crash");
    // Every number reported in any round so far is checked again, not only this round's.
    for (int n : reported) {
      std::optional<Json> stored = db.get(kVisitsStore, recordFor(n)["id"].get<std::string>());
      ASSERT_TRUE(stored) << "record " << n << " lost after round " << round;
      ASSERT_EQ(*stored, recordFor(n));
    }
    db.close();
  }
  EXPECT_GT(reported.size(), 0u) << "no put returned in any round";
}

}  // namespace
}  // namespace quillary
