// The one gray rule, for every layout a decoder of either system gives:
// laid over white by alpha, weighed (77 R + 150 G + 29 B + 128) >> 8, 16
// bits rounded to 8 first, ink turned to light.
#include "imaging/gray_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace psion {
namespace {

TEST(GrayRows, EveryLayout) {
  struct Case {
    const char* name;
    PixelLayout layout;
    std::vector<uint8_t> pixels;  // two pixels
    std::vector<uint8_t> gray;
  };
  const Case cases[] = {
      {"gray", PixelLayout::kGray, {0, 200}, {0, 200}},
      {"gray alpha", PixelLayout::kGrayAlpha, {0, 255, 0, 128}, {0, 127}},
      {"rgb", PixelLayout::kRgb, {255, 0, 0, 10, 20, 30}, {77, 18}},
      {"rgba", PixelLayout::kRgba, {0, 255, 0, 255, 0, 0, 0, 0}, {149, 255}},
      {"premultiplied",
       PixelLayout::kPremultipliedRgba,
       {0, 0, 255, 255, 64, 64, 64, 128},
       {29, 191}},
      {"bgr", PixelLayout::kBgr, {0, 0, 255, 30, 20, 10}, {77, 18}},
      {"bgra", PixelLayout::kBgra, {255, 0, 0, 255, 9, 9, 9, 0}, {29, 255}},
      {"cmyk", PixelLayout::kCmyk, {0, 0, 0, 0, 255, 255, 255, 0}, {255, 0}},
      {"cmyk black ink", PixelLayout::kCmyk, {0, 0, 0, 255, 0, 0, 0, 128}, {0, 127}},
      {"inverted cmyk",
       PixelLayout::kInvertedCmyk,
       {255, 255, 255, 255, 255, 255, 255, 0},
       {255, 0}},
      {"gray16", PixelLayout::kGray16, {0xFF, 0xFF, 0x80, 0x80}, {255, 128}},
      {"rgb16", PixelLayout::kRgb16, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, {149, 77}},
      {"bgr16", PixelLayout::kBgr16, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {29, 77}},
      {"rgba16",
       PixelLayout::kRgba16,
       {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 255}},
      {"bgra16",
       PixelLayout::kBgra16,
       {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80},
       {29, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.pixels.size(), 2 * LayoutBytes(c.layout));
    std::vector<uint8_t> gray(2);
    GrayFromRow(c.pixels, c.layout, gray);
    EXPECT_EQ(gray, c.gray);
  }
}

}  // namespace
}  // namespace psion
