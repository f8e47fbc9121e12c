#include "inkpack/pack_row.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace psion {
namespace {

// Bit i of the result is set when byte i of the 16 is 0.
inline uint16_t BlackMask16(const uint8_t* pixels) {
#if defined(__SSE2__)
  const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(row, _mm_setzero_si128())));
#else
  uint16_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= static_cast<uint16_t>(pixels[i] == 0) << i;
  return mask;
#endif
}

}  // namespace

size_t PackRow(std::span<const uint8_t> pixels, std::span<uint8_t> packed) {
  const size_t width = pixels.size();
  const size_t out_bytes = PackedRowBytes(width);
  size_t in = 0;
  uint8_t* out = packed.data();
  for (; in + 16 <= width; in += 16, out += 2) {
    const uint16_t mask = BlackMask16(pixels.data() + in);
    out[0] = static_cast<uint8_t>(mask);
    out[1] = static_cast<uint8_t>(mask >> 8);
  }
  if (in < width || width == 0) {
    // The last pixels, with white (non-zero) filling the block: their bits are 0.
    uint8_t tail[16];
    std::memset(tail, 0xFF, sizeof tail);
    if (width > in) std::memcpy(tail, pixels.data() + in, width - in);
    const uint16_t mask = BlackMask16(tail);
    out[0] = static_cast<uint8_t>(mask);
    out[1] = static_cast<uint8_t>(mask >> 8);
  }
  return out_bytes;
}

}  // namespace psion
