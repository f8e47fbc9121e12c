#include "imaging/colour_rows.h"

#include "imaging/row_pixel.h"

namespace psion {

void ColourFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> rgb,
                   const Backdrop& backdrop) {
  const size_t count = rgb.size() / kColourBytes;
  for (size_t i = 0; i < count; ++i) {
    const Rgb pixel = PixelOver(row, layout, i, backdrop);
    rgb[kColourBytes * i] = pixel.red;
    rgb[kColourBytes * i + 1] = pixel.green;
    rgb[kColourBytes * i + 2] = pixel.blue;
  }
}

}  // namespace psion
