#pragma once
// Sizes no person at the screen comes near and a hostile or broken sender always passes. Each is
// checked by the operation that stores or reads what it bounds, which refuses with a message
// naming the limit.
//
//   if (codePointLength(dictation) > quillary::kMaxDictationCharacters)
//     throw quillary::Refusal("The dictation is longer than 200,000 characters.");

#include <cstddef>

namespace quillary {

// A dictation, in characters: about four hours of speech.
inline constexpr std::size_t kMaxDictationCharacters = 200'000;
// A patient's name, in characters.
inline constexpr std::size_t kMaxNameCharacters = 200;
// One key-value entry or preference, its key and value together, in bytes.
inline constexpr std::size_t kMaxKeyValueBytes = 64u << 10;
// A recording's duration, in seconds: four hours.
inline constexpr double kMaxRecordingSeconds = 4 * 60 * 60;
// A note file read from disk, and the body of one request, in bytes.
inline constexpr std::size_t kMaxNoteFileBytes = 64u << 20;
// A recording, in bytes: it reaches the core as base64 text inside one request, which makes it a
// third larger. The interface checks the same number before it sends one.
inline constexpr std::size_t kMaxRecordingBytes = 45u << 20;
static_assert((kMaxRecordingBytes + 2) / 3 * 4 + (64u << 10) <= kMaxNoteFileBytes,
              "a recording of the largest size must fit one request as base64 text");
// The notes the interface sends in one request (the notes to learn a format from, together; one
// note of an archive), in bytes, for the same reason. The interface checks it before it sends.
inline constexpr std::size_t kMaxSentFileBytes = 45u << 20;
static_assert((kMaxSentFileBytes + 2) / 3 * 4 + (64u << 10) <= kMaxNoteFileBytes,
              "notes of the largest size must fit one request as base64 text");

}  // namespace quillary
