// MBM and AIF files built byte by byte for the tests: the UIDs with their
// checksum, each bitmap's 40-byte header and data, and the trailer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace psion {

struct FixtureBitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 2;
  uint32_t color = 0;
  uint32_t compression = 0;
  std::vector<uint8_t> data;  // as stored: rows, or the compressed stream
};

// An MBM file (uid2 0x10000042; 0x1000008A for the exported kind) of the
// bitmaps in order, its trailer last.
std::vector<uint8_t> MakeMbm(const std::vector<FixtureBitmap>& bitmaps, uint32_t uid2 = 0x10000042);

// An AIF file: the bitmaps one after another from byte 20, then `tail`
// (where the captions lie), then a trailer of a count of 0.
std::vector<uint8_t> MakeAif(const std::vector<FixtureBitmap>& bitmaps,
                             const std::vector<uint8_t>& tail = {});

// A Sketch file: the UIDs, the section table at byte 20 naming the Sketch
// section, and the section: 18 bytes of its page (its width and height and
// the bitmap's place on it, the rest 0), then the bitmap.
std::vector<uint8_t> MakeSketch(const FixtureBitmap& bitmap, std::array<uint16_t, 4> page = {});

void PutLong(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

}  // namespace psion
