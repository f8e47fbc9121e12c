#include "codecs/black_bits.h"

#include <array>

#include "format/pack_row.h"

namespace psion {
namespace {

constexpr std::array<uint8_t, 256> MakeReversed() {
  std::array<uint8_t, 256> reversed = {};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned bits = 0;
    for (unsigned bit = 0; bit < 8; ++bit) bits |= (byte >> bit & 1) << (7 - bit);
    reversed[byte] = static_cast<uint8_t>(bits);
  }
  return reversed;
}
constexpr auto kReversed = MakeReversed();

}  // namespace

size_t PackBlackBits(std::span<const uint8_t> pixels, std::span<uint8_t> out) {
  // Row packing already sets a bit for each 0 (black) byte, first pixel in
  // bit 0; netpbm and PNG only want each byte's bits the other way round.
  PackRow(pixels, out);
  const size_t count = (pixels.size() + 7) / 8;
  for (size_t i = 0; i < count; ++i) out[i] = kReversed[out[i]];
  return count;
}

}  // namespace psion
