// PIC files for the reader's tests: bitmaps given as pixels, written by the
// one PIC writer as the converter writes them; each field can then be
// spoilt by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "format/pic_layout.h"

namespace psion::testing {

struct FixtureBitmap {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // RAW: 0 black, anything else white
};

// A bitmap whose pixel (x, y) is black where black(x, y) holds.
FixtureBitmap MakeBitmap(uint16_t width, uint16_t height,
                         const std::function<bool(int x, int y)>& black);

std::vector<uint8_t> BuildPic(const std::vector<FixtureBitmap>& bitmaps);

// File offset of field `at` (0 crc, 2 width, 4 height, 6 size, 8 offset)
// of the descriptor of bitmap `index` (from 0).
inline size_t FieldAt(size_t index, size_t at) { return DescriptorAt(index) + at; }

void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value);
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value);

}  // namespace psion::testing
