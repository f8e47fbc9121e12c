// Slicing a gray-scale image into its black and gray planes. A 0 in a plane
// marks a pixel of that plane, a 1 a pixel that is not:
//   pixel <= lower          black 0, gray 1
//   lower < pixel <= upper  black 1, gray 0
//   pixel > upper           black 1, gray 1
#pragma once

#include <cstdint>
#include <span>

namespace psion {

struct Thresholds {
  uint8_t lower = 0;
  uint8_t upper = 0;
};

// The black and gray plane bytes of one pixel.
struct PlaneBytes {
  uint8_t black;
  uint8_t gray;
};
constexpr PlaneBytes SlicePixel(uint8_t pixel, Thresholds thresholds) {
  const bool above_lower = pixel > thresholds.lower;
  const bool above_upper = pixel > thresholds.upper;
  return {static_cast<uint8_t>(above_lower), static_cast<uint8_t>(!above_lower || above_upper)};
}

// Slices every pixel of `pixels` into `black` and `gray`.
// REQUIRES: black.size() >= pixels.size() and gray.size() >= pixels.size().
void SlicePixels(std::span<const uint8_t> pixels, Thresholds thresholds, std::span<uint8_t> black,
                 std::span<uint8_t> gray);

}  // namespace psion
