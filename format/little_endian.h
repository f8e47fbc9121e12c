// Little-endian numbers in the palmtops' files.
#pragma once

#include <cstdint>
#include <span>

namespace psion {

inline uint16_t Little16(std::span<const uint8_t, 2> bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t Little32(std::span<const uint8_t, 4> bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace psion
