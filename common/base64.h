#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648), for bytes that travel inside JSON
// (recordings, exported PDFs, uploaded notes).
//
//   std::string text = quillary::encodeBase64(pdfBytes);             // "JVBERi0x..."
//   std::optional<std::string> bytes = quillary::decodeBase64(text);  // nullopt when malformed

#include <optional>
#include <string>
#include <string_view>

namespace quillary {

std::string encodeBase64(std::string_view bytes);

// Strict: only the standard alphabet, length a multiple of four, padding only at the end, and
// the unused bits of the last group zero. Anything else gives nothing rather than guessed bytes.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace quillary
