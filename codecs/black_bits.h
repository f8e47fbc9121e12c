// A row of gray pixels as the bit rows of netpbm and PNG: the first pixel in
// the most significant bit of the first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace psion {

// Writes ceil(pixels.size() / 8) bytes to `out`, a set bit for each kBlack
// pixel, as P4 wants them; pad bits are 0. Returns the count written.
// REQUIRES: out.size() >= PackedRowBytes(pixels.size()).
size_t PackBlackBits(std::span<const uint8_t> pixels, std::span<uint8_t> out);

}  // namespace psion
