#include "format/mbm_header.h"

#include "format/little_endian.h"

namespace psion {

BitmapHeader DecodeBitmapHeader(std::span<const uint8_t, kBitmapHeaderBytes> bytes) {
  uint32_t field[10];
  for (size_t i = 0; i < 10; ++i) field[i] = Little32(bytes.subspan(4 * i).first<4>());
  return {field[0], field[1], field[2], field[3], field[4],
          field[5], field[6], field[7], field[8], field[9]};
}

std::optional<PixelFormat> FormatOf(const BitmapHeader& header) {
  const uint32_t bits = header.bits_per_pixel;
  if (header.color == 0) {
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8)
      return PixelFormat{PixelForm::kGray, bits};
    return std::nullopt;
  }
  if (header.color != 1) return std::nullopt;
  if (bits == 4 || bits == 8) return PixelFormat{PixelForm::kPalette, bits};
  if (bits == 12 || bits == 16 || bits == 24) return PixelFormat{PixelForm::kRgb, bits};
  return std::nullopt;
}

uint32_t StoredBits(uint32_t bits_per_pixel) { return bits_per_pixel == 12 ? 16 : bits_per_pixel; }

uint64_t RowBytes(uint64_t width, uint32_t bits_per_pixel) {
  return (width * StoredBits(bits_per_pixel) + 31) / 32 * 4;
}

bool CompressionSuits(Compression compression, uint32_t bits_per_pixel) {
  switch (compression) {
    case Compression::kNone:
    case Compression::kByteRle:
      return true;
    case Compression::kRle12:
      return bits_per_pixel == 12;
    case Compression::kRle16:
      return bits_per_pixel == 16;
    case Compression::kRle24:
      return bits_per_pixel == 24;
  }
  return false;
}

uint64_t MostUnpackedBytes(Compression compression, uint64_t data_bytes) {
  // The longest run each code can make, against the code's own bytes: 128
  // bytes from 2, 16 words from one, 128 pixels from one pixel and a byte.
  switch (compression) {
    case Compression::kNone:
      return data_bytes;
    case Compression::kByteRle:
      return data_bytes / 2 * 128;
    case Compression::kRle12:
      return data_bytes / 2 * 32;
    case Compression::kRle16:
      return data_bytes / 3 * 256;
    case Compression::kRle24:
      return data_bytes / 4 * 384;
  }
  return 0;
}

}  // namespace psion
