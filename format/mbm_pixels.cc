#include "format/mbm_pixels.h"

namespace psion {
namespace {

uint8_t Scale(unsigned value, unsigned most) {
  return static_cast<uint8_t>((value * 255 + most / 2) / most);
}

// 12 bits: 4 each of red, green and blue from the top; 16 bits: 5, 6 and 5;
// 24 bits: the bytes blue, green, red.
void UnpackRgb(std::span<const uint8_t> row, uint32_t bits, std::span<uint8_t> out) {
  const size_t count = out.size() / 3;
  for (size_t x = 0; x < count; ++x) {
    uint8_t* rgb = &out[3 * x];
    if (bits == 24) {
      rgb[0] = row[3 * x + 2];
      rgb[1] = row[3 * x + 1];
      rgb[2] = row[3 * x];
      continue;
    }
    const unsigned word = row[2 * x] | unsigned{row[2 * x + 1]} << 8;
    if (bits == 12) {
      rgb[0] = static_cast<uint8_t>((word >> 8 & 0xF) * 17);
      rgb[1] = static_cast<uint8_t>((word >> 4 & 0xF) * 17);
      rgb[2] = static_cast<uint8_t>((word & 0xF) * 17);
    } else {
      rgb[0] = Scale(word >> 11, 31);
      rgb[1] = Scale(word >> 5 & 0x3F, 63);
      rgb[2] = Scale(word & 0x1F, 31);
    }
  }
}

}  // namespace

size_t UnpackedPixelBytes(const PixelFormat& format) {
  return format.form == PixelForm::kRgb ? 3 : 1;
}

void UnpackPixels(std::span<const uint8_t> row, const PixelFormat& format, std::span<uint8_t> out) {
  if (format.form == PixelForm::kRgb) {
    UnpackRgb(row, format.bits, out);
    return;
  }
  const uint32_t bits = format.bits;
  const unsigned per_byte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (size_t x = 0; x < out.size(); ++x) {
    const unsigned shift = static_cast<unsigned>(x % per_byte) * bits;
    out[x] = static_cast<uint8_t>(row[x / per_byte] >> shift & mask);
  }
}

Rgb PixelColor(const PixelFormat& format, std::span<const uint8_t> pixel) {
  switch (format.form) {
    case PixelForm::kGray: {
      const uint8_t level = Scale(pixel[0], (1u << format.bits) - 1);
      return {level, level, level};
    }
    case PixelForm::kPalette:
      return format.bits == 4 ? Color16(pixel[0] & 0x0F) : Color256(pixel[0]);
    case PixelForm::kRgb:
      return {pixel[0], pixel[1], pixel[2]};
  }
  return {};
}

}  // namespace psion
