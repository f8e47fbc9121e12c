// A decoded picture in colour, as the road carries it for the machines
// that show colour: red, green and blue of 8 bits a pixel, rows one after
// another, top row first, already laid over the backdrop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/backdrop.h"
#include "imaging/colour_rows.h"
#include "imaging/gray_picture.h"

namespace psion {

struct ColourPicture {
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> pixels;  // kColourBytes * width * height bytes
};

// Bytes of one pixel of either kind of picture, for the pieces that move
// pixels about without looking at them (frames, turns, crops, canvases).
constexpr size_t PixelBytes(const GrayPicture&) { return 1; }
constexpr size_t PixelBytes(const ColourPicture&) { return kColourBytes; }

// A picture of `width` x `height`, every pixel `colour`.
inline ColourPicture PlainColourPicture(size_t width, size_t height, Rgb colour) {
  ColourPicture picture{width, height, std::vector<uint8_t>(kColourBytes * width * height)};
  for (size_t i = 0; i < picture.pixels.size(); i += kColourBytes) {
    picture.pixels[i] = colour.red;
    picture.pixels[i + 1] = colour.green;
    picture.pixels[i + 2] = colour.blue;
  }
  return picture;
}

}  // namespace psion
