// The grays of the Series 7 and netBook's 256-colour palette (Color256):
// its cube holds the six multiples of 0x33 and its extra shades the ten
// other multiples of 0x11, so the palette holds the same 16 even grays as
// the Series 5's 4-bit bitmaps.
#pragma once

#include <cstdint>

namespace psion {

inline constexpr unsigned kPaletteGrays = 16;

// The palette's index of the gray of `level`, 0x11 * level.
// REQUIRES: level < kPaletteGrays.
uint8_t PaletteGrayIndex(unsigned level);

}  // namespace psion
