// The slicing kernel against the mapping table; the first two bytes are the
// lower and upper thresholds, the rest are pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/slice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const psion::Thresholds thresholds{data[0], data[1]};
  const std::vector<uint8_t> pixels(data + 2, data + size);
  std::vector<uint8_t> black(pixels.size());
  std::vector<uint8_t> gray(pixels.size());
  psion::SlicePixels(pixels, thresholds, black, gray);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t x = pixels[i];
    const bool below = x <= thresholds.lower;
    const bool middle = !below && x <= thresholds.upper;
    if (black[i] != (below ? 0 : 1)) std::abort();
    if (gray[i] != (middle ? 0 : 1)) std::abort();
  }
  return 0;
}
