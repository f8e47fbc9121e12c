#include "format/unpack_row.h"

#include <array>
#include <cstring>

// The wide form takes GCC's or Clang's target attributes and
// __builtin_cpu_supports; other compilers keep the tables.
#if defined(__x86_64__) && defined(__GNUC__)
#define PSION_AVX2_DISPATCH 1
#include <immintrin.h>
#endif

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

#if defined(PSION_AVX2_DISPATCH)

// Each bit of four packed bytes as a byte of 32: 0xFF where it is set.
__attribute__((target("avx2"))) inline __m256i SetBytes(const uint8_t* packed) {
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                          2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
  int32_t word = 0;
  std::memcpy(&word, packed, sizeof word);
  const __m256i bytes = _mm256_shuffle_epi8(_mm256_set1_epi32(word), spread);
  return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bits), bits);
}

// MergePlanes 32 pixels a round: the P5 stream of a three-tone picture is
// eight times its planes, and the table form took most of its time.
__attribute__((target("avx2"))) size_t MergeWide(const uint8_t* black, const uint8_t* gray,
                                                 uint8_t* out, size_t count) {
  const __m256i low_bits = _mm256_set1_epi8(0x7F);
  const __m256i ones = _mm256_set1_epi8(-1);
  size_t done = 0;
  for (; done + 32 <= count; done += 32, black += 4, gray += 4) {
    // White is 0xFF; gray clears its low bits (0x80); black clears all.
    const __m256i gray_set = _mm256_and_si256(SetBytes(gray), low_bits);
    const __m256i pixels = _mm256_andnot_si256(SetBytes(black), _mm256_xor_si256(ones, gray_set));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), pixels);
  }
  return done;
}

bool WideAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#else

size_t MergeWide(const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
bool WideAvailable() { return false; }

#endif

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
  static const bool wide = WideAvailable();
  // The wide form takes whole rounds of 32 pixels; the tables the rest.
  const size_t first =
      wide ? MergeWide(black.data(), gray.data(), pixels.data(), pixels.size()) : 0;
  black = black.subspan(first / 8);
  gray = gray.subspan(first / 8);
  pixels = pixels.subspan(first);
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
