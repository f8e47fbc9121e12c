#include "imaging/gray_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace psion {
namespace {

TEST(GrayLevels, NearestLevelTheLighterAtATie) {
  struct Case {
    int wanted;
    unsigned count, level;
  };
  const Case cases[] = {
      {-40, 16, 0}, {0, 16, 0},    {8, 16, 0},    {9, 16, 1},     // 8.5 is the tie of 0 and 17
      {17, 16, 1},  {246, 16, 14}, {247, 16, 15}, {300, 16, 15},  // 246.5 that of 238 and 255
      {42, 4, 0},   {43, 4, 1},    {127, 4, 1},   {128, 4, 2},    // 42.5 and 127.5
      {255, 4, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestLevel(c.wanted, c.count), c.level) << c.wanted << " of " << c.count;
  }
}

TEST(GrayLevels, QuantizeAgreesWithNearestLevel) {
  for (const unsigned count : {4u, 16u}) {
    std::vector<uint8_t> pixels(256);
    for (int v = 0; v < 256; ++v) pixels[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> levels(256);
    QuantizeToLevels(pixels, count, levels);
    for (int v = 0; v < 256; ++v) {
      ASSERT_EQ(levels[v], NearestLevel(v, count)) << v;
      // A level's own value comes back to it.
      ASSERT_EQ(NearestLevel(LevelValue(levels[v], count), count), levels[v]);
    }
    EXPECT_EQ(LevelValue(count - 1, count), 255);
  }
}

}  // namespace
}  // namespace psion
