// The slicing thresholds that tonesift accepts, the one rule for them: the
// slicer asks again until a pair passes it, and the page takes the same, so
// that every pair set in it can be typed at tonesift's prompts too.
#pragma once

#include "imaging/slice.h"

namespace psion {

inline constexpr int kMinLower = 1;
inline constexpr int kMaxLower = 252;  // leaves room for an upper threshold
inline constexpr int kMaxUpper = 253;

enum class ThresholdFault {
  kNone = 0,
  kLower = 1,  // lower outside kMinLower..kMaxLower
  kUpper = 2,  // upper outside lower + 1..kMaxUpper
};
constexpr ThresholdFault CheckThresholds(int lower, int upper) {
  if (lower < kMinLower || lower > kMaxLower) return ThresholdFault::kLower;
  if (upper <= lower || upper > kMaxUpper) return ThresholdFault::kUpper;
  return ThresholdFault::kNone;
}

}  // namespace psion
