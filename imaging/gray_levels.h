// Even levels of gray, for the machines that show more than three tones
// (16 grays on the Series 5, 4 in the 2-bit bitmaps most of its programs
// use): level 0 is black, level count - 1 white, and the levels lie evenly
// between them.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

// The counts of levels the road makes: their steps are whole numbers of
// 8-bit gray (85 and 17), so that a level stands for one exact gray value.
constexpr bool EvenLevelCount(unsigned count) { return count == 4 || count == 16; }

// The level nearest to `wanted` (an 8-bit gray, or beyond it while errors
// are carried), the lighter one at a tie.
// REQUIRES: EvenLevelCount(count).
constexpr unsigned NearestLevel(int wanted, unsigned count) {
  if (wanted <= 0) return 0;
  if (wanted >= 255) return count - 1;
  return (2 * static_cast<unsigned>(wanted) * (count - 1) + 255) / 510;
}

// The gray value of `level`.
// REQUIRES: EvenLevelCount(count), level < count.
constexpr uint8_t LevelValue(unsigned level, unsigned count) {
  return static_cast<uint8_t>(level * (255 / (count - 1)));
}

// Each pixel of `pixels` to its nearest level, in `levels`.
// REQUIRES: EvenLevelCount(count), levels.size() >= pixels.size().
void QuantizeToLevels(std::span<const uint8_t> pixels, unsigned count, std::span<uint8_t> levels);

}  // namespace psion
