// A stored row's pixels, one by one: gray levels, palette indices, or red,
// green and blue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/epoc_palettes.h"
#include "format/mbm_header.h"

namespace psion {

// The bytes a pixel takes once unpacked: 3 for kRgb, else 1.
size_t UnpackedPixelBytes(const PixelFormat& format);

// Unpacks the first `out.size() / UnpackedPixelBytes(format)` pixels of
// `row`: for kGray the level, 0 black to 2^bits - 1 white; for kPalette the
// index; for kRgb the red, green and blue of 8 bits each.
// REQUIRES: row holds that many pixels of format.bits.
void UnpackPixels(std::span<const uint8_t> row, const PixelFormat& format, std::span<uint8_t> out);

// The colour of an unpacked pixel.
Rgb PixelColor(const PixelFormat& format, std::span<const uint8_t> pixel);

}  // namespace psion
