// The memory composing a dictation of the largest accepted size takes: the peak of heap bytes in
// use during composeNote, and during composeDraft (composing, storing the note and its audit
// entries), over the dictation's size. Goal: at most 20 times the dictation.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "common/size_limits.h"
#include "compose/composer.h"
#include "compose/tests/demo_fixture.h"
#include "records/testing/temp_dir.h"
#include "workspace/visit_lifecycle.h"

namespace {

// inUse holds the usable bytes of every live allocation made through the replaced operators below,
// and peak the largest value inUse has reached since the benchmark last reset it. Both are atomic
// because any thread may allocate.
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

// A zero-byte request is raised to one byte so each call still returns a distinct pointer, and
// failure throws bad_alloc as operator new must. The counter adds malloc_usable_size rather than
// the requested size, so it matches exactly what released subtracts for the same pointer.
void* counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = inUse += malloc_usable_size(p);
  std::size_t seen = peak.load();
  // Raises peak to now only if now is larger; a failed exchange reloads seen with the current
  // peak, so the loop also ends when another thread has stored a larger value.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

// Deleting null does nothing and is not counted.
void released(void* p) {
  if (p == nullptr) return;
  inUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

// Replacing the global operators sends every new and delete in the program through the counters,
// the benchmark library's own included; the sized forms ignore the size and use the usable size
// instead.
void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void operator delete(void* p) noexcept {
  released(p);
}
void operator delete[](void* p) noexcept {
  released(p);
}
void operator delete(void* p, std::size_t) noexcept {
  released(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  released(p);
}

namespace {

// The largest dictation accepted, of varied clinical dictation: the demo dictation repeated.
std::string largestDictation() {
  std::string dictation;
  // Appends whole copies until the text reaches the limit, then trims it to exactly
  // kMaxDictationCharacters, which may cut the last copy part way through.
  while (dictation.size() < quillary::kMaxDictationCharacters) {
    dictation += std::string(quillary::test_support::kDemoDictation) + "\n";
  }
  dictation.resize(quillary::kMaxDictationCharacters);
  return dictation;
}

void BM_ComposeLargestDictationMemory(benchmark::State& state) {
  const std::string dictation = largestDictation();
  const quillary::NoteTemplate noteTemplate = quillary::test_support::learnedFromSamples();
  const quillary::CompositionContext context{.patientName = "Jonah Whitlock",
                                             .dob = "1975-05-09",
                                             .dateOfService = "2026-09-21",
                                             .visitNumber = 1,
                                             .carried = {}};
  double ratio = 0;
  for (auto _ : state) {
    // Resetting peak to the current use makes peak minus before the growth during this one call
    // only; the dictation and template, allocated earlier, are excluded.
    const std::size_t before = inUse.load();
    peak = before;
    quillary::ComposedNote note = quillary::composeNote(dictation, noteTemplate, context);
    benchmark::DoNotOptimize(note);
    // Only the last iteration's ratio is reported; for example, a peak rise of 2,000,000 bytes
    // over a 100,000-byte dictation gives 20, the goal's limit.
    ratio = static_cast<double>(peak.load() - before) / static_cast<double>(dictation.size());
  }
  state.counters["peak_over_dictation"] = ratio;
}
BENCHMARK(BM_ComposeLargestDictationMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ComposeDraftLargestDictationMemory(benchmark::State& state) {
  const std::string dictation = largestDictation();
  const quillary::NoteTemplate noteTemplate = quillary::test_support::learnedFromSamples();
  const quillary::test_support::TempDir data;
  quillary::WorkspaceDb db = quillary::WorkspaceDb::open(data.path(), "w_memory");
  const quillary::Patient patient = quillary::createPatient(db, "Jonah Whitlock", "1975-05-09");
  double ratio = 0;
  for (auto _ : state) {
    // Each iteration creates a fresh visit before the snapshot, so the visit's own allocations
    // fall outside the measured peak.
    const quillary::Visit visit = quillary::createVisit(db, patient, "Synthetic records workspace");
    const std::size_t before = inUse.load();
    peak = before;
    quillary::Visit composed = quillary::composeDraft(db, visit, patient, noteTemplate, dictation,
                                                      "Synthetic records workspace");
    benchmark::DoNotOptimize(composed);
    ratio = static_cast<double>(peak.load() - before) / static_cast<double>(dictation.size());
  }
  state.counters["peak_over_dictation"] = ratio;
  db.close();
}
BENCHMARK(BM_ComposeDraftLargestDictationMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
