// The colour road's end from rows of our own, before any decoder: a colour
// picture made into the Series 7 and netBook's MBM (8 bits a pixel, the
// 256-colour palette), its frames, its masks and its icon, read back
// through our own MBM reader pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "format/machines.h"
#include "imaging/colour_sink.h"
#include "imaging/frames.h"
#include "road/machine_bitmaps.h"
#include "road/palette_256.h"
#include "tests/support/mbm_read_back.h"

namespace psion {
namespace {

BitmapRule NetbookRule(bool dither = false) {
  return MachineRule(*FindMachine("netbook"), {85, 170}, dither);
}

// A picture of RGBA rows through the colour sink: red across, green down,
// blue by the sum, half of the last column clear.
ColourPicture Rainbow(size_t width, size_t height, const Backdrop& backdrop = {}) {
  WholeColourSink sink(backdrop);
  sink.Begin({width, height});
  std::vector<uint8_t> row(4 * width);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      uint8_t* p = &row[4 * x];
      p[0] = static_cast<uint8_t>(255 * x / (width - 1));
      p[1] = static_cast<uint8_t>(255 * y / (height - 1));
      p[2] = static_cast<uint8_t>((x * 40 + y * 25) % 256);
      p[3] = x + 1 == width ? 0 : 255;
    }
    sink.Row(row, PixelLayout::kRgba);
  }
  return sink.Take();
}

// What the machine shows of a palette index: Palette256() is made of
// format/epoc_palettes.h's Color256, whose every entry the quantiser's
// test holds it to.
using Shown = PaletteQuantiser::Colour;
Shown Color256(uint8_t index) { return Palette256().ColourOf(index); }

// The palette's index nearest to each pixel, as the quantiser is tested
// to find it.
std::vector<uint8_t> Nearest(const ColourPicture& picture) {
  std::vector<uint8_t> indices;
  for (size_t i = 0; i < picture.pixels.size(); i += 3) {
    indices.push_back(
        Palette256().Nearest(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]));
  }
  return indices;
}

TEST(ColourBitmaps, AnMbmOfThePalettesNearestColours) {
  const Backdrop backdrop{{0, 0, 255}, std::nullopt};
  const ColourPicture picture = Rainbow(40, 30, backdrop);
  const RoadPlanes bitmaps[] = {ColourBitmapsOf(picture.pixels, {40, 30})};
  const ReadBack back = ReadBackMbm(MbmOf(bitmaps, NetbookRule()));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 1u);
  const BitmapHeader& header = back.file.bitmaps[0].header;
  EXPECT_EQ(header.width, 40u);
  EXPECT_EQ(header.height, 30u);
  EXPECT_EQ(header.bits_per_pixel, 8u);
  EXPECT_EQ(header.color, 1u);
  EXPECT_EQ(back.pixels[0], Nearest(picture));
  // Corners and the clear column, through the palette as the machine shows them.
  const auto shown = [&back](size_t x, size_t y) { return Color256(back.pixels[0][y * 40 + x]); };
  EXPECT_EQ(shown(0, 0), (Shown{0, 0, 0}));
  EXPECT_EQ(shown(38, 0), (Shown{255, 0, 255}));   // 248, 0, 240
  EXPECT_EQ(shown(0, 29), (Shown{0, 255, 0xCC}));  // 0, 255, 213
  EXPECT_EQ(shown(39, 10), (Shown{0, 0, 255}));    // clear: the blue background
}

TEST(ColourBitmaps, MasksFramesAndDither) {
  ColourPicture picture = Rainbow(32, 16);
  GrayPicture coverage{32, 16, std::vector<uint8_t>(size_t{32} * 16, 255)};
  for (size_t y = 0; y < 16; ++y) coverage.pixels[y * 32 + 31] = 0;
  BitmapRule rule = NetbookRule(true);
  rule.mask = true;
  DitherForBitmaps(picture, rule);
  const ColourFrames cut = CutIntoFrames(picture, {16, 16});
  const Frames masks = CutIntoFrames(coverage, {16, 16});
  ASSERT_EQ(cut.frames.size(), 2u);
  std::vector<RoadPlanes> frames;
  for (size_t i = 0; i < 2; ++i) {
    frames.push_back(ColourBitmapsOf(cut.frames[i].pixels, {16, 16}, &masks.frames[i]));
  }
  const ReadBack back = ReadBackMbm(MbmOf(frames, rule));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 4u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.file.bitmaps[2 * i].header.bits_per_pixel, 8u);
    EXPECT_EQ(back.file.bitmaps[2 * i + 1].header.bits_per_pixel, 1u);
    // Dithered to the palette: each pixel is a palette colour, its own index.
    EXPECT_EQ(back.pixels[2 * i], Nearest(cut.frames[i]));
    for (size_t p = 0; p < cut.frames[i].pixels.size(); p += 3) {
      const Shown colour = Color256(back.pixels[2 * i][p / 3]);
      ASSERT_EQ(colour, (Shown{cut.frames[i].pixels[p], cut.frames[i].pixels[p + 1],
                               cut.frames[i].pixels[p + 2]}));
    }
    for (size_t y = 0; y < 16; ++y) {
      for (size_t x = 0; x < 16; ++x) {
        const bool clear = i == 1 && x == 15;
        ASSERT_EQ(back.pixels[2 * i + 1][y * 16 + x], clear ? 1 : 0) << x << "," << y;
      }
    }
  }
}

TEST(ColourBitmaps, AnIconOfThreeSquaresOnTheBackdropColour) {
  // Wide, so that each square has the backdrop above and below it.
  const ColourPicture picture = PlainColourPicture(60, 20, Rgb{255, 0, 0});
  const GrayPicture coverage{60, 20, std::vector<uint8_t>(size_t{60} * 20, 255)};
  BitmapRule rule = NetbookRule();
  rule.mask = true;
  const std::vector<RoadPlanes> icon =
      IconOf(picture, &coverage, ScaleMode::kFit, Rgb{0, 255, 0}, rule);
  const ReadBack back = ReadBackMbm(MbmOf(icon, rule));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 6u);
  const size_t sides[] = {24, 32, 48};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(sides[i]);
    const size_t side = sides[i];
    ASSERT_EQ(back.file.bitmaps[2 * i].header.width, side);
    const std::vector<uint8_t>& pixels = back.pixels[2 * i];
    const std::vector<uint8_t>& mask = back.pixels[2 * i + 1];
    EXPECT_EQ(Color256(pixels[0]), (Shown{0, 255, 0}));                // above: the backdrop
    EXPECT_EQ(Color256(pixels[side * side / 2]), (Shown{255, 0, 0}));  // the middle: red
    EXPECT_EQ(mask[0], 1);                                             // clear above
    EXPECT_EQ(mask[side * side / 2], 0);                               // seen in the middle
  }
}

}  // namespace
}  // namespace psion
