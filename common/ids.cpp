/*
 * Builds random identifiers from OpenSSL's random bytes, writing each byte as two base-36 digits
 * after the caller's prefix.
 */
#include "common/ids.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace quillary {

std::string newId(std::string_view prefix) {
  unsigned char bytes[10];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    throw std::runtime_error("the cryptographic random source failed");
  }
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string joined;
  joined.reserve(2 * sizeof bytes);
  for (unsigned char b : bytes) {
    // 255 is "73" in base 36, so every pair starts with 0-7.
    joined.push_back(kDigits[b / 36]);
    // A byte of 200 gives 200 / 36 = 5 and 200 % 36 = 20, so "5k".
    joined.push_back(kDigits[b % 36]);
  }
  std::string id(prefix);
  // The first sixteen digits are the pairs of the first eight bytes.
  id.append(joined, 0, 16);
  return id;
}

}  // namespace quillary
