// Checks the window's snapshot: the expected size, and a picture rather than one flat colour.
//
//   snapshot_check snapshot.png 1440 900
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

int main(int argc, char** argv) {
  // Exits 2 on wrong usage, and 1 when the file cannot be read or either check fails.
  if (argc != 4) {
    std::fprintf(stderr, "usage: snapshot_check FILE.png WIDTH HEIGHT\n");
    return 2;
  }
  // cairo returns an error surface rather than null when a file cannot be read, so the status is
  // what shows the failure.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "snapshot_check: cannot read %s\n", argv[1]);
    return 1;
  }
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::unordered_map<std::uint32_t, long> counts;
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the stride, which may exceed width times four bytes; each distinct
    // 32-bit pixel value counts as one colour.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
    for (int x = 0; x < width; ++x) ++counts[row[x]];
  }
  long dominant = 0;
  for (const auto& [color, count] : counts) dominant = count > dominant ? count : dominant;
  const long total = static_cast<long>(width) * height;
  // With 1440x900 = 1,296,000 pixels and a dominant colour on 1,290,000 of them, otherShare is
  // about 0.0046, above the 0.002 limit.
  const double otherShare = total > 0 ? 1.0 - static_cast<double>(dominant) / total : 0;
  std::printf("snapshot %dx%d, %zu colours, %.2f%% not the dominant colour\n", width, height,
              counts.size(), otherShare * 100);
  cairo_surface_destroy(surface);
  bool ok = true;
  // atoi gives 0 for non-numeric text, which then fails the size check.
  if (width != std::atoi(argv[2]) || height != std::atoi(argv[3])) {
    std::fprintf(stderr, "snapshot_check: expected %sx%s\n", argv[2], argv[3]);
    ok = false;
  }
  // Blank: a single colour, or next to nothing drawn on it.
  if (counts.size() < 8 || otherShare < 0.002) {
    std::fprintf(stderr, "snapshot_check: the snapshot is blank\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
