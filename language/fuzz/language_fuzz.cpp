// Feeds arbitrary bytes through the whole language engine: normalisation, sentence splitting,
// extraction (plain and spoken) and screening cues. Nothing may crash or hang, results must keep
// their promises (in text order, no overlap, spans that are exactly their raw text, never a cut
// inside a UTF-8 sequence), and the extractor's shortcuts must never change a result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text.h"
#include "language/extract.h"
#include "language/normalise.h"
#include "language/screening.h"

namespace {

constexpr std::size_t kMaxInput = 16 * 1024;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkMeasurements(std::string_view text, const std::vector<quillary::Measurement>& found) {
  std::size_t previousEnd = 0;
  for (const quillary::Measurement& m : found) {
    check(m.start < m.end && m.end <= text.size());
    check(m.start >= previousEnd);
    check(text.substr(m.start, m.end - m.start) == m.raw);
    check(quillary::isValidUtf8(m.raw));
    check(m.key == quillary::measurementKey(m) && !m.key.empty());
    previousEnd = m.end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool valid = quillary::isValidUtf8(text);

  const std::string cleaned = quillary::writeSpokenForms(quillary::removeFillers(text));
  if (valid) check(quillary::isValidUtf8(cleaned));
  for (const std::string& sentence : quillary::splitSentences(cleaned)) {
    check(!sentence.empty());
    if (valid) check(quillary::isValidUtf8(sentence));
    (void)quillary::finishSentence(quillary::capitaliseFirstLetter(sentence));
  }

  const auto found = quillary::extractMeasurements(text);
  if (!valid) check(found.empty());
  checkMeasurements(text, found);
  check(found == quillary::detail::extractWithoutShortcuts(text));

  const std::string spokenText = quillary::writeSpokenForms(text);
  checkMeasurements(spokenText, quillary::extractMeasurements(text, {.spoken = true}));

  (void)quillary::findScreeningCues(text);
  return 0;
}
