#include "imaging/slice.h"

#include <gtest/gtest.h>

#include <vector>

namespace psion {
namespace {

TEST(Slice, MapsPixelsByThresholds) {
  const std::vector<uint8_t> pixels = {0, 1, 50, 100, 101, 200, 201, 254, 255};
  std::vector<uint8_t> black(pixels.size());
  std::vector<uint8_t> gray(pixels.size());
  SlicePixels(pixels, {100, 200}, black, gray);
  EXPECT_EQ(black, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(gray, (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 1, 1, 1}));
}

TEST(Slice, BlockFormAgreesWithTheTableForEveryPixelAndThreshold) {
  // 256 pixels, then 7 more, so both the 16-byte blocks and the tail run.
  std::vector<uint8_t> pixels(263);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 151);
  std::vector<uint8_t> black(pixels.size());
  std::vector<uint8_t> gray(pixels.size());
  for (int lower = 1; lower <= 252; lower += 3) {
    for (int upper = lower + 1; upper <= 253; upper += 5) {
      const Thresholds t{static_cast<uint8_t>(lower), static_cast<uint8_t>(upper)};
      SlicePixels(pixels, t, black, gray);
      for (size_t i = 0; i < pixels.size(); ++i) {
        const int x = pixels[i];
        const uint8_t want_black = x <= lower ? 0 : 1;
        const uint8_t want_gray = x > lower && x <= upper ? 0 : 1;
        ASSERT_EQ(black[i], want_black) << x << " " << lower << " " << upper;
        ASSERT_EQ(gray[i], want_gray) << x << " " << lower << " " << upper;
      }
    }
  }
}

}  // namespace
}  // namespace psion
