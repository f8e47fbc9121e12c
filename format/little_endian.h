// Little-endian numbers in the palmtops' files.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

inline uint32_t Little32(std::span<const uint8_t, 4> bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace psion
