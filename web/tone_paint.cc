/*
 * Expands each pixel to four RGBA bytes, either from a pair of planes or from finished tones;
 * `rgba` must have room for four times the pixel count.
 */
#include "web/tone_paint.h"

#include <algorithm>

namespace psion {

void PaintPlanes(std::span<const uint8_t> black, std::span<const uint8_t> gray,
                 std::span<uint8_t> rgba) {
  for (size_t i = 0; i < black.size(); ++i) {
    // Black wins: where both planes hold 0, the gray one is ignored.
    const RgbaColour& colour =
        black[i] == 0 ? kBlackColour : (gray[i] == 0 ? kGrayColour : kWhiteColour);
    std::copy(colour.begin(), colour.end(), rgba.begin() + 4 * i);
  }
}

void PaintTones(std::span<const uint8_t> tones, std::span<uint8_t> rgba) {
  for (size_t i = 0; i < tones.size(); ++i) {
    const RgbaColour colour = {tones[i], tones[i], tones[i], 255};
    std::copy(colour.begin(), colour.end(), rgba.begin() + 4 * i);
  }
}

}  // namespace psion
