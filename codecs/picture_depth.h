// A picture at its own depth, as a sink that takes one is given it: gray of
// 1, 2, 4 or 8 bits, indices into a palette, or red, green and blue; each
// perhaps with a mask that makes parts of it clear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace psion {

struct PictureDepth {
  enum class Kind { kGray, kPalette, kRgb };
  Kind kind = Kind::kGray;
  uint32_t width = 0;
  uint32_t height = 0;
  // kGray: 1, 2, 4 or 8, a level from 0 black to 2^bits - 1 white;
  // kPalette: 4 or 8; kRgb: 8.
  unsigned bits = 8;
  std::vector<std::array<uint8_t, 3>> palette;  // kPalette: 2^bits colours
  // Each pixel is followed by its opacity, 0 clear to 255 seen.
  bool alpha = false;

  // The bytes of one pixel in a row given to the sink: a level, an index,
  // or red, green and blue; then the opacity.
  size_t PixelBytes() const { return (kind == Kind::kRgb ? 3 : 1) + (alpha ? 1 : 0); }
};

}  // namespace psion
