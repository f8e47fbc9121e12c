// The CRC started from 0 of a message M is M * x^16 mod P, so that of
// concat(A, B) is crc_a * x^(8 * |B|) + crc_b mod P: appending B's length in
// zero bytes to A is a multiplication, done here as one for each set bit of
// the length by a constant x^(8 * 2^i) mod P. Multiplying a 16-bit value by
// a constant is linear over its bits, so each constant gets two tables of
// 256 entries, for the value's low and high byte.
#include <array>
#include <cstddef>

#include "format/crc16.h"

namespace psion {
namespace {

constexpr uint32_t kPolynomial = 0x11021;  // x^16 + x^12 + x^5 + 1
constexpr size_t kBits = 64;               // of the length

// a * b mod P, bit by bit.
constexpr uint16_t MultiplyModP(uint16_t a, uint16_t b) {
  uint32_t product = 0;
  for (int bit = 15; bit >= 0; --bit) {
    product <<= 1;
    if (product & 0x10000) product ^= kPolynomial;
    if (b >> bit & 1) product ^= a;
  }
  return static_cast<uint16_t>(product);
}

struct ShiftTables {
  // low[i][v]: v * x^(8 * 2^i) mod P; high[i][v]: (v << 8) * x^(8 * 2^i) mod P.
  std::array<std::array<uint16_t, 256>, kBits> low;
  std::array<std::array<uint16_t, 256>, kBits> high;
};

void FillTable(uint16_t constant, unsigned shift, std::array<uint16_t, 256>& table) {
  // Linear in the byte: each entry is its lowest bit's entry and the rest's.
  table[0] = 0;
  for (unsigned v = 1; v < 256; ++v) {
    const unsigned lowest = v & (~v + 1);
    table[v] = v == lowest ? MultiplyModP(static_cast<uint16_t>(v << shift), constant)
                           : static_cast<uint16_t>(table[lowest] ^ table[v ^ lowest]);
  }
}

const ShiftTables& Tables() {
  // Built at the first combine: 64 KiB, a few microseconds.
  static const ShiftTables tables = [] {
    ShiftTables built{};
    uint16_t constant = 0x100;  // x^8: one zero byte
    for (size_t i = 0; i < kBits; ++i) {
      FillTable(constant, 0, built.low[i]);
      FillTable(constant, 8, built.high[i]);
      constant = MultiplyModP(constant, constant);
    }
    return built;
  }();
  return tables;
}

}  // namespace

uint16_t Crc16Combine(uint16_t crc_a, uint16_t crc_b, uint64_t length_b) {
  if (crc_a == 0) return crc_b;
  const ShiftTables& tables = Tables();
  uint16_t shifted = crc_a;
  for (size_t i = 0; length_b != 0; ++i, length_b >>= 1) {
    if (length_b & 1) {
      shifted = static_cast<uint16_t>(tables.low[i][shifted & 0xFF] ^ tables.high[i][shifted >> 8]);
    }
  }
  return static_cast<uint16_t>(shifted ^ crc_b);
}

}  // namespace psion
