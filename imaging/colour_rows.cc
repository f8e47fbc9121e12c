#include "imaging/colour_rows.h"

#include <algorithm>

#include "imaging/row_pixel.h"

namespace psion {

void ColourFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> rgb,
                   const Backdrop& backdrop) {
  const size_t count = rgb.size() / kColourBytes;
  // Opaque pixels without a key colour show as they are: the rule's own
  // result, without its per-pixel steps (the most common rows, a JPEG's).
  if (!backdrop.key && layout == PixelLayout::kRgb) {
    std::copy_n(row.begin(), rgb.size(), rgb.begin());
    return;
  }
  if (!backdrop.key && layout == PixelLayout::kGray) {
    for (size_t i = 0; i < count; ++i) std::fill_n(&rgb[kColourBytes * i], kColourBytes, row[i]);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const Rgb pixel = PixelOver(row, layout, i, backdrop);
    rgb[kColourBytes * i] = pixel.red;
    rgb[kColourBytes * i + 1] = pixel.green;
    rgb[kColourBytes * i + 2] = pixel.blue;
  }
}

}  // namespace psion
