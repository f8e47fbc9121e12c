// One pixel of a decoder's row (gray_rows.h's layouts) in 8-bit RGB and
// alpha, and laid over a backdrop: the one rule that the gray rows and the
// colour rows share, so that the gray of a pixel is always the luma of its
// colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/backdrop.h"
#include "imaging/gray_rows.h"

namespace psion {

struct Rgba {
  Rgb rgb;
  uint8_t alpha = 255;
};

// A channel of 16 bits, stored little-endian, rounded to 8 as libpng's
// scale_16 rounds it.
constexpr uint8_t Scale16(const uint8_t* at) {
  const unsigned value = at[0] | unsigned{at[1]} << 8;
  return static_cast<uint8_t>((value * 255 + 32895) >> 16);
}

// A premultiplied channel (value * alpha) over white: white shows through
// what alpha leaves, 255 - alpha.
constexpr uint8_t PremultipliedOverWhite(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>(value + 255 - alpha > 255 ? 255 : value + 255 - alpha);
}

// Pixel i of a row of `layout`, in 8-bit RGB and alpha; premultiplied
// channels taken back to their own values.
// REQUIRES: row.size() >= LayoutBytes(layout) * (i + 1).
Rgba PixelAt(std::span<const uint8_t> row, PixelLayout layout, size_t i);

// `pixel` laid over `backdrop`: a pixel of the key colour is transparent,
// and what alpha leaves shows the background, each channel rounded.
Rgb Over(Rgba pixel, const Backdrop& backdrop);

// Pixel i of `row` as it shows over `backdrop`. Over plain white a
// premultiplied pixel keeps its own rule (PremultipliedOverWhite), as the
// gray rows' quick path has it.
Rgb PixelOver(std::span<const uint8_t> row, PixelLayout layout, size_t i, const Backdrop& backdrop);

}  // namespace psion
