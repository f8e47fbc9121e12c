#include "format/unpack_row.h"

#include <array>
#include <cstring>

namespace psion {
namespace {

// Entry b holds the eight pixels of the packed byte b, pixel i in byte i of
// the little-endian word: 0x00 for a set bit, 0xFF for a clear one.
constexpr std::array<uint64_t, 256> MakeWhiteMasks() {
  std::array<uint64_t, 256> masks = {};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((byte >> bit & 1) == 0) masks[byte] |= uint64_t{0xFF} << (8 * bit);
    }
  }
  return masks;
}
constexpr auto kWhiteMasks = MakeWhiteMasks();

// kGray's one bit in every pixel: white masks or'ed with it give kGray where
// the gray plane's bit is set and kWhite elsewhere.
constexpr uint64_t kGrayBits = 0x8080808080808080;
static_assert(kGray == 0x80 && kWhite == 0xFF && kBlack == 0);

inline void StoreEight(uint8_t* out, uint64_t word) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
  std::memcpy(out, bytes, sizeof bytes);
}

// The last width % 8 pixels, through a full word.
inline void StoreTail(uint8_t* out, uint64_t word, size_t count) {
  uint8_t bytes[8];
  StoreEight(bytes, word);
  std::memcpy(out, bytes, count);
}

}  // namespace

void UnpackRow(std::span<const uint8_t> packed, std::span<uint8_t> pixels) {
  const size_t whole = pixels.size() / 8;
  uint8_t* out = pixels.data();
  for (size_t i = 0; i < whole; ++i, out += 8) StoreEight(out, kWhiteMasks[packed[i]]);
  if (const size_t rest = pixels.size() % 8; rest != 0) {
    StoreTail(out, kWhiteMasks[packed[whole]], rest);
  }
}

void MergePlanes(std::span<const uint8_t> black, std::span<const uint8_t> gray,
                 std::span<uint8_t> pixels) {
  const size_t whole = pixels.size() / 8;
  uint8_t* out = pixels.data();
  for (size_t i = 0; i < whole; ++i, out += 8) {
    StoreEight(out, kWhiteMasks[black[i]] & (kWhiteMasks[gray[i]] | kGrayBits));
  }
  if (const size_t rest = pixels.size() % 8; rest != 0) {
    StoreTail(out, kWhiteMasks[black[whole]] & (kWhiteMasks[gray[whole]] | kGrayBits), rest);
  }
}

}  // namespace psion
