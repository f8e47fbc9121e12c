// CRC-16 by folding, after the method for generic polynomials with carry-less
// multiplication. Polynomials over GF(2) are held with bit i as the
// coefficient of x^i; the data's first byte is the highest. The CRC of M
// started from 0 is M * x^16 mod P, and M mod P is kept small by folding:
// a 128-bit accumulator A followed by n more bits is congruent to
// A * (x^n mod P), and x^n mod P has fewer than 16 bits.
#include "format/crc16.h"
#include "format/crc16_forms.h"

// Folding takes GCC's or Clang's target attributes and
// __builtin_cpu_supports; other compilers keep the tables.
#if defined(__x86_64__) && defined(__GNUC__)
#define PSION_CLMUL_DISPATCH 1
#include <immintrin.h>
#endif

namespace psion {
namespace {

constexpr uint32_t kPolynomial = 0x11021;  // x^16 + x^12 + x^5 + 1

// x^n mod P; only the x86 form below uses it.
[[maybe_unused]] constexpr uint64_t PowerModP(unsigned n) {
  uint32_t value = 1;
  for (unsigned i = 0; i < n; ++i) {
    value <<= 1;
    if (value & 0x10000) value ^= kPolynomial;
  }
  return value;
}

}  // namespace

#if defined(PSION_CLMUL_DISPATCH)

namespace {

#define PSION_CLMUL __attribute__((target("pclmul,ssse3,sse4.1")))

// A * x^bits mod P, folded into 128 bits, for a shift of bits >= 128:
// A = hi * x^64 + lo, so A * x^bits = hi * x^(bits+64) + lo * x^bits.
PSION_CLMUL inline __m128i Fold(__m128i a, __m128i constants) {
  // constants: low qword x^bits mod P, high qword x^(bits+64) mod P.
  return _mm_xor_si128(_mm_clmulepi64_si128(a, constants, 0x11),
                       _mm_clmulepi64_si128(a, constants, 0x00));
}

PSION_CLMUL inline __m128i LoadBlock(const uint8_t* p) {
  // Byte-reversed, so that the first byte lands in the highest bits.
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

template <unsigned kBits>
PSION_CLMUL inline __m128i Constants() {
  constexpr uint64_t kLow = PowerModP(kBits);
  constexpr uint64_t kHigh = PowerModP(kBits + 64);
  return _mm_set_epi64x(static_cast<long long>(kHigh), static_cast<long long>(kLow));
}

// The CRC (from 0) of the 16-byte block whose polynomial is `a`: A * x^16
// mod P. The 80-bit value hi * (x^80 mod P) + lo * x^16 is congruent to it,
// and its first eight bytes run through the table give the rest.
PSION_CLMUL uint16_t Finish(__m128i a) {
  const __m128i folded = _mm_xor_si128(_mm_clmulepi64_si128(a, Constants<16>(), 0x11),
                                       _mm_slli_si128(_mm_move_epi64(a), 2));
  const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(folded));
  const uint64_t high = static_cast<uint64_t>(_mm_extract_epi64(folded, 1));  // 16 bits
  uint8_t bytes[8] = {static_cast<uint8_t>(high >> 8), static_cast<uint8_t>(high)};
  for (int i = 0; i < 6; ++i) bytes[2 + i] = static_cast<uint8_t>(low >> (56 - 8 * i));
  return static_cast<uint16_t>(Crc16UpdateTable(bytes, 0) ^ (low & 0xFFFF));
}

PSION_CLMUL uint16_t Folded(const uint8_t* p, size_t blocks, uint16_t crc) {
  // The CRC so far joins the top 16 bits of the first block.
  const uint64_t top = uint64_t{crc} << 48;
  const __m128i start = _mm_set_epi64x(static_cast<long long>(top), 0);
  __m128i a0 = _mm_xor_si128(LoadBlock(p), start);
  __m128i a1 = LoadBlock(p + 16);
  __m128i a2 = LoadBlock(p + 32);
  __m128i a3 = LoadBlock(p + 48);
  p += 64;
  blocks -= 4;
  const __m128i by_four = Constants<512>();
  for (; blocks >= 4; blocks -= 4, p += 64) {
    a0 = _mm_xor_si128(Fold(a0, by_four), LoadBlock(p));
    a1 = _mm_xor_si128(Fold(a1, by_four), LoadBlock(p + 16));
    a2 = _mm_xor_si128(Fold(a2, by_four), LoadBlock(p + 32));
    a3 = _mm_xor_si128(Fold(a3, by_four), LoadBlock(p + 48));
  }
  const __m128i by_one = Constants<128>();
  __m128i a = _mm_xor_si128(Fold(a0, by_one), a1);
  a = _mm_xor_si128(Fold(a, by_one), a2);
  a = _mm_xor_si128(Fold(a, by_one), a3);
  for (; blocks > 0; --blocks, p += 16) a = _mm_xor_si128(Fold(a, by_one), LoadBlock(p));
  return Finish(a);
}

#define PSION_WIDE_CLMUL __attribute__((target("vpclmulqdq,avx2,pclmul,ssse3,sse4.1")))

// Fold on both 128-bit lanes at once.
PSION_WIDE_CLMUL inline __m256i FoldPair(__m256i a, __m256i constants) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(a, constants, 0x11),
                          _mm256_clmulepi64_epi128(a, constants, 0x00));
}

// Two blocks, the first in the low lane, each byte-reversed in its lane.
PSION_WIDE_CLMUL inline __m256i LoadPair(const uint8_t* p) {
  const __m256i reverse = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
                                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), reverse);
}

PSION_WIDE_CLMUL inline __m128i FoldIn(__m128i a, __m128i block) {
  return _mm_xor_si128(Fold(a, Constants<128>()), block);
}

// Eight accumulated blocks, in order, folded into one.
PSION_WIDE_CLMUL __m128i Join(const __m256i (&a)[4]) {
  __m128i joined = _mm256_castsi256_si128(a[0]);
  joined = FoldIn(joined, _mm256_extracti128_si256(a[0], 1));
  for (int i = 1; i < 4; ++i) {
    joined = FoldIn(joined, _mm256_castsi256_si128(a[i]));
    joined = FoldIn(joined, _mm256_extracti128_si256(a[i], 1));
  }
  return joined;
}

PSION_WIDE_CLMUL uint16_t FoldedWide(const uint8_t* p, size_t blocks, uint16_t crc) {
  // The CRC so far joins the top 16 bits of the first block (the low lane).
  const uint64_t top = uint64_t{crc} << 48;
  const __m256i start = _mm256_set_epi64x(0, 0, static_cast<long long>(top), 0);
  __m256i a[4] = {_mm256_xor_si256(LoadPair(p), start), LoadPair(p + 32), LoadPair(p + 64),
                  LoadPair(p + 96)};
  p += 128;
  blocks -= 8;
  // Each lane's next block lies 128 bytes on.
  constexpr uint64_t kLow = PowerModP(1024);
  constexpr uint64_t kHigh = PowerModP(1024 + 64);
  const __m256i by_eight =
      _mm256_set_epi64x(static_cast<long long>(kHigh), static_cast<long long>(kLow),
                        static_cast<long long>(kHigh), static_cast<long long>(kLow));
  for (; blocks >= 8; blocks -= 8, p += 128) {
    for (size_t i = 0; i < 4; ++i) {
      a[i] = _mm256_xor_si256(FoldPair(a[i], by_eight), LoadPair(p + 32 * i));
    }
  }
  __m128i joined = Join(a);
  for (; blocks > 0; --blocks, p += 16) joined = FoldIn(joined, LoadBlock(p));
  return Finish(joined);
}

#define PSION_WIDEST_CLMUL \
  __attribute__((target("vpclmulqdq,avx512f,avx512bw,avx2,pclmul,ssse3,sse4.1")))

// Fold on the four 128-bit lanes at once.
PSION_WIDEST_CLMUL inline __m512i FoldQuad(__m512i a, __m512i constants) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, constants, 0x11),
                          _mm512_clmulepi64_epi128(a, constants, 0x00));
}

// The same two quadwords in each lane. (GCC 12's intrinsics that broadcast
// a lane or take one out warn of their own undefined operand, so none is
// used.)
PSION_WIDEST_CLMUL inline __m512i EachLane(uint64_t high, uint64_t low) {
  const auto h = static_cast<long long>(high);
  const auto l = static_cast<long long>(low);
  return _mm512_set4_epi64(h, l, h, l);
}

// Four blocks, the first in the lowest lane, each byte-reversed in its lane.
PSION_WIDEST_CLMUL inline __m512i LoadQuad(const uint8_t* p) {
  const __m512i reverse = EachLane(0x0001020304050607, 0x08090A0B0C0D0E0F);
  return _mm512_shuffle_epi8(_mm512_loadu_si512(p), reverse);
}

template <unsigned kBits>
PSION_WIDEST_CLMUL inline __m512i QuadConstants() {
  return EachLane(PowerModP(kBits + 64), PowerModP(kBits));
}

PSION_WIDEST_CLMUL uint16_t FoldedWidest(const uint8_t* p, size_t blocks, uint16_t crc) {
  // The CRC so far joins the top 16 bits of the first block (the lowest lane).
  const uint64_t top = uint64_t{crc} << 48;
  const __m512i start = _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(top), 0);
  __m512i a[4] = {_mm512_xor_si512(LoadQuad(p), start), LoadQuad(p + 64), LoadQuad(p + 128),
                  LoadQuad(p + 192)};
  p += 256;
  blocks -= 16;
  // Each lane's next block lies 256 bytes on.
  const __m512i by_sixteen = QuadConstants<2048>();
  for (; blocks >= 16; blocks -= 16, p += 256) {
    for (size_t i = 0; i < 4; ++i) {
      a[i] = _mm512_xor_si512(FoldQuad(a[i], by_sixteen), LoadQuad(p + 64 * i));
    }
  }
  // The four registers into one, each lane 64 bytes before the next
  // register's; then its four lanes in order.
  const __m512i by_four = QuadConstants<512>();
  __m512i quad = a[0];
  for (size_t i = 1; i < 4; ++i) quad = _mm512_xor_si512(FoldQuad(quad, by_four), a[i]);
  __m128i lanes[4];
  _mm512_storeu_si512(lanes, quad);
  __m128i joined = lanes[0];
  for (size_t i = 1; i < 4; ++i) joined = FoldIn(joined, lanes[i]);
  for (; blocks > 0; --blocks, p += 16) joined = FoldIn(joined, LoadBlock(p));
  return Finish(joined);
}

}  // namespace

bool Crc16FoldingAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool Crc16WideFoldingAvailable() {
  __builtin_cpu_init();
  return Crc16FoldingAvailable() && __builtin_cpu_supports("vpclmulqdq") &&
         __builtin_cpu_supports("avx2");
}

bool Crc16WidestFoldingAvailable() {
  __builtin_cpu_init();
  return Crc16WideFoldingAvailable() && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw");
}

uint16_t Crc16UpdateFolded(std::span<const uint8_t> data, uint16_t crc) {
  const size_t head = data.size() % 16;
  crc = Crc16UpdateTable(data.first(head), crc);
  return Folded(data.data() + head, (data.size() - head) / 16, crc);
}

uint16_t Crc16UpdateFoldedWide(std::span<const uint8_t> data, uint16_t crc) {
  const size_t head = data.size() % 16;
  crc = Crc16UpdateTable(data.first(head), crc);
  return FoldedWide(data.data() + head, (data.size() - head) / 16, crc);
}

uint16_t Crc16UpdateFoldedWidest(std::span<const uint8_t> data, uint16_t crc) {
  const size_t head = data.size() % 16;
  crc = Crc16UpdateTable(data.first(head), crc);
  return FoldedWidest(data.data() + head, (data.size() - head) / 16, crc);
}

#else

bool Crc16FoldingAvailable() { return false; }
bool Crc16WideFoldingAvailable() { return false; }
bool Crc16WidestFoldingAvailable() { return false; }

uint16_t Crc16UpdateFolded(std::span<const uint8_t> data, uint16_t crc) {
  return Crc16UpdateTable(data, crc);
}

uint16_t Crc16UpdateFoldedWide(std::span<const uint8_t> data, uint16_t crc) {
  return Crc16UpdateTable(data, crc);
}

uint16_t Crc16UpdateFoldedWidest(std::span<const uint8_t> data, uint16_t crc) {
  return Crc16UpdateTable(data, crc);
}

#endif

}  // namespace psion
