#include "imaging/dither.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "imaging/gray_levels.h"

namespace psion {
namespace {

constexpr Thresholds kThresholds = {85, 170};

TEST(Dither, LeavesOnlyTheThreeTones) {
  std::vector<uint8_t> pixels(size_t{61} * 23);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
  DitherThreeTones(pixels, 61, kThresholds);
  for (const uint8_t p : pixels) {
    ASSERT_TRUE(p == 0 || p == GrayToneValue(kThresholds) || p == 255) << +p;
  }
}

TEST(Dither, FlatAreasKeepTheirMeanBrightness) {
  // What reaches the right and the bottom edge is lost; over 128 x 128
  // pixels that stays within 2 even for thresholds far from the tones.
  const Thresholds thresholds[] = {{85, 170}, {1, 2}, {252, 253}, {40, 220}};
  for (const Thresholds t : thresholds) {
    for (int value = 0; value < 256; value += 15) {
      std::vector<uint8_t> pixels(size_t{128} * 128, static_cast<uint8_t>(value));
      DitherThreeTones(pixels, 128, t);
      const double mean = std::accumulate(pixels.begin(), pixels.end(), 0.0) / pixels.size();
      EXPECT_NEAR(mean, value, 2.0) << value << " " << +t.lower << " " << +t.upper;
    }
  }
}

TEST(Dither, TonesStayAsTheyAre) {
  const uint8_t gray = GrayToneValue(kThresholds);
  std::vector<uint8_t> pixels = {0, gray, 255, 255, gray, 0, gray, gray, 0};
  const std::vector<uint8_t> before = pixels;
  DitherThreeTones(pixels, 3, kThresholds);
  EXPECT_EQ(pixels, before);
}

TEST(Dither, ErrorGoesRightAndDown) {
  // 100 becomes gray (128) and misses by -28: 7/16 of it, -12, goes to the
  // right, 5/16, -9, to the pixel below; each rounded down from a half.
  // Black and gray meet at 64.
  struct Case {
    size_t width;
    std::vector<uint8_t> in, out;
  };
  const Case cases[] = {
      {2, {100, 76}, {128, 128}},  // 76 - 12 = 64, as near to gray as to black
      {2, {100, 75}, {128, 0}},    // 75 - 12 = 63
      {1, {100, 73}, {128, 128}},  // 73 - 9 = 64
      {1, {100, 72}, {128, 0}},    // 72 - 9 = 63
      {1, {40, 255}, {0, 255}},    // 40 is nearer black; 255 + 13 stays white
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels = c.in;
    DitherThreeTones(pixels, c.width, kThresholds);
    EXPECT_EQ(pixels, c.out) << c.width << " " << +c.in[1];
  }
}

TEST(DitherLevels, LeavesOnlyTheLevelsAndKeepsTheMean) {
  for (const unsigned count : {4u, 16u}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> ramp(size_t{61} * 23);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 37);
    DitherLevels(ramp, 61, count);
    for (const uint8_t p : ramp) ASSERT_EQ(p % (255 / (count - 1)), 0) << +p;
    for (int value = 0; value < 256; value += 15) {
      std::vector<uint8_t> pixels(size_t{128} * 128, static_cast<uint8_t>(value));
      DitherLevels(pixels, 128, count);
      const double mean = std::accumulate(pixels.begin(), pixels.end(), 0.0) / pixels.size();
      EXPECT_NEAR(mean, value, 1.0) << value;
    }
  }
}

TEST(DitherLevels, LevelsStayAndTheErrorGoesOn) {
  struct Case {
    unsigned count;
    size_t width;
    std::vector<uint8_t> in, out;
  };
  const Case cases[] = {
      {16, 3, {0, 17, 255}, {0, 17, 255}},     // levels as they are
      {4, 3, {85, 170, 255}, {85, 170, 255}},  //
      {16, 2, {25, 25}, {17, 34}},             // 25 -> 17 misses by 8; 25 + 4 = 29 -> 34
      {4, 2, {120, 120}, {85, 170}},           // 120 -> 85 by 35; 120 + 15 = 135 -> 170
      {4, 2, {127, 0}, {85, 0}},               // black near black takes no error
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels = c.in;
    DitherLevels(pixels, c.width, c.count);
    EXPECT_EQ(pixels, c.out) << c.count << " " << +c.in[0];
  }
}

}  // namespace
}  // namespace psion
