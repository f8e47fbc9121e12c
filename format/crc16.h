// The checksum of a bitmap's packed data: CRC-16 with the polynomial 0x1021,
// most significant bit first, no reflection and no final XOR. Started from
// 0 this is CRC-16/XMODEM.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace psion {

// Entry i is the CRC of the single byte i, started from 0.
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table = {};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}
inline constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table();

// Returns the CRC-16 of concat(A, data) where crc is the CRC-16 of A.
uint16_t Crc16Update(std::span<const uint8_t> data, uint16_t crc);

// Returns the CRC-16 of concat(A, B) from crc_a and crc_b, the CRCs of A and
// of B each started from 0, and B's length; no byte is read. The CRC is
// linear, so the same call also gives crc_b from crc_a and the CRC of
// concat(A, B) in place of crc_b: a stretch's CRC from two CRCs of its file
// up to its start and up to its end.
uint16_t Crc16Combine(uint16_t crc_a, uint16_t crc_b, uint64_t length_b);

}  // namespace psion
