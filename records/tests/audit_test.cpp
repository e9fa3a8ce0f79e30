/*
 * Tests the audit chain at two levels. The pure functions come first, with fixed inputs and
 * digests checked outside the program: the canonical text an entry is hashed over, sealing an
 * entry onto its predecessor, and verifying a chain with the index and reason of its first break.
 * The AppendAudit fixture then opens a real workspace database in a temporary folder under a fixed
 * clock, appends entries and reads them back. It also runs appends from several threads, each with
 * its own handle or all sharing one. An entry's hash is taken over the previous hash followed by
 * its canonical text, so a changed field breaks the chain.
 */
#include "records/audit.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "common/clock.h"
#include "common/hash.h"
#include "records/record_types.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

using test_support::TempDir;

// Dereferences without a check, so every string passed here must be a valid ISO time.
TimePoint at(const char* iso) {
  return *parseIso(iso);
}

// A detail with every escape the canonical text knows, a character below U+0020 without a short
// escape, DEL, a solidus and non-ASCII text that must stay literal.
const std::string kTrickyDetail =
    "Say \"ow\" C:\\dir\nnext\x01 \xc2\xb7 x\b\f\r\t\x1f\x7f/\xc3\xa9\xf0\x9f\x98\x80";

// Gives the instant as +02:00 and leaves the hash empty, so the tests can compare both its
// canonical text and a digest recomputed by hand with what sealEntry produces.
AuditEntry trickyEntry(const std::string& prevHash) {
  return AuditEntry{.id = "v_2r0d5k1x3c0f4m6b:3",
                    .noteId = "v_2r0d5k1x3c0f4m6b",
                    .seq = 3,
                    .ts = "2026-07-06T16:03:22.123+02:00",  // the same instant as ...14:03:22.123Z
                    .actor = "Synthetic records workspace",
                    .action = "edited",
                    .detail = kTrickyDetail,
                    .prevHash = prevHash,
                    .hash = ""};
}

TEST(CanonicalEntryText, EscapesExactlyAsTheChainRequires) {
  EXPECT_EQ(canonicalEntryText(trickyEntry(genesisHash)),
            "[\"v_2r0d5k1x3c0f4m6b\",3,\"2026-07-06T14:03:22.123Z\","
            "\"Synthetic records workspace\",\"edited\","
            "\"Say \\\"ow\\\" C:\\\\dir\\nnext\\u0001 \xc2\xb7 x\\b\\f\\r\\t\\u001f\x7f/"
            "\xc3\xa9\xf0\x9f\x98\x80\"]");
}

TEST(CanonicalEntryText, HashMatchesAnIndependentlyComputedDigest) {
  // Digests computed with sha256sum over the 64 characters of prevHash followed by the canonical
  // text above (the middle dot as its two UTF-8 bytes).
  struct Case {
    std::string prevHash;
    std::string digest;
  };
  // The two cases share the entry and differ only in prevHash, which shows the digest depends on
  // the previous hash as well as on the entry.
  for (const Case& c :
       {Case{genesisHash, "9512e9cb5686f931734296d07a6a9133cbdd8cf0d685356fca35bf70eaf96558"},
        Case{"a3f1c2d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90",
             "630d874e2b9ce153f85f816cc1df1cd66d470d8949da727287ce15f396f57437"}}) {
    AuditEntry entry = trickyEntry(c.prevHash);
    // Only the seq and hash of the previous entry are filled in. The sealed entry takes seq 3 (2 +
    // 1), and the previous hash becomes its prevHash.
    AuditEntry previous{.seq = 2, .hash = c.prevHash};
    AuditEntry sealed = sealEntry(previous, SealRequest{.noteId = entry.noteId,
                                                        .actor = entry.actor,
                                                        .action = entry.action,
                                                        .detail = entry.detail,
                                                        .at = at("2026-07-06T14:03:22.123Z")});
    EXPECT_EQ(sealed.hash, c.digest);
    EXPECT_EQ(sealed.seq, 3);
    EXPECT_EQ(sealed.id, "v_2r0d5k1x3c0f4m6b:3");
    EXPECT_EQ(sealed.prevHash, c.prevHash);
    // The sealed ts is in UTC with milliseconds, while trickyEntry spells the same instant with
    // +02:00. Both must give the same digest because the canonical text normalises the time.
    EXPECT_EQ(sealed.ts, "2026-07-06T14:03:22.123Z");
    // The entry as stored with the other spelling of the instant hashes the same.
    EXPECT_EQ(sha256Hex(entry.prevHash + canonicalEntryText(entry)), c.digest);
  }
}

TEST(SealEntry, FirstEntryStartsTheChain) {
  // With no previous entry, the chain starts at seq 0 with genesisHash (64 zeros), a null detail
  // is stored as empty, and "22.5Z" is written with three fractional digits as "22.500Z".
  AuditEntry first = sealEntry(std::nullopt, SealRequest{.noteId = "v_1",
                                                         .actor = "Signed-in clinician",
                                                         .action = "created",
                                                         .detail = std::nullopt,
                                                         .at = at("2026-07-06T14:03:22.5Z")});
  EXPECT_EQ(first.seq, 0);
  EXPECT_EQ(first.id, "v_1:0");
  EXPECT_EQ(first.prevHash, std::string(64, '0'));
  EXPECT_EQ(first.detail, "");
  EXPECT_EQ(first.ts, "2026-07-06T14:03:22.500Z");
  EXPECT_TRUE(verifyChain({first}).ok);
}

// A chain of five entries of one note with fixed times.
std::vector<AuditEntry> fiveEntries() {
  // Each entry is sealed onto the last one pushed, one second later, so the five entries v_1:0 to
  // v_1:4 form one valid chain.
  std::vector<AuditEntry> chain;
  const char* actions[] = {"created", "dictation-added", "note-written", "edited", "finalized"};
  for (int i = 0; i < 5; ++i) {
    std::optional<AuditEntry> previous;
    if (!chain.empty()) previous = chain.back();
    chain.push_back(sealEntry(
        previous, SealRequest{.noteId = "v_1",
                              .actor = "dr@example.org",
                              .action = actions[i],
                              .detail = "detail \xc2\xb7 " + std::to_string(i),
                              .at = at("2026-07-06T14:03:22.123Z") + std::chrono::seconds(i)}));
  }
  return chain;
}

TEST(VerifyChain, ReportsTheFirstBrokenEntryAndItsReason) {
  struct Case {
    const char* name;
    std::function<void(std::vector<AuditEntry>&)> change;
    ChainCheck expected;
  };
  // The first five cases still verify: the chain cannot tell that entries are missing from the
  // end, and neither list order nor the spelling of ts is checked. A gap or a repeated seq is
  // reported as missing where the expected seq is not found. For the duplicate that is index 3,
  // the second copy of seq 2.
  const Case cases[] = {
      {"untouched", [](auto&) {}, ChainCheck{}},
      {"empty", [](auto& c) { c.clear(); }, ChainCheck{}},
      {"newest two removed", [](auto& c) { c.resize(3); }, ChainCheck{}},
      {"listed out of order", [](auto& c) { std::swap(c[0], c[3]); }, ChainCheck{}},
      {"ts respelled, same instant", [](auto& c) { c[2].ts = "2026-07-06T16:03:24.123+02:00"; },
       ChainCheck{}},
      {"middle entry removed", [](auto& c) { c.erase(c.begin() + 2); },
       ChainCheck{false, 2, kChainEntryMissing}},
      {"first entry removed", [](auto& c) { c.erase(c.begin()); },
       ChainCheck{false, 0, kChainEntryMissing}},
      {"entry duplicated", [](auto& c) { c.insert(c.begin() + 2, c[2]); },
       ChainCheck{false, 3, kChainEntryMissing}},
      {"prevHash rewritten and hash recomputed",
       [](auto& c) {
         // Recomputing the hash keeps the entry consistent with itself. The break is found only
         // because prevHash no longer equals entry 1's hash, and it is reported as out of order
         // rather than changed.
         c[2].prevHash = std::string(64, 'f');
         c[2].hash = sha256Hex(c[2].prevHash + canonicalEntryText(c[2]));
       },
       ChainCheck{false, 2, kChainEntryOutOfOrder}},
      {"two entries swapped by seq", [](auto& c) { std::swap(c[1].seq, c[2].seq); },
       ChainCheck{false, 1, kChainEntryOutOfOrder}},
      {"one character of detail", [](auto& c) { c[3].detail[0] = 'D'; },
       ChainCheck{false, 3, kChainEntryChanged}},
      {"actor", [](auto& c) { c[1].actor = "someone else"; },
       ChainCheck{false, 1, kChainEntryChanged}},
      {"action", [](auto& c) { c[4].action = "edited"; }, ChainCheck{false, 4, kChainEntryChanged}},
      {"ts moved by a millisecond", [](auto& c) { c[0].ts = "2026-07-06T14:03:22.124Z"; },
       ChainCheck{false, 0, kChainEntryChanged}},
      {"noteId", [](auto& c) { c[2].noteId = "v_2"; }, ChainCheck{false, 2, kChainEntryChanged}},
      {"hash itself", [](auto& c) { c[1].hash[63] = c[1].hash[63] == '0' ? '1' : '0'; },
       ChainCheck{false, 1, kChainEntryChanged}},
  };
  // Each case starts from a fresh chain, so one change cannot carry into the next case.
  for (const Case& c : cases) {
    std::vector<AuditEntry> chain = fiveEntries();
    c.change(chain);
    EXPECT_EQ(verifyChain(chain), c.expected) << c.name;
  }
}

// Fixes the clock so stored ts values can be predicted, and TearDown restores it so later tests
// see the real clock. dir gives each test an empty data folder.
class AppendAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    setClockForTesting([] { return at("2026-07-06T14:03:22.123Z"); });
  }
  void TearDown() override { setClockForTesting(nullptr); }
  TempDir dir;
};

TEST_F(AppendAudit, StoresEntriesThatListInSeqOrderAndVerify) {
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // A note with no entries lists nothing, and its empty chain verifies.
  EXPECT_TRUE(listAudit(db, "v_1").empty());
  EXPECT_TRUE(verifyChain(listAudit(db, "v_1")).ok);

  AuditEntry first = appendAudit(db, "v_1", "Synthetic records workspace", "created", "visit 1");
  EXPECT_EQ(first.id, "v_1:0");
  EXPECT_EQ(first.prevHash, genesisHash);
  EXPECT_EQ(first.ts, "2026-07-06T14:03:22.123Z");
  // The record stored under "v_1:0" must read back equal to the entry appendAudit returned.
  EXPECT_EQ(AuditEntry::fromJson(*db.get(kAuditStore, "v_1:0")), first);

  // Past ten entries the ids no longer sort in seq order ("v_1:10" < "v_1:2").
  for (int i = 1; i < 12; ++i) appendAudit(db, "v_1", "A", "edited", "S · " + std::to_string(i));
  std::vector<AuditEntry> chain = listAudit(db, "v_1");
  ASSERT_EQ(chain.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(chain[i].seq, i);
  // Shows that the last entry appended is last in the list and that its non-ASCII detail survived
  // storage.
  EXPECT_EQ(chain[11].detail, "S · 11");
  EXPECT_TRUE(verifyChain(chain).ok);
}

TEST_F(AppendAudit, ChainsOfDifferentNotesNeverMix) {
  WorkspaceDb db = WorkspaceDb::open(dir.path(), "w_1");
  // "v_1" is a prefix of "v_10": the chains are told apart by noteId, not by id text.
  for (int round = 0; round < 3; ++round) {
    // Appends to the three notes are interleaved, so one note's entries are never stored next to
    // each other.
    for (const char* note : {"v_1", "v_10", "v_2"}) appendAudit(db, note, "A", "edited");
  }
  for (const char* note : {"v_1", "v_10", "v_2"}) {
    std::vector<AuditEntry> chain = listAudit(db, note);
    ASSERT_EQ(chain.size(), 3u) << note;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(chain[i].noteId, note);
      EXPECT_EQ(chain[i].seq, i);
    }
    // Each note's chain starts from genesisHash on its own.
    EXPECT_EQ(chain[0].prevHash, genesisHash);
    EXPECT_TRUE(verifyChain(chain).ok) << note;
  }
}

TEST_F(AppendAudit, ConcurrentAppendsTakeEverySeqOnce) {
  // Uses the real clock here, since only seq order and chain integrity are checked.
  setClockForTesting(nullptr);
  constexpr int kThreads = 4;
  constexpr int kEach = 15;
  // Creating and closing the file first keeps the threads from racing to create it.
  WorkspaceDb::open(dir.path(), "w_c").close();  // the file exists before the race
  // Each thread with its own handle on the file (as two processes would), and all threads
  // sharing one handle (as the window's workers do).
  for (bool shared : {false, true}) {
    std::string note = shared ? "v_shared" : "v_own";
    WorkspaceDb common = WorkspaceDb::open(dir.path(), "w_c");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // In the shared pass every thread copies the common handle; in the other, each thread
        // opens and closes its own.
        WorkspaceDb db = shared ? common : WorkspaceDb::open(dir.path(), "w_c");
        for (int i = 0; i < kEach; ++i) {
          appendAudit(db, note, "thread " + std::to_string(t), "edited", std::to_string(i));
        }
        if (!shared) db.close();
      });
    }
    for (std::thread& th : threads) th.join();

    std::vector<AuditEntry> chain = listAudit(common, note);
    // 4 threads × 15 appends give 60 entries. Seqs 0 to 59 each appearing once, with a chain that
    // verifies, mean no two appends sealed onto the same previous entry.
    ASSERT_EQ(chain.size(), static_cast<std::size_t>(kThreads * kEach)) << note;
    for (int i = 0; i < kThreads * kEach; ++i) EXPECT_EQ(chain[i].seq, i) << note;
    EXPECT_TRUE(verifyChain(chain).ok) << note;
    common.close();
  }
}

}  // namespace
}  // namespace quillary
