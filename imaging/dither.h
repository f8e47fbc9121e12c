// Dithering a gray-scale picture to the palmtop's three tones (or to black
// and white) before it is sliced, so that areas between the tones keep
// their brightness as a mix of pixels instead of turning into one flat
// tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/slice.h"

namespace psion {

// The value that a gray pixel stands for when its error is worked out:
// half-way between the thresholds, so slicing it gives the gray plane.
constexpr uint8_t GrayToneValue(Thresholds thresholds) {
  return static_cast<uint8_t>((thresholds.lower + thresholds.upper + 1) / 2);
}

// Floyd-Steinberg error diffusion over the rows of `pixels`, top to bottom
// and left to right, onto the three tones of inkroad's --dither: 0,
// GrayToneValue() and 255. Each pixel, with the error carried to it,
// becomes the tone nearest to it (the lighter one at a tie); what it misses
// by goes on to its right neighbour (7/16) and to the three below it (3/16,
// 5/16, 1/16). A pixel within 12 levels of black or white, where that is
// its own nearest tone, takes it and passes no error on, so that flat
// areas near white or black (paper, shadow) stay clean. Slicing the result
// by the same thresholds gives each pixel the tone chosen here.
// REQUIRES: thresholds.lower < thresholds.upper < 255, and pixels.size() is
// a multiple of width.
void DitherThreeTones(std::span<uint8_t> pixels, size_t width, Thresholds thresholds);

// The same error diffusion onto 0 and 255 alone, for a PIC of one bitmap
// (inkroad --planes 1 --dither): a pixel, with the error carried to it,
// becomes black when it is at most `lower`, so that slicing the result at
// `lower` gives each pixel the tone chosen here. Flat areas near white or
// black stay clean as above.
// REQUIRES: pixels.size() is a multiple of width.
void DitherTwoTones(std::span<uint8_t> pixels, size_t width, uint8_t lower);

}  // namespace psion
