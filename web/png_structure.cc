// A PNG's chunks: a length, a four-letter type, the data and a CRC-32 of
// type and data. libpng, and so inkroad, refuses a critical chunk (its type
// starts upper-case) whose CRC does not match and drops an ancillary one;
// the walk does the same.
#include <array>

#include "web/picture_structure.h"
#include "web/structure_bytes.h"

namespace psion {
namespace {

constexpr size_t kSignatureBytes = 8;
constexpr size_t kChunkFrame = 12;  // length, type, CRC
constexpr uint32_t kMaxLength = 0x7FFFFFFF;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The CRC-32 of ISO 3309, as PNG uses it.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFF;
  for (const uint8_t byte : bytes) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFF;
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Chunk {
  std::string type;
  std::span<const uint8_t> body;  // type and data, which the CRC covers
  uint32_t crc = 0;
};

// The chunk at `at`, or false with the reason.
bool ReadChunk(std::span<const uint8_t> b, size_t at, Chunk& chunk, std::string* why) {
  if (b.size() - at < kChunkFrame) {
    return Refuse(why, "the PNG is cut short: its chunks end before IEND");
  }
  const uint32_t length = Big32(b, at);
  for (size_t i = 0; i < 4; ++i) {
    if (!IsLetter(b[at + 4 + i])) return Refuse(why, "the PNG is broken: a chunk has no type");
  }
  chunk.type.assign(b.begin() + at + 4, b.begin() + at + 8);
  if (length > kMaxLength) {
    return Refuse(why, "the PNG is broken: its " + chunk.type + " chunk gives no length");
  }
  if (b.size() - at - kChunkFrame < length) {
    return Refuse(why, "the PNG is cut short in its " + chunk.type + " chunk, before IEND");
  }
  chunk.body = b.subspan(at + 4, 4 + length);
  chunk.crc = Big32(b, at + 8 + length);
  return true;
}

}  // namespace

bool PngLooksWhole(std::span<const uint8_t> bytes, std::string* why) {
  bool pixels = false;
  for (size_t at = kSignatureBytes;;) {
    Chunk chunk;
    if (!ReadChunk(bytes, at, chunk, why)) return false;
    if (at == kSignatureBytes && chunk.type != "IHDR") {
      return Refuse(why, "the PNG is broken: it does not start with its IHDR chunk");
    }
    const bool critical = chunk.type[0] >= 'A' && chunk.type[0] <= 'Z';
    if (critical && Crc32(chunk.body) != chunk.crc) {
      return Refuse(why, "the PNG's " + chunk.type + " chunk is damaged: its CRC does not match");
    }
    if (chunk.type == "IEND") break;
    pixels = pixels || chunk.type == "IDAT";
    at += chunk.body.size() + 8;
  }
  if (!pixels) return Refuse(why, "the PNG holds no pixels: it has no IDAT chunk");
  return true;
}

}  // namespace psion
