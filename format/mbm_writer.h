// The one MBM writer: the file the Series 5 family reads, of bitmaps of 1,
// 2, 4 or 8 bits of gray or of 8 bits of colour through the machines'
// 256-colour palette (Color256). Each bitmap's rows are packed as the
// format stores them (the first pixel in a byte's low bits, each row padded
// to 32 bits) and kept plain or byte-RLE compressed, whichever is smaller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace psion {

// The widest and highest bitmap written: as far as the reader takes one.
inline constexpr uint32_t kMostMbmSide = 65535;
inline constexpr size_t kMostMbmBitmaps = 65535;

// One bitmap to be written: a byte a pixel, rows one after another from
// the top. Gray pixels are levels, 0 black to 2^bits - 1 white; colour ones
// are indices into Color256.
struct MbmImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 4;  // 1, 2, 4 or 8; colour takes 8
  bool color = false;
  std::span<const uint8_t> pixels;  // width * height bytes
};

// What keeps images out of an MBM file: the first thing they break, in
// this order.
enum class MbmRefusal {
  kNone = 0,
  kNoBitmaps = 1,       // none at all
  kTooManyBitmaps = 2,  // more than kMostMbmBitmaps
  kNoPixels = 3,        // a width or a height of 0
  kTooLarge = 4,        // a side of more than kMostMbmSide
  kTooLargeFile = 5,    // more than the format's 32-bit offsets reach
};
MbmRefusal CheckMbmImages(std::span<const MbmImage> images);

// Packs one row of `pixels.size()` pixels of `bits` into `out`, the first
// pixel in the first byte's low bits, the rest of `out` (its padding) 0.
// REQUIRES: bits is 1, 2, 4 or 8; every pixel < 2^bits; out.size() is at
// least (pixels.size() * bits + 7) / 8.
void PackMbmRow(std::span<const uint8_t> pixels, uint32_t bits, std::span<uint8_t> out);

// Appends `data` byte-RLE compressed to `out`: a code below 0x80 repeats
// the next byte code + 1 times; one of 0x80 or more is followed by
// 0x100 - code bytes as they are.
void AppendByteRle(std::span<const uint8_t> data, std::vector<uint8_t>& out);

// The MBM file of `images`, in order: the UIDs, each bitmap's header and
// data, then the trailer that lists where each lies.
// REQUIRES: CheckMbmImages(images) is kNone; each image's pixels hold
// width * height bytes, each below 2^bits (colour: any byte).
std::vector<uint8_t> WriteMbmFile(std::span<const MbmImage> images);

}  // namespace psion
