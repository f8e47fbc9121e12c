// The 40-byte header in front of each bitmap of an MBM or AIF file (the
// paint data of the Series 5 family), and what its fields make of the
// bitmap's rows. Rows are padded to 32 bits; pixels narrower than a byte
// fill each byte from its low bits up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace psion {

inline constexpr size_t kBitmapHeaderBytes = 40;

enum class Compression : uint32_t {
  kNone = 0,
  kByteRle = 1,
  kRle12 = 2,  // 12-bit pixels in 16-bit words
  kRle16 = 3,
  kRle24 = 4,
};

struct BitmapHeader {
  uint32_t length = 0;         // of the header and the data together
  uint32_t header_length = 0;  // 40
  uint32_t width = 0;          // pixels
  uint32_t height = 0;
  uint32_t twips_width = 0;  // 1/1440 inch; 0 when not given
  uint32_t twips_height = 0;
  uint32_t bits_per_pixel = 0;  // 1, 2, 4, 8, 12, 16 or 24
  uint32_t color = 0;           // 0 gray, 1 colour
  uint32_t palette_size = 0;
  uint32_t compression = 0;  // a Compression
};

BitmapHeader DecodeBitmapHeader(std::span<const uint8_t, kBitmapHeaderBytes> bytes);

// What a header's depth and colour fields make of its pixels, when they
// make sense together: gray of 1, 2, 4 or 8 bits, colour through a palette
// of 4 or 8 bits, or colour of 12, 16 or 24 bits.
enum class PixelForm { kGray, kPalette, kRgb };

struct PixelFormat {
  PixelForm form = PixelForm::kGray;
  uint32_t bits = 0;  // as the header gives them
};

std::optional<PixelFormat> FormatOf(const BitmapHeader& header);

// The bits a pixel takes in a row: a 12-bit pixel takes 16.
uint32_t StoredBits(uint32_t bits_per_pixel);

// The bytes of one row of `width` pixels of `bits_per_pixel`, padded to 32
// bits.
uint64_t RowBytes(uint64_t width, uint32_t bits_per_pixel);

// The compression that suits a depth, beside none and byte RLE: 12-bit RLE
// for 12 bits, and so on.
bool CompressionSuits(Compression compression, uint32_t bits_per_pixel);

// The most bytes of rows that `data_bytes` of data compressed so can make:
// a bound that a header's size must keep within before anything is made
// for it.
uint64_t MostUnpackedBytes(Compression compression, uint64_t data_bytes);

}  // namespace psion
