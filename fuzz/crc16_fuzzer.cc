// CRC-16 in every form against the bitwise definition; the first two bytes
// are the CRC to continue from.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/crc16.h"
#include "format/crc16_forms.h"

namespace {

uint16_t Bitwise(std::span<const uint8_t> bytes, uint16_t crc) {
  for (const uint8_t byte : bytes) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t start = static_cast<uint16_t>(data[0] | data[1] << 8);
  const std::span<const uint8_t> bytes(data + 2, size - 2);
  const uint16_t expected = Bitwise(bytes, start);
  if (psion::Crc16Update(bytes, start) != expected) std::abort();
  if (psion::Crc16UpdateTable(bytes, start) != expected) std::abort();
  if (psion::Crc16FoldingAvailable() && bytes.size() >= psion::kFoldingMinimum &&
      psion::Crc16UpdateFolded(bytes, start) != expected) {
    std::abort();
  }
  if (psion::Crc16WideFoldingAvailable() && bytes.size() >= psion::kWideFoldingMinimum &&
      psion::Crc16UpdateFoldedWide(bytes, start) != expected) {
    std::abort();
  }
  if (psion::Crc16WidestFoldingAvailable() && bytes.size() >= psion::kWidestFoldingMinimum &&
      psion::Crc16UpdateFoldedWidest(bytes, start) != expected) {
    std::abort();
  }
  // In two pieces, cut anywhere, the running CRC gives the same.
  const size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  if (psion::Crc16Update(bytes.subspan(cut), psion::Crc16Update(bytes.first(cut), start)) !=
      expected) {
    std::abort();
  }
  return 0;
}
