// Dithering a gray-scale picture to black and white alone, for a PIC of
// one bitmap (inkroad --planes 1 --dither).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

// Floyd-Steinberg error diffusion as DitherThreeTones (imaging/dither.h) does
// it, onto 0 and 255: a pixel, with the error carried to it, becomes black
// when it is at most `lower`, so that slicing the result at `lower` gives
// each pixel the tone chosen here.
// REQUIRES: pixels.size() is a multiple of width.
void DitherTwoTones(std::span<uint8_t> pixels, size_t width, uint8_t lower);

}  // namespace psion
