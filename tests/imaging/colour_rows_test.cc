// The colour rule, for every layout a decoder of either system gives: laid
// over the backdrop by alpha as the gray rows are, 16 bits rounded to 8,
// ink turned to light, so that the luma of each colour is the gray rows'
// gray, pixel by pixel.
#include "imaging/colour_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/colour_sink.h"
#include "imaging/gray_rows.h"
#include "imaging/luma.h"
#include "imaging/scale.h"

namespace psion {
namespace {

constexpr PixelLayout kLayouts[] = {
    PixelLayout::kGray,
    PixelLayout::kGrayAlpha,
    PixelLayout::kRgb,
    PixelLayout::kRgba,
    PixelLayout::kPremultipliedRgba,
    PixelLayout::kBgr,
    PixelLayout::kBgra,
    PixelLayout::kCmyk,
    PixelLayout::kInvertedCmyk,
    PixelLayout::kGray16,
    PixelLayout::kRgb16,
    PixelLayout::kBgr16,
    PixelLayout::kRgba16,
    PixelLayout::kBgra16,
};

TEST(ColourRows, EveryLayoutOverWhite) {
  struct Case {
    const char* name;
    PixelLayout layout;
    std::vector<uint8_t> pixels;  // two pixels
    std::vector<uint8_t> rgb;
  };
  const Case cases[] = {
      {"gray", PixelLayout::kGray, {0, 200}, {0, 0, 0, 200, 200, 200}},
      {"gray alpha", PixelLayout::kGrayAlpha, {10, 255, 0, 128}, {10, 10, 10, 127, 127, 127}},
      {"rgb", PixelLayout::kRgb, {255, 0, 0, 10, 20, 30}, {255, 0, 0, 10, 20, 30}},
      {"rgba", PixelLayout::kRgba, {0, 255, 0, 255, 200, 0, 0, 128}, {0, 255, 0, 227, 127, 127}},
      {"premultiplied",
       PixelLayout::kPremultipliedRgba,
       {0, 0, 255, 255, 64, 0, 32, 128},
       {0, 0, 255, 191, 127, 159}},
      {"bgr", PixelLayout::kBgr, {0, 0, 255, 30, 20, 10}, {255, 0, 0, 10, 20, 30}},
      {"bgra", PixelLayout::kBgra, {255, 0, 0, 255, 9, 9, 9, 0}, {0, 0, 255, 255, 255, 255}},
      {"cmyk", PixelLayout::kCmyk, {255, 0, 0, 0, 0, 0, 0, 128}, {0, 255, 255, 127, 127, 127}},
      {"inverted cmyk",
       PixelLayout::kInvertedCmyk,
       {255, 0, 255, 255, 255, 255, 255, 0},
       {255, 0, 255, 0, 0, 0}},
      {"gray16", PixelLayout::kGray16, {0xFF, 0xFF, 0x80, 0x80}, {255, 255, 255, 128, 128, 128}},
      {"rgb16",
       PixelLayout::kRgb16,
       {0, 0, 0xFF, 0xFF, 0x7F, 0x80, 0xFF, 0xFF, 0, 0, 0, 0},
       {0, 255, 128, 255, 0, 0}},
      {"bgr16",
       PixelLayout::kBgr16,
       {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
       {0, 0, 255, 255, 0, 0}},
      {"rgba16",
       PixelLayout::kRgba16,
       {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 255, 0, 255, 255, 255}},
      {"bgra16",
       PixelLayout::kBgra16,
       {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80},
       {0, 0, 255, 127, 127, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.pixels.size(), 2 * LayoutBytes(c.layout));
    std::vector<uint8_t> rgb(2 * kColourBytes);
    ColourFromRow(c.pixels, c.layout, rgb);
    EXPECT_EQ(rgb, c.rgb);
  }
}

TEST(ColourRows, BackgroundAndKey) {
  const Backdrop backdrop{{0, 0, 200}, Rgb{255, 0, 255}};
  // Opaque red stays; the key colour and the clear pixel show the
  // background; half alpha lies half over it.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0,   255, 255,
                                     9,   9, 9, 0,   255, 255, 255, 128};
  std::vector<uint8_t> rgb(4 * kColourBytes);
  ColourFromRow(rgba, PixelLayout::kRgba, rgb, backdrop);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 0, 0, 0, 0, 200, 0, 0, 200, 128, 128, 228}));
}

// Each colour's luma is the gray rows' gray, for every layout, over white,
// over another colour and with a key, for rows of every byte value.
TEST(ColourRows, LumaIsTheGrayRowsGray) {
  const Backdrop backdrops[] = {
      {}, {{0, 0, 0}, std::nullopt}, {{30, 200, 90}, Rgb{0, 0, 0}}, {{}, Rgb{7, 7, 7}}};
  constexpr size_t kCount = 512;
  for (const PixelLayout layout : kLayouts) {
    std::vector<uint8_t> row(LayoutBytes(layout) * kCount);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 131 + i / 7);
    for (const Backdrop& backdrop : backdrops) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(layout) << " over " << +backdrop.background.red);
      std::vector<uint8_t> gray(kCount);
      std::vector<uint8_t> rgb(kColourBytes * kCount);
      GrayFromRow(row, layout, gray, backdrop);
      ColourFromRow(row, layout, rgb, backdrop);
      for (size_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(Luma(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]), gray[i]) << "pixel " << i;
      }
    }
  }
}

TEST(WholeColourSink, RowsOfTheirOwnLayoutsIntoOnePicture) {
  const Backdrop backdrop{{10, 20, 30}, std::nullopt};
  WholeColourSink sink(backdrop);
  EXPECT_TRUE(sink.TakesColour());
  sink.Begin({2, 3});
  const std::vector<uint8_t> gray = {0, 255};
  const std::vector<uint8_t> bgra = {1, 2, 3, 255, 0, 0, 0, 0};
  sink.Row(gray, PixelLayout::kGray);
  sink.Row(bgra, PixelLayout::kBgra);
  // The third row never comes, as from a cut file: it stays white, as the
  // gray road's does.
  const ColourPicture picture = sink.Take();
  EXPECT_EQ(picture.width, 2u);
  EXPECT_EQ(picture.height, 3u);
  EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 3, 2, 1, 10, 20, 30, 255,
                                                  255, 255, 255, 255, 255}));
}

// Rows laid first, as a decoder that holds the picture whole keeps them,
// come out as rows given as they are; the scaling sink gives the bytes of
// the whole picture scaled.
TEST(ScaledColourSink, TheWholePictureScaledAsItsRowsCome) {
  const Backdrop backdrop{{0, 0, 90}, std::nullopt};
  constexpr size_t kWidth = 30;
  constexpr size_t kHeight = 17;
  std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(4 * kWidth));
  for (size_t y = 0; y < kHeight; ++y) {
    for (size_t i = 0; i < rows[y].size(); ++i) rows[y][i] = static_cast<uint8_t>(y * 31 + i * 7);
  }
  WholeColourSink whole(backdrop);
  WholeColourSink laid(backdrop);
  whole.Begin({kWidth, kHeight});
  laid.Begin({kWidth, kHeight});
  std::vector<uint8_t> rgb(kColourBytes * kWidth);
  for (const std::vector<uint8_t>& row : rows) {
    whole.Row(row, PixelLayout::kRgba);
    laid.Lay(row, PixelLayout::kRgba, rgb);
    laid.LaidRow(rgb);
  }
  const ColourPicture picture = whole.Take();
  EXPECT_EQ(laid.Take().pixels, picture.pixels);
  for (const PictureShape target : {PictureShape{12, 12}, PictureShape{70, 20}}) {
    const ScalePlan plan = PlanScale({kWidth, kHeight}, ScaleMode::kFill, target);
    ScaledColourSink scaled(backdrop, plan);
    EXPECT_TRUE(scaled.TakesColour());
    EXPECT_EQ(scaled.LaidBytes(), kColourBytes);
    scaled.Begin({kWidth, kHeight});
    for (const std::vector<uint8_t>& row : rows) scaled.Row(row, PixelLayout::kRgba);
    const ColourPicture got = scaled.Take();
    EXPECT_EQ(got.width, target.width);
    EXPECT_EQ(got.pixels, ScaleByPlan(picture, plan).pixels) << target.width;
  }
}

}  // namespace
}  // namespace psion
