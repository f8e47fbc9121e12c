#include "inkpack/crc16.h"

namespace psion {
namespace {

// Slicing by 8: table k gives the CRC of a byte followed by k zero bytes, so
// eight bytes cost eight independent look-ups instead of a chain of eight.
constexpr std::array<std::array<uint16_t, 256>, 8> MakeSlicingTables() {
  std::array<std::array<uint16_t, 256>, 8> tables = {};
  tables[0] = kCrc16Table;
  for (size_t k = 1; k < 8; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const uint16_t previous = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>(kCrc16Table[previous >> 8] ^ (previous << 8));
    }
  }
  return tables;
}
constexpr auto kTables = MakeSlicingTables();

inline uint16_t UpdateByte(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>(kCrc16Table[(crc >> 8) ^ byte] ^ (crc << 8));
}

}  // namespace

uint16_t Crc16Update(std::span<const uint8_t> data, uint16_t crc) {
  const uint8_t* p = data.data();
  size_t left = data.size();
  for (; left >= 8; left -= 8, p += 8) {
    // The CRC so far folds into the first two bytes of the block.
    const uint8_t b0 = static_cast<uint8_t>(p[0] ^ (crc >> 8));
    const uint8_t b1 = static_cast<uint8_t>(p[1] ^ (crc & 0xFF));
    crc = static_cast<uint16_t>(kTables[7][b0] ^ kTables[6][b1] ^ kTables[5][p[2]] ^
                                kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                kTables[1][p[6]] ^ kTables[0][p[7]]);
  }
  for (; left > 0; --left, ++p) crc = UpdateByte(crc, *p);
  return crc;
}

}  // namespace psion
