// Global pattern passes over texts of growing size. Every pass validates the text once and then
// steps through it with start offsets, so the time per kilobyte (the inverse of bytes_per_second)
// should stay flat from 1x to 100x; a pass that re-checked the text on every step would grow
// linearly with the size.

#include <benchmark/benchmark.h>

#include <string>

#include "common/pattern.h"

namespace {

// About one kilobyte of dictation, with multibyte characters and non-ASCII white space.
const std::string kDictation =
    "Patient returns for follow-up of right knee pain after a fall on the stairs. "
    "Pain is 6/10 today, worst was 8/10 last week, and she rates it 3 out of 10 at rest. "
    "BP 118/76 mmHg, HR 72 bpm, temp 98.6\u00B0F. C-rot (L): 65 deg, C-rot (R): 70 deg. "
    "Quad strength right 4+/5, left 5/5; hip flexors L 4/5, R 3+/5. "
    "ODI\u00A0score is 32%. Gait antalgic; uses a cane outdoors \u2014 no falls since. "
    "Plan: continue home exercise program, 2 sets of 10 reps, ice for 15 minutes after "
    "activity.\u3000Re-evaluate in 2 weeks.\n"
    "Um, so, the patient, uh, reports that the swelling has gone down. okay so the knee "
    "feels better. Pt ambulates with a cane. Dr. Smith vs. Dr. Jones e.g. approx 3 visits.\n"
    "Lumbar flexion 60 deg, extension 20 deg. NPRS 4/10 with activity. Grip strength right "
    "4+/5. SpO2 98% on room air. Weight 165 lbs.\n";

std::string repeated(int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += kDictation;
  return text;
}

void BM_FindAllScores(benchmark::State& state) {
  static const quillary::Pattern kScore(
      R"(\b(?:pain|nprs)\b[\s:=,-]*(?:is|was)?\s*(\d{1,2})(\s*\/\s*10|\s*out of\s*10)?\b)",
      quillary::Pattern::kCaseless);
  const std::string text = repeated(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto matches = kScore.findAll(text);
    benchmark::DoNotOptimize(matches);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindAllScores)->Arg(1)->Arg(10)->Arg(100);

void BM_ReplaceAllFillers(benchmark::State& state) {
  static const quillary::Pattern kFiller(
      R"(\b(?:um+|uh+|erm|you know|i mean|okay so|ok so|so um|alright so|let'?s see)\b[,.]?\s*)",
      quillary::Pattern::kCaseless);
  const std::string text = repeated(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string out = kFiller.replaceAll(text, "");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAllFillers)->Arg(1)->Arg(10)->Arg(100);

// Many matches per kilobyte: every run of white space, with a template.
void BM_ReplaceAllSpaces(benchmark::State& state) {
  static const quillary::Pattern kSpaces(R"(\s+)");
  const std::string text = repeated(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string out = kSpaces.replaceAll(text, " ");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAllSpaces)->Arg(1)->Arg(10)->Arg(100);

// The worst case for stepping: an empty match at every code point.
void BM_ReplaceAllEmptyMatches(benchmark::State& state) {
  static const quillary::Pattern kNothing("x*");
  const std::string text = repeated(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string out = kNothing.replaceAll(text, "");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAllEmptyMatches)->Arg(1)->Arg(10)->Arg(100);

void BM_Split(benchmark::State& state) {
  static const quillary::Pattern kSentence(R"((?<=[.!?])\s+(?=[A-Z0-9\x22(])|\n+)");
  const std::string text = repeated(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto pieces = kSentence.split(text);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Split)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
