// The fixed palettes of the Series 5 family's colour machines: a 4-bit
// colour pixel is an index into the 16 colours, an 8-bit one into the 256.
#pragma once

#include <array>
#include <cstdint>

namespace psion {

using Rgb = std::array<uint8_t, 3>;

// REQUIRES: index < 16.
Rgb Color16(unsigned index);
// REQUIRES: index < 256.
Rgb Color256(unsigned index);

}  // namespace psion
