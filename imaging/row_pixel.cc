#include "imaging/row_pixel.h"

#include <algorithm>

namespace psion {
namespace {

Rgba ColourAt(const uint8_t* p, int r, int g, int b, int a) {
  return {{p[r], p[g], p[b]}, a < 0 ? uint8_t{255} : p[a]};
}

Rgba WideAt(const uint8_t* p, int r, int g, int b, int a) {
  return {{Scale16(p + r), Scale16(p + g), Scale16(p + b)}, a < 0 ? uint8_t{255} : Scale16(p + a)};
}

Rgba InkAt(const uint8_t* p, bool inverted) {
  const uint8_t flip = inverted ? 255 : 0;
  const uint8_t k = p[3] ^ flip;
  return {{InkToLight(p[0] ^ flip, k), InkToLight(p[1] ^ flip, k), InkToLight(p[2] ^ flip, k)}};
}

// Channels multiplied by alpha, taken back to their own values.
Rgba Unpremultiplied(const uint8_t* p) {
  const auto back = [a = p[3]](uint8_t value) {
    return a == 0 ? uint8_t{0} : static_cast<uint8_t>(std::min(255, (value * 255 + a / 2) / a));
  };
  return {{back(p[0]), back(p[1]), back(p[2])}, p[3]};
}

}  // namespace

Rgba PixelAt(std::span<const uint8_t> row, PixelLayout layout, size_t i) {
  const uint8_t* p = &row[LayoutBytes(layout) * i];
  switch (layout) {
    case PixelLayout::kGray:
      return {{p[0], p[0], p[0]}};
    case PixelLayout::kGrayAlpha:
      return {{p[0], p[0], p[0]}, p[1]};
    case PixelLayout::kRgb:
      return ColourAt(p, 0, 1, 2, -1);
    case PixelLayout::kRgba:
      return ColourAt(p, 0, 1, 2, 3);
    case PixelLayout::kPremultipliedRgba:
      return Unpremultiplied(p);
    case PixelLayout::kBgr:
      return ColourAt(p, 2, 1, 0, -1);
    case PixelLayout::kBgra:
      return ColourAt(p, 2, 1, 0, 3);
    case PixelLayout::kCmyk:
      return InkAt(p, false);
    case PixelLayout::kInvertedCmyk:
      return InkAt(p, true);
    case PixelLayout::kGray16:
      return WideAt(p, 0, 0, 0, -1);
    case PixelLayout::kRgb16:
      return WideAt(p, 0, 2, 4, -1);
    case PixelLayout::kBgr16:
      return WideAt(p, 4, 2, 0, -1);
    case PixelLayout::kRgba16:
      return WideAt(p, 0, 2, 4, 6);
    case PixelLayout::kBgra16:
      return WideAt(p, 4, 2, 0, 6);
  }
  return {};
}

Rgb Over(Rgba pixel, const Backdrop& backdrop) {
  const uint8_t alpha = backdrop.key && pixel.rgb == *backdrop.key ? 0 : pixel.alpha;
  const auto over = [alpha](uint8_t value, uint8_t under) {
    return static_cast<uint8_t>((value * alpha + under * (255 - alpha) + 127) / 255);
  };
  const Rgb& under = backdrop.background;
  return {over(pixel.rgb.red, under.red), over(pixel.rgb.green, under.green),
          over(pixel.rgb.blue, under.blue)};
}

Rgb PixelOver(std::span<const uint8_t> row, PixelLayout layout, size_t i,
              const Backdrop& backdrop) {
  if (layout == PixelLayout::kPremultipliedRgba && backdrop.IsPlainWhite()) {
    const uint8_t* p = &row[4 * i];
    return {PremultipliedOverWhite(p[0], p[3]), PremultipliedOverWhite(p[1], p[3]),
            PremultipliedOverWhite(p[2], p[3])};
  }
  return Over(PixelAt(row, layout, i), backdrop);
}

}  // namespace psion
