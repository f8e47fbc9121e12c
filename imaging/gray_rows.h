// Rows of decoded pixels turned to gray, as every decoder needs them: laid
// over white by their alpha first, then weighed by Luma() (imaging/luma.h),
// (77 R + 150 G + 29 B + 128) >> 8 on the 8-bit encoded values. Colour
// profiles are not read: the values are taken as sRGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/backdrop.h"

namespace psion {

// The layouts a decoder may give a row in, 8 bits a channel unless named
// 16: those hold 16 bits a channel, stored little-endian (as WIC gives
// them), each brought to 8 by rounding as libpng's scale_16 does.
enum class PixelLayout {
  kGray,               // G
  kGrayAlpha,          // G, A
  kRgb,                // R, G, B
  kRgba,               // R, G, B, A
  kPremultipliedRgba,  // R, G, B already multiplied by A, then A (libtiff's)
  kBgr,                // B, G, R (BMP)
  kBgra,               // B, G, R, A (BMP)
  kCmyk,               // C, M, Y, K, ink as 0 (none) to 255 (full)
  kInvertedCmyk,       // C, M, Y, K stored inverted, 255 for no ink (Adobe's JPEGs)
  kGray16,             // G
  kRgb16,              // R, G, B
  kBgr16,              // B, G, R
  kRgba16,             // R, G, B, A
  kBgra16,             // B, G, R, A
};

// Bytes of one pixel in `layout`.
size_t LayoutBytes(PixelLayout layout);

// Writes the gray of each pixel of `row` to `gray`.
// REQUIRES: row.size() >= LayoutBytes(layout) * gray.size().
void GrayFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> gray);

// The same, laid over `backdrop` in place of white: a pixel of the key
// colour is transparent, and what alpha leaves shows the background. Over
// plain white it gives GrayFromRow's bytes.
void GrayFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> gray,
                 const Backdrop& backdrop);

// The gray of one pixel of `rgb` and `alpha` over `backdrop`.
uint8_t GrayOver(Rgb rgb, uint8_t alpha, const Backdrop& backdrop);

// The RGB value of one ink channel over the paper: (255 - ink) * (255 - k) / 255,
// rounded, for inks given as 0 (none) to 255.
constexpr uint8_t InkToLight(uint8_t ink, uint8_t black) {
  return static_cast<uint8_t>(((255 - ink) * (255 - black) + 127) / 255);
}

}  // namespace psion
