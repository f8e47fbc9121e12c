#include "imaging/gray_rows.h"

#include "imaging/luma.h"
#include "imaging/row_pixel.h"

namespace psion {
namespace {

void GrayFromCmyk(std::span<const uint8_t> row, bool inverted, std::span<uint8_t> gray) {
  const uint8_t flip = inverted ? 255 : 0;
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* p = &row[4 * i];
    const uint8_t k = p[3] ^ flip;
    gray[i] =
        Luma(InkToLight(p[0] ^ flip, k), InkToLight(p[1] ^ flip, k), InkToLight(p[2] ^ flip, k));
  }
}

// Colour pixels of `bytes` bytes with red, green, blue at r, g, b and
// alpha at a (or none when a < 0).
void GrayFromColour(std::span<const uint8_t> row, size_t bytes, int r, int g, int b, int a,
                    std::span<uint8_t> gray) {
  // Opaque pixels need no laying over white (OverWhite(v, 255) is v): the
  // rows of a large picture go by at the speed of Luma alone.
  if (a < 0) {
    for (size_t i = 0; i < gray.size(); ++i) {
      const uint8_t* p = &row[bytes * i];
      gray[i] = Luma(p[r], p[g], p[b]);
    }
    return;
  }
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* p = &row[bytes * i];
    const uint8_t alpha = a < 0 ? 255 : p[a];
    gray[i] = Luma(OverWhite(p[r], alpha), OverWhite(p[g], alpha), OverWhite(p[b], alpha));
  }
}

// Premultiplied channels already hold value * alpha.
void GrayFromPremultiplied(std::span<const uint8_t> row, std::span<uint8_t> gray) {
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* p = &row[4 * i];
    gray[i] = Luma(PremultipliedOverWhite(p[0], p[3]), PremultipliedOverWhite(p[1], p[3]),
                   PremultipliedOverWhite(p[2], p[3]));
  }
}

// Pixels of 16-bit channels, `bytes` bytes each, with red, green and blue
// at r, g, b and alpha at a (or none when a < 0); gray when r == g == b.
void GrayFromWide(std::span<const uint8_t> row, size_t bytes, int r, int g, int b, int a,
                  std::span<uint8_t> gray) {
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* p = &row[bytes * i];
    const uint8_t alpha = a < 0 ? 255 : Scale16(p + a);
    gray[i] = Luma(OverWhite(Scale16(p + r), alpha), OverWhite(Scale16(p + g), alpha),
                   OverWhite(Scale16(p + b), alpha));
  }
}

}  // namespace

size_t LayoutBytes(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kGray:
      return 1;
    case PixelLayout::kGrayAlpha:
    case PixelLayout::kGray16:
      return 2;
    case PixelLayout::kRgb:
    case PixelLayout::kBgr:
      return 3;
    case PixelLayout::kRgba:
    case PixelLayout::kPremultipliedRgba:
    case PixelLayout::kBgra:
    case PixelLayout::kCmyk:
    case PixelLayout::kInvertedCmyk:
      return 4;
    case PixelLayout::kRgb16:
    case PixelLayout::kBgr16:
      return 6;
    case PixelLayout::kRgba16:
    case PixelLayout::kBgra16:
      return 8;
  }
  return 1;
}

void GrayFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> gray) {
  switch (layout) {
    case PixelLayout::kGray:
      for (size_t i = 0; i < gray.size(); ++i) gray[i] = row[i];
      return;
    case PixelLayout::kGrayAlpha:
      for (size_t i = 0; i < gray.size(); ++i) gray[i] = OverWhite(row[2 * i], row[2 * i + 1]);
      return;
    case PixelLayout::kRgb:
      return GrayFromColour(row, 3, 0, 1, 2, -1, gray);
    case PixelLayout::kRgba:
      return GrayFromColour(row, 4, 0, 1, 2, 3, gray);
    case PixelLayout::kPremultipliedRgba:
      return GrayFromPremultiplied(row, gray);
    case PixelLayout::kBgr:
      return GrayFromColour(row, 3, 2, 1, 0, -1, gray);
    case PixelLayout::kBgra:
      return GrayFromColour(row, 4, 2, 1, 0, 3, gray);
    case PixelLayout::kCmyk:
      return GrayFromCmyk(row, false, gray);
    case PixelLayout::kInvertedCmyk:
      return GrayFromCmyk(row, true, gray);
    case PixelLayout::kGray16:
      return GrayFromWide(row, 2, 0, 0, 0, -1, gray);
    case PixelLayout::kRgb16:
      return GrayFromWide(row, 6, 0, 2, 4, -1, gray);
    case PixelLayout::kBgr16:
      return GrayFromWide(row, 6, 4, 2, 0, -1, gray);
    case PixelLayout::kRgba16:
      return GrayFromWide(row, 8, 0, 2, 4, 6, gray);
    case PixelLayout::kBgra16:
      return GrayFromWide(row, 8, 4, 2, 0, 6, gray);
  }
}

uint8_t GrayOver(Rgb rgb, uint8_t alpha, const Backdrop& backdrop) {
  const Rgb over = Over({rgb, alpha}, backdrop);
  return Luma(over.red, over.green, over.blue);
}

void GrayFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> gray,
                 const Backdrop& backdrop) {
  if (backdrop.IsPlainWhite()) return GrayFromRow(row, layout, gray);
  for (size_t i = 0; i < gray.size(); ++i) {
    const Rgb over = PixelOver(row, layout, i, backdrop);
    gray[i] = Luma(over.red, over.green, over.blue);
  }
}

}  // namespace psion
