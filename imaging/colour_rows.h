// Rows of decoded pixels in colour, the counterpart of the gray rows
// (gray_rows.h) for the machines that show colour: each pixel laid over
// the backdrop by the same rule (row_pixel.h), 16 bits rounded to 8 and
// ink turned to light as there, and kept as red, green and blue, so that
// the luma of each pixel is the gray that GrayFromRow gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/backdrop.h"
#include "imaging/gray_rows.h"

namespace psion {

// Bytes of one pixel of a colour picture: red, green, blue.
inline constexpr size_t kColourBytes = 3;

// Writes the red, green and blue of each pixel of `row`, laid over
// `backdrop`, to `rgb`.
// REQUIRES: rgb.size() is a multiple of kColourBytes, and row.size() >=
// LayoutBytes(layout) * rgb.size() / kColourBytes.
void ColourFromRow(std::span<const uint8_t> row, PixelLayout layout, std::span<uint8_t> rgb,
                   const Backdrop& backdrop = {});

}  // namespace psion
