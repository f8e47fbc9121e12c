#include "imaging/gray_levels.h"

#include <array>

namespace psion {

void QuantizeToLevels(std::span<const uint8_t> pixels, unsigned count, std::span<uint8_t> levels) {
  // A table of the 256 answers: the road runs every pixel of a screen of
  // 640 x 480 through it.
  std::array<uint8_t, 256> level_of = {};
  for (unsigned value = 0; value < 256; ++value) {
    level_of[value] = static_cast<uint8_t>(NearestLevel(static_cast<int>(value), count));
  }
  for (size_t i = 0; i < pixels.size(); ++i) levels[i] = level_of[pixels[i]];
}

}  // namespace psion
