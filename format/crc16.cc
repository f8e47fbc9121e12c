#include "format/crc16.h"

#include "format/crc16_forms.h"

namespace psion {
namespace {

constexpr size_t kSlice = 16;

// Slicing by 16: table k gives the CRC of a byte followed by k zero bytes,
// so sixteen bytes cost sixteen independent look-ups instead of a chain.
constexpr std::array<std::array<uint16_t, 256>, kSlice> MakeSlicingTables() {
  std::array<std::array<uint16_t, 256>, kSlice> tables = {};
  tables[0] = kCrc16Table;
  for (size_t k = 1; k < kSlice; ++k) {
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
  static const bool folding = Crc16FoldingAvailable();
  static const bool wide = Crc16WideFoldingAvailable();
  static const bool widest = Crc16WidestFoldingAvailable();
  // Folding pays from a few blocks on; shorter runs go through the tables.
  if (widest && data.size() >= kWidestFoldingMinimum) return Crc16UpdateFoldedWidest(data, crc);
  if (wide && data.size() >= kWideFoldingMinimum) return Crc16UpdateFoldedWide(data, crc);
  if (folding && data.size() >= kFoldingMinimum) return Crc16UpdateFolded(data, crc);
  return Crc16UpdateTable(data, crc);
}

uint16_t Crc16UpdateTable(std::span<const uint8_t> data, uint16_t crc) {
  const uint8_t* p = data.data();
  size_t left = data.size();
  for (; left >= kSlice; left -= kSlice, p += kSlice) {
    // The CRC so far folds into the first two bytes of the block.
    uint16_t next = static_cast<uint16_t>(kTables[kSlice - 1][p[0] ^ (crc >> 8)] ^
                                          kTables[kSlice - 2][p[1] ^ (crc & 0xFF)]);
    for (size_t i = 2; i < kSlice; ++i) next ^= kTables[kSlice - 1 - i][p[i]];
    crc = next;
  }
  for (; left > 0; --left, ++p) crc = UpdateByte(crc, *p);
  return crc;
}

}  // namespace psion
