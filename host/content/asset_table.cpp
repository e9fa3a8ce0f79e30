/*
 * Looks up built-in files in a table kept sorted by path, sums the compressed bytes once per
 * distinct blob, and inflates a blob with Brotli, refusing any result whose length differs from
 * the length the blob records.
 */
#include "host/content/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <unordered_set>

namespace quillary {

const AssetEntry* AssetTable::find(std::string_view path) const {
  const AssetEntry* end = entries + count;
  // Binary search, so entries must be sorted by path in ascending order.
  const AssetEntry* at = std::lower_bound(
      entries, end, path,
      [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
  return at != end && at->path == path ? at : nullptr;
}

std::size_t AssetTable::compressedSize() const {
  std::unordered_set<const AssetBlob*> seen;
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Several paths may share one blob; a blob is counted only the first time it is seen.
    if (seen.insert(entries[i].blob).second) total += entries[i].blob->size;
  }
  return total;
}

std::optional<std::string> decompressAsset(const AssetBlob& blob) {
  // One spare byte tells a stream that is longer than announced from one that fits exactly.
  std::string out(blob.rawSize + 1, '\0');
  std::size_t decodedSize = out.size();
  BrotliDecoderResult result = BrotliDecoderDecompress(blob.size, blob.data, &decodedSize,
                                                       reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != blob.rawSize) return std::nullopt;
  out.resize(decodedSize);
  return out;
}

}  // namespace quillary
