#include "imaging/gray_rows.h"

#include "imaging/luma.h"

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
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* p = &row[bytes * i];
    const uint8_t alpha = a < 0 ? 255 : p[a];
    gray[i] = Luma(OverWhite(p[r], alpha), OverWhite(p[g], alpha), OverWhite(p[b], alpha));
  }
}

}  // namespace

size_t LayoutBytes(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kGray:
      return 1;
    case PixelLayout::kGrayAlpha:
      return 2;
    case PixelLayout::kRgb:
    case PixelLayout::kBgr:
      return 3;
    case PixelLayout::kRgba:
    case PixelLayout::kBgra:
    case PixelLayout::kCmyk:
    case PixelLayout::kInvertedCmyk:
      return 4;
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
    case PixelLayout::kBgr:
      return GrayFromColour(row, 3, 2, 1, 0, -1, gray);
    case PixelLayout::kBgra:
      return GrayFromColour(row, 4, 2, 1, 0, 3, gray);
    case PixelLayout::kCmyk:
      return GrayFromCmyk(row, false, gray);
    case PixelLayout::kInvertedCmyk:
      return GrayFromCmyk(row, true, gray);
  }
}

}  // namespace psion
