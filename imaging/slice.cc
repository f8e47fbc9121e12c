#include "imaging/slice.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace psion {

void SlicePixels(std::span<const uint8_t> pixels, Thresholds thresholds, std::span<uint8_t> black,
                 std::span<uint8_t> gray) {
  size_t i = 0;
#if defined(__SSE2__)
  // SSE2 compares signed bytes only: flipping the top bit of both sides
  // turns an unsigned comparison into a signed one.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i lower = _mm_set1_epi8(static_cast<char>(thresholds.lower ^ 0x80));
  const __m128i upper = _mm_set1_epi8(static_cast<char>(thresholds.upper ^ 0x80));
  const __m128i ones = _mm_set1_epi8(1);
  for (; i + 16 <= pixels.size(); i += 16) {
    const __m128i x =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&pixels[i])), flip);
    const __m128i above_lower = _mm_cmpgt_epi8(x, lower);
    const __m128i above_upper = _mm_cmpgt_epi8(x, upper);
    const __m128i middle = _mm_andnot_si128(above_upper, above_lower);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&black[i]), _mm_and_si128(above_lower, ones));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&gray[i]), _mm_andnot_si128(middle, ones));
  }
#endif
  for (; i < pixels.size(); ++i) {
    const PlaneBytes planes = SlicePixel(pixels[i], thresholds);
    black[i] = planes.black;
    gray[i] = planes.gray;
  }
}

}  // namespace psion
