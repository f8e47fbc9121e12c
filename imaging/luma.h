// Gray-scale from the colour pixels that a browser decodes. Each pixel is
// first laid over white by its alpha, then weighed to one luma value on its
// encoded (not linear-light) values, with the weights and the rounding of the
// road by hand's netpbm line: (77 R + 150 G + 29 B + 128) / 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

// Bytes of one pixel as a browser canvas holds it: R, G, B, alpha.
inline constexpr size_t kRgbaBytes = 4;

// The channel value `value` of alpha `alpha` laid over white, rounded.
constexpr uint8_t OverWhite(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The luma of an opaque pixel. A gray pixel (R = G = B) keeps its value.
constexpr uint8_t Luma(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((77 * red + 150 * green + 29 * blue + 128) >> 8);
}

// Writes the luma of pixel i of `rgba` to gray[i].
// REQUIRES: rgba.size() == kRgbaBytes * gray.size().
void GrayFromRgba(std::span<const uint8_t> rgba, std::span<uint8_t> gray);

}  // namespace psion
