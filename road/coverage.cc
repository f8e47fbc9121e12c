/*
 * Subtracts the two grays of each pixel in place: 255 over white and 0 over black gives 0, equal
 * grays 255.
 */
#include "road/coverage.h"

#include <algorithm>

namespace psion {

void CoverageFromBackdrops(std::span<const uint8_t> over_white, std::span<uint8_t> over_black) {
  for (size_t i = 0; i < over_black.size(); ++i) {
    const int seen_through = std::max(0, over_white[i] - over_black[i]);
    over_black[i] = static_cast<uint8_t>(255 - std::min(255, seen_through));
  }
}

}  // namespace psion
