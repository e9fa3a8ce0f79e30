/*
 * Hashes bytes with OpenSSL's one-shot EVP_Digest and writes the digest as lower-case hex;
 * shortHash keeps the front of that hex as a fingerprint.
 */
#include "common/hash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quillary {

std::string sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available from the crypto library");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first, so a byte 0xA3 is written as "a3".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0F]);
  }
  return out;
}

std::string shortHash(std::string_view text) {
  // Sixteen hex digits are the first eight digest bytes.
  return sha256Hex(text).substr(0, 16);
}

}  // namespace quillary
