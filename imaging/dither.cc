#include "imaging/dither.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace psion {
namespace {

// The tone nearest to `wanted`, the lighter one at a tie.
uint8_t NearestTone(int wanted, uint8_t gray) {
  if (2 * wanted < gray) return 0;
  if (2 * wanted < gray + 255) return gray;
  return 255;
}

// A pixel whose own tone is black or white and which lies within these
// levels of it belongs to a flat area (a scan's paper, a deep shadow) far
// more often than to a shading, and the error carried into such an area
// would speckle it: it takes its own tone and passes no error on.
constexpr int kCleanLevels = 12;

bool KeptClean(uint8_t value, uint8_t own_tone) {
  return (own_tone == 0 && value <= kCleanLevels) ||
         (own_tone == 255 && value >= 255 - kCleanLevels);
}

// Floyd-Steinberg error diffusion, each pixel becoming `tone(wanted)`,
// but for those KeptClean().
template <typename ToneOf>
void Diffuse(std::span<uint8_t> pixels, size_t width, ToneOf tone) {
  if (width == 0) return;
  // Errors in sixteenths, for this row and the next; entry x + 1 belongs to
  // column x, so the neighbours of both edge columns need no test.
  std::vector<int> here(width + 2);
  std::vector<int> below(width + 2);
  for (size_t start = 0; start + width <= pixels.size(); start += width) {
    for (size_t x = 0; x < width; ++x) {
      uint8_t& pixel = pixels[start + x];
      const uint8_t own_tone = tone(pixel);
      if (KeptClean(pixel, own_tone)) {
        pixel = own_tone;
        continue;
      }
      const int wanted = pixel + ((here[x + 1] + 8) >> 4);
      pixel = tone(wanted);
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

}  // namespace

void DitherThreeTones(std::span<uint8_t> pixels, size_t width, Thresholds thresholds) {
  const uint8_t gray = GrayToneValue(thresholds);
  Diffuse(pixels, width, [gray](int wanted) { return NearestTone(wanted, gray); });
}

void DitherTwoTones(std::span<uint8_t> pixels, size_t width, uint8_t lower) {
  Diffuse(pixels, width,
          [lower](int wanted) { return wanted <= lower ? uint8_t{0} : uint8_t{255}; });
}

}  // namespace psion
