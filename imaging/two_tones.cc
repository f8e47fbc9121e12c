#include "imaging/two_tones.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace psion {

void DitherTwoTones(std::span<uint8_t> pixels, size_t width, uint8_t lower) {
  if (width == 0) return;
  // Errors in sixteenths; entry x + 1 belongs to column x.
  std::vector<int> here(width + 2);
  std::vector<int> below(width + 2);
  for (size_t start = 0; start + width <= pixels.size(); start += width) {
    for (size_t x = 0; x < width; ++x) {
      uint8_t& pixel = pixels[start + x];
      const int wanted = pixel + ((here[x + 1] + 8) >> 4);
      pixel = wanted <= lower ? 0 : 255;
      const int error = wanted - pixel;
      here[x + 2] += 7 * error;
      below[x] += 3 * error;
      below[x + 1] += 5 * error;
      below[x + 2] += error;
    }
    std::swap(here, below);
    std::fill(below.begin(), below.end(), 0);
  }
}

}  // namespace psion
