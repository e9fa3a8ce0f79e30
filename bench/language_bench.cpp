// Throughput of the language engine over realistic dictations (several practices and styles),
// at 1x, 10x and 100x the corpus: extraction over the normalised text as the composer runs it,
// the same without the word-based shortcuts, and the whole normalisation of the spoken text.
// Goals: extraction at least 50 MB/s on one core, time per kilobyte flat from 1x to 100x.

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <string_view>

#include "language/extract.h"
#include "language/normalise.h"
#include "language/tests/dictation_corpus.h"

namespace {

std::string spokenCorpus(int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    for (std::string_view dictation : quillary::corpus::kDictations) {
      text += dictation;
      text += "\n\n";
    }
  }
  return text;
}

std::string writtenCorpus(int times) {
  std::string once;
  for (std::string_view dictation : quillary::corpus::kDictations) {
    for (const std::string& sentence : quillary::normaliseDictation(dictation)) {
      once += sentence;
      once += ' ';
    }
    once += '\n';
  }
  std::string text;
  for (int i = 0; i < times; ++i) text += once;
  return text;
}

void BM_ExtractMeasurements(benchmark::State& state) {
  const std::string text = writtenCorpus(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    auto measurements = quillary::extractMeasurements(text);
    found = measurements.size();
    benchmark::DoNotOptimize(measurements);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["measurements"] = static_cast<double>(found);
}
BENCHMARK(BM_ExtractMeasurements)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// One long line of what a reader might take for the start of a value, repeated: brackets that
// never close, a pulse with a bracketed note, sides in brackets. Time per kilobyte must stay
// flat from 1x to 16x, as for ordinary text.
void BM_ExtractLongAdversarialLine(benchmark::State& state) {
  constexpr std::string_view kPieces[] = {"( ", "P (radial) 72 ", "(R)", "pain ( 6/10 "};
  const auto times = static_cast<std::size_t>(state.range(0)) * 1000;
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += kPieces[i % std::size(kPieces)];
  for (auto _ : state) {
    auto measurements = quillary::extractMeasurements(text);
    benchmark::DoNotOptimize(measurements);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExtractLongAdversarialLine)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_ExtractWithoutShortcuts(benchmark::State& state) {
  const std::string text = writtenCorpus(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto measurements = quillary::detail::extractWithoutShortcuts(text);
    benchmark::DoNotOptimize(measurements);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExtractWithoutShortcuts)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ExtractSpokenDictation(benchmark::State& state) {
  const std::string text = spokenCorpus(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto measurements = quillary::extractMeasurements(text, {.spoken = true});
    benchmark::DoNotOptimize(measurements);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExtractSpokenDictation)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_NormaliseDictation(benchmark::State& state) {
  const std::string text = spokenCorpus(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto sentences = quillary::normaliseDictation(text);
    benchmark::DoNotOptimize(sentences);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NormaliseDictation)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
