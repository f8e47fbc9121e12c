#include "imaging/luma.h"

#include <gtest/gtest.h>

#include <vector>

namespace psion {
namespace {

TEST(Luma, GrayPixelsKeepTheirValue) {
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<uint8_t>(v);
    ASSERT_EQ(Luma(value, value, value), value) << v;
  }
}

TEST(Luma, Colours) {
  struct Case {
    uint8_t red, green, blue, gray;
  };
  // The values that the netpbm line of the road by hand gives for these colours.
  const Case cases[] = {
      {255, 0, 0, 77},    {0, 255, 0, 149}, {0, 0, 255, 29}, {200, 100, 50, 124},
      {255, 255, 0, 226}, {1, 0, 0, 0},     {2, 0, 0, 1},    {0, 0, 5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Luma(c.red, c.green, c.blue), c.gray) << +c.red << " " << +c.green << " " << +c.blue;
  }
}

TEST(Luma, TransparencyLiesOverWhite) {
  struct Case {
    uint8_t value, alpha, seen;
  };
  const Case cases[] = {
      {0, 0, 255}, {0, 255, 0}, {0, 128, 127}, {0, 1, 254}, {200, 255, 200}, {200, 0, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(OverWhite(c.value, c.alpha), c.seen) << +c.value;
}

TEST(Luma, GraysEveryPixel) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 9, 9, 9, 255, 0, 0, 0, 0};
  std::vector<uint8_t> gray(3);
  GrayFromRgba(rgba, gray);
  EXPECT_EQ(gray, (std::vector<uint8_t>{77, 9, 255}));
}

}  // namespace
}  // namespace psion
