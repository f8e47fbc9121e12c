// A decoded picture as the road carries it: one 8-bit gray value a pixel,
// rows one after another, top row first. Every decoder hands its picture
// over in this form, already laid over white and weighed to gray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace psion {

struct GrayPicture {
  size_t width = 0;
  size_t height = 0;
  std::vector<uint8_t> pixels;  // width * height bytes
};

// A picture of `width` x `height`, every pixel white.
inline GrayPicture WhitePicture(size_t width, size_t height) {
  return {width, height, std::vector<uint8_t>(width * height, 255)};
}

// A picture of `width` x `height`, every pixel `gray`: what a decoder lays
// a picture on, where parts of it may be left out (a GIF's screen).
inline GrayPicture PlainPicture(size_t width, size_t height, uint8_t gray) {
  return {width, height, std::vector<uint8_t>(width * height, gray)};
}

}  // namespace psion
