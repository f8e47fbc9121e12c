// The nearest colour of a palette by the plain RGB distance, the earlier
// entry at a tie, held against a brute-force search over the Series 7 and
// netBook's 256 colours; the colour dither to them.
#include "imaging/palette_quantiser.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "format/epoc_palettes.h"
#include "format/palette_grays.h"
#include "imaging/dither.h"
#include "imaging/gray_levels.h"
#include "road/palette_256.h"

namespace psion {
namespace {

uint8_t BruteNearest(int red, int green, int blue) {
  int best = INT_MAX;
  uint8_t index = 0;
  for (unsigned i = 0; i < 256; ++i) {
    const Rgb c = Color256(i);
    const int d = (c[0] - red) * (c[0] - red) + (c[1] - green) * (c[1] - green) +
                  (c[2] - blue) * (c[2] - blue);
    if (d < best) {
      best = d;
      index = static_cast<uint8_t>(i);
    }
  }
  return index;
}

TEST(PaletteQuantiser, NearestAsABruteForceSearchFindsIt) {
  const PaletteQuantiser& palette = Palette256();
  // Every fifth value of each channel, both ends among them, and the cells' edges.
  for (int red = 0; red < 256; red += 5) {
    for (int green = 0; green < 256; green += 5) {
      for (int blue = 0; blue < 256; blue += 5) {
        ASSERT_EQ(palette.Nearest(red, green, blue), BruteNearest(red, green, blue))
            << red << " " << green << " " << blue;
      }
    }
  }
  for (int edge : {31, 32, 63, 64, 223, 224, 254, 255}) {
    ASSERT_EQ(palette.Nearest(edge, 255 - edge, edge), BruteNearest(edge, 255 - edge, edge));
  }
}

TEST(PaletteQuantiser, EachColourIsItsOwnAndBeyondTheRangeIsHeldToIt) {
  const PaletteQuantiser& palette = Palette256();
  for (unsigned i = 0; i < 256; ++i) {
    const Rgb c = Color256(i);
    ASSERT_EQ(palette.Nearest(c[0], c[1], c[2]), i);
    EXPECT_EQ(palette.ColourOf(static_cast<uint8_t>(i)), c);
  }
  EXPECT_EQ(palette.Nearest(-90, -1, -300), palette.Nearest(0, 0, 0));
  EXPECT_EQ(palette.Nearest(400, 256, 999), palette.Nearest(255, 255, 255));
  EXPECT_EQ(palette.Nearest(300, -20, 0), palette.Nearest(255, 0, 0));
}

TEST(PaletteQuantiser, TheEarlierEntryWinsATie) {
  const PaletteQuantiser::Colour two[] = {{10, 0, 0}, {0, 0, 0}, {12, 0, 0}};
  const PaletteQuantiser palette(two);
  EXPECT_EQ(palette.Nearest(5, 0, 0), 0);   // 0 and 1 tie
  EXPECT_EQ(palette.Nearest(11, 0, 0), 0);  // 0 and 2 tie
  EXPECT_EQ(palette.Nearest(4, 0, 0), 1);
  EXPECT_EQ(palette.Nearest(12, 9, 0), 2);
}

TEST(PaletteQuantiser, GraysGoToThePalettesGrays) {
  const PaletteQuantiser& palette = Palette256();
  for (int gray = 0; gray < 256; ++gray) {
    ASSERT_EQ(palette.Nearest(gray, gray, gray), PaletteGrayIndex(NearestLevel(gray, 16))) << gray;
  }
}

TEST(DitherPalette, AGrayPictureIsDitheredAsItsSixteenGrays) {
  constexpr size_t kWidth = 37;
  std::vector<uint8_t> gray(kWidth * 29);
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
  std::vector<uint8_t> rgb;
  for (const uint8_t g : gray) rgb.insert(rgb.end(), {g, g, g});
  DitherLevels(gray, kWidth, 16);
  DitherPalette(rgb, kWidth, Palette256());
  for (size_t i = 0; i < gray.size(); ++i) {
    ASSERT_EQ(rgb[3 * i], gray[i]) << i;
    ASSERT_EQ(rgb[3 * i + 1], gray[i]) << i;
    ASSERT_EQ(rgb[3 * i + 2], gray[i]) << i;
  }
}

TEST(DitherPalette, FlatColoursKeepTheirMeanInPaletteColours) {
  const PaletteQuantiser& palette = Palette256();
  const PaletteQuantiser::Colour colours[] = {
      {0x19, 0x80, 0xE6}, {200, 30, 120}, {0x33, 0x66, 0x99}, {250, 250, 5}, {128, 128, 100}};
  constexpr size_t kSide = 96;
  for (const auto& colour : colours) {
    SCOPED_TRACE(testing::Message() << +colour[0] << " " << +colour[1] << " " << +colour[2]);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < kSide * kSide; ++i) rgb.insert(rgb.end(), colour.begin(), colour.end());
    DitherPalette(rgb, kSide, palette);
    double sum[3] = {};
    for (size_t i = 0; i < rgb.size(); i += 3) {
      const uint8_t index = palette.Nearest(rgb[i], rgb[i + 1], rgb[i + 2]);
      ASSERT_EQ(palette.ColourOf(index),
                (PaletteQuantiser::Colour{rgb[i], rgb[i + 1], rgb[i + 2]}));
      for (size_t c = 0; c < 3; ++c) sum[c] += rgb[i + c];
    }
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(sum[c] / (kSide * kSide), colour[c], 2.0) << c;
  }
}

TEST(DitherPalette, NearBlackAndWhiteStayClean) {
  // Each nearest to white (or black) and within 12 of it in every channel:
  // it takes it and passes no error on, so its neighbour is quantised alone.
  std::vector<uint8_t> rgb = {250, 244, 255, 3, 5, 0, 243, 250, 250, 8, 8, 8, 12, 12, 12};
  DitherPalette(rgb, 5, Palette256());
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0x11, 0x11,
                                       0x11}));
  // Nearer to the palette's darkest blue than to black: a shading, mixed
  // of the two.
  std::vector<uint8_t> shade(size_t{3} * 64, 0);
  for (size_t i = 2; i < shade.size(); i += 3) shade[i] = 9;
  DitherPalette(shade, 64, Palette256());
  size_t blue = 0;
  for (size_t i = 0; i < shade.size(); i += 3) {
    ASSERT_TRUE(shade[i + 2] == 0 || shade[i + 2] == 0x11) << +shade[i + 2];
    blue += shade[i + 2] != 0;
  }
  EXPECT_GT(blue, 16u);
  EXPECT_LT(blue, 48u);
}

}  // namespace
}  // namespace psion
