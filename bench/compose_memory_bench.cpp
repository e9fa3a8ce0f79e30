// The memory composing a dictation of the largest accepted size takes: the peak of heap bytes in
// use during composeNote, over the dictation's size. Goal: at most 20 times the dictation.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "compose/composer.h"
#include "compose/tests/demo_fixture.h"

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = inUse += malloc_usable_size(p);
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

void released(void* p) {
  if (p == nullptr) return;
  inUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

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

void BM_ComposeLargestDictationMemory(benchmark::State& state) {
  // 200,000 characters of varied clinical dictation: the demo dictation repeated.
  std::string dictation;
  while (dictation.size() < 200'000) {
    dictation += std::string(quillary::test_support::kDemoDictation) + "\n";
  }
  dictation.resize(200'000);
  const quillary::NoteTemplate noteTemplate = quillary::test_support::learnedFromSamples();
  const quillary::CompositionContext context{.patientName = "Jonah Whitlock",
                                             .dob = "1975-05-09",
                                             .dateOfService = "2026-09-21",
                                             .visitNumber = 1,
                                             .carried = {}};
  double ratio = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    quillary::ComposedNote note = quillary::composeNote(dictation, noteTemplate, context);
    benchmark::DoNotOptimize(note);
    ratio = static_cast<double>(peak.load() - before) / static_cast<double>(dictation.size());
  }
  state.counters["peak_over_dictation"] = ratio;
}
BENCHMARK(BM_ComposeLargestDictationMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
