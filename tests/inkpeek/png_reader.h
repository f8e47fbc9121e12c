// Reads a PNG file back for the tests, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace psion::testing {

struct PngPicture {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 0;          // as stored
  int color_type = -1;        // as stored
  std::vector<uint8_t> gray;  // one byte per pixel, 1-bit values as 0 and 255
  std::vector<uint8_t> rgba;  // four bytes per pixel, whatever is stored
};

PngPicture ReadPng(const std::string& path);

}  // namespace psion::testing
