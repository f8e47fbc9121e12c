#include "format/pack_row.h"

#include <bit>
#include <cstring>

#include "format/pack_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PSION_X86 1
// Picking the kernel by the processor at run time takes GCC's or Clang's
// target attributes and __builtin_cpu_supports; other compilers keep the
// portable loop.
#if defined(__GNUC__)
#define PSION_X86_DISPATCH 1
#endif
#endif

namespace psion {
namespace {

// The packed byte of 8 pixels is exactly the mask of "pixel == 0", bit i
// for pixel i; x86 gets it from a byte compare and a move-mask.

inline void Store16(uint8_t* out, uint32_t mask) {
  out[0] = static_cast<uint8_t>(mask);
  out[1] = static_cast<uint8_t>(mask >> 8);
}

inline void Store32(uint8_t* out, uint32_t mask) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &mask, 4);
  } else {
    Store16(out, mask);
    Store16(out + 2, mask >> 16);
  }
}

inline uint32_t BlackMask16(const uint8_t* pixels) {
#if defined(PSION_X86)
  const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(row, _mm_setzero_si128())));
#else
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= static_cast<uint32_t>(pixels[i] == 0) << i;
  return mask;
#endif
}

}  // namespace

size_t PackBlocksPortable(const uint8_t* pixels, size_t width, uint8_t* out) {
  size_t in = 0;
  for (; in + 32 <= width; in += 32, out += 4) {
    Store32(out, BlackMask16(pixels + in) | BlackMask16(pixels + in + 16) << 16);
  }
  return in;
}

namespace {

#if defined(PSION_X86_DISPATCH)
__attribute__((target("avx2"))) size_t PackBlocksAvx2(const uint8_t* pixels, size_t width,
                                                      uint8_t* out) {
  size_t in = 0;
  const __m256i zero = _mm256_setzero_si256();
  for (; in + 32 <= width; in += 32, out += 4) {
    const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + in));
    Store32(out, static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(row, zero))));
  }
  return in;
}

// 64 pixels a compare; the mask of a zero test is their packed bytes.
__attribute__((target("avx512bw"))) size_t PackBlocksAvx512(const uint8_t* pixels, size_t width,
                                                            uint8_t* out) {
  size_t in = 0;
  for (; in + 64 <= width; in += 64, out += 8) {
    const __m512i row = _mm512_loadu_si512(pixels + in);
    const uint64_t mask = _mm512_testn_epi8_mask(row, row);
    std::memcpy(out, &mask, 8);  // x86 is little-endian: bit i of byte k is pixel 8k + i
  }
  if (in + 32 <= width) {
    const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + in));
    Store32(out, static_cast<uint32_t>(
                     _mm256_movemask_epi8(_mm256_cmpeq_epi8(row, _mm256_setzero_si256()))));
    in += 32;
  }
  return in;
}

#endif

using PackBlocksFunction = size_t (*)(const uint8_t*, size_t, uint8_t*);

PackBlocksFunction SelectPackBlocks() {
#if defined(PSION_X86_DISPATCH)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return PackBlocksAvx512;
  if (__builtin_cpu_supports("avx2")) return PackBlocksAvx2;
#endif
  return PackBlocksPortable;
}

}  // namespace

size_t PackBlocks(const uint8_t* pixels, size_t width, uint8_t* out) {
  static const PackBlocksFunction best = SelectPackBlocks();
  return best(pixels, width, out);
}

size_t PackRow(std::span<const uint8_t> pixels, std::span<uint8_t> packed) {
  const size_t width = pixels.size();
  uint8_t* out = packed.data();
  size_t in = PackBlocks(pixels.data(), width, out);
  out += in / 8;
  if (in + 16 <= width) {
    Store16(out, BlackMask16(pixels.data() + in));
    in += 16;
    out += 2;
  }
  if (in < width || width == 0) {
    // The last pixels, with white (non-zero) filling the block: their bits are 0.
    uint8_t tail[16];
    std::memset(tail, 0xFF, sizeof tail);
    if (width > in) std::memcpy(tail, pixels.data() + in, width - in);
    Store16(out, BlackMask16(tail));
  }
  return PackedRowBytes(width);
}

}  // namespace psion
