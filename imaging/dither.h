// Dithering a gray-scale picture to the palmtop's three tones (or to black
// and white, or to even levels of gray) before it is sliced or quantised,
// so that areas between the tones keep their brightness as a mix of pixels
// instead of turning into one flat tone. One error diffusion serves all,
// gray and colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/palette_quantiser.h"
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

// The same error diffusion onto `count` even levels of gray (gray_levels.h),
// for the Series 5 family's 16 grays or 4: each pixel becomes the gray value
// of its nearest level, so that quantising the result gives each pixel the
// level chosen here. Flat areas near white or black stay clean as above.
// REQUIRES: EvenLevelCount(count), and pixels.size() is a multiple of width.
void DitherLevels(std::span<uint8_t> pixels, size_t width, unsigned count);

// The same error diffusion in colour, for the Series 7 and netBook's
// 256-colour palette: each pixel of `rgb` (red, green, blue), with the
// error carried to it channel by channel, becomes the palette's colour
// nearest to it (PaletteQuantiser::Nearest), so that quantising the result
// gives each pixel the colour chosen here. A pixel whose nearest colour is
// black or white and that lies within 12 levels of it in every channel
// stays clean as above. A gray picture (R = G = B) is dithered as
// DitherLevels dithers it to 16 grays, the palette's grays.
// REQUIRES: rgb.size() is a multiple of 3 * width.
void DitherPalette(std::span<uint8_t> rgb, size_t width, const PaletteQuantiser& palette);

}  // namespace psion
