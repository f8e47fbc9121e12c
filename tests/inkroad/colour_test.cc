// inkroad --for series7 and netbook in colour: each pixel the nearest of
// the 256-colour palette, over the background, in frames, with masks, as
// an icon, dithered, joined; read back through our own MBM reader pixel by
// pixel, and through inkpeek's PNG in the palette's colours.
#include <string>
#include <vector>

#include "imaging/palette_quantiser.h"
#include "road/palette_256.h"
#include "tests/inkpeek/png_reader.h"
#include "tests/inkroad/road_fixture.h"
#include "tests/support/mbm_read_back.h"
#include "tests/support/pty_session.h"

namespace psion::testing {
namespace {

using Colour = PaletteQuantiser::Colour;

// Red across, green down, blue by both: colours of every kind.
TestPicture Rainbow(int width, int height) {
  return MakePicture(width, height, 3, [width, height](int x, int y, int c) {
    if (c == 0) return static_cast<uint8_t>(255 * x / (width - 1));
    if (c == 1) return static_cast<uint8_t>(255 * y / (height - 1));
    return static_cast<uint8_t>((x * 40 + y * 25) % 256);
  });
}

// The palette index nearest to each pixel of an RGB picture.
std::vector<uint8_t> Nearest(const TestPicture& rgb) {
  std::vector<uint8_t> indices;
  for (size_t i = 0; i < rgb.pixels.size(); i += 3) {
    indices.push_back(Palette256().Nearest(rgb.pixels[i], rgb.pixels[i + 1], rgb.pixels[i + 2]));
  }
  return indices;
}

TEST_F(RoadTest, ColourMachinesMakeThePalettesNearestColours) {
  const TestPicture picture = Rainbow(64, 48);
  Put("rainbow.png", EncodePng(picture));
  for (const char* machine : {"series7", "netbook"}) {
    SCOPED_TRACE(machine);
    ASSERT_EQ(Run({"--for", machine, "--keep", Path("rainbow.png")}), 0) << err_;
    EXPECT_EQ(out_,
              Path("rainbow.mbm") + ": 64 x 48, 256 colours, from " + Path("rainbow.png") + "\n");
    const ReadBack back = ReadBackMbm(Get("rainbow.mbm"));
    ASSERT_TRUE(back.file.Sound());
    ASSERT_EQ(back.pixels.size(), 1u);
    EXPECT_EQ(back.file.bitmaps[0].header.bits_per_pixel, 8u);
    EXPECT_EQ(back.file.bitmaps[0].header.color, 1u);
    EXPECT_EQ(back.pixels[0], Nearest(picture));
  }
  // On the machine's own screen: fitted to 640 x 480.
  ASSERT_EQ(Run({"--for", "netbook", Path("rainbow.png")}), 0) << err_;
  EXPECT_EQ(out_,
            Path("rainbow.mbm") + ": 640 x 480, 256 colours, from " + Path("rainbow.png") + "\n");
}

// Clear pixels lie on the background colour, the key colour is clear too,
// and the mask is one bit, black where the picture shows.
TEST_F(RoadTest, ColourOverTheBackgroundWithItsMask) {
  const TestPicture picture = MakePicture(20, 10, 4, [](int x, int, int c) {
    if (x < 5) return c == 3 ? uint8_t{0} : uint8_t{200};             // clear
    if (x < 10) return c == 1 || c == 3 ? uint8_t{255} : uint8_t{0};  // the key, green
    return c == 3 ? uint8_t{255} : static_cast<uint8_t>(c == 2 ? 0x99 : 0x33);
  });
  Put("keyed.png", EncodePng(picture));
  ASSERT_EQ(Run({"--for", "series7", "--keep", "--mask", "--background", "#0000ff", "--key",
                 "green", Path("keyed.png")}),
            0)
      << err_;
  EXPECT_EQ(out_, Path("keyed.mbm") + ": 20 x 10, 256 colours, with its mask, from " +
                      Path("keyed.png") + "\n");
  const ReadBack back = ReadBackMbm(Get("keyed.mbm"));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 2u);
  EXPECT_EQ(back.file.bitmaps[1].header.bits_per_pixel, 1u);
  const uint8_t blue = Palette256().Nearest(0, 0, 255);
  const uint8_t art = Palette256().Nearest(0x33, 0x33, 0x99);
  for (size_t y = 0; y < 10; ++y) {
    for (size_t x = 0; x < 20; ++x) {
      const size_t i = y * 20 + x;
      ASSERT_EQ(back.pixels[0][i], x < 10 ? blue : art) << x << "," << y;
      ASSERT_EQ(back.pixels[1][i], x < 10 ? 1 : 0) << x << "," << y;
    }
  }
}

// Frames, an icon, a join and the dither, each in the palette's colours.
TEST_F(RoadTest, ColourFramesIconsJoinsAndDither) {
  const TestPicture sheet = Rainbow(48, 16);
  Put("sheet.png", EncodePng(sheet));
  ASSERT_EQ(Run({"--for", "netbook", "--tiles", "16x16", Path("sheet.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("sheet.mbm") + ": 3 frames of 16 x 16, 256 colours, from " +
                      Path("sheet.png") + "\n");
  const ReadBack frames = ReadBackMbm(Get("sheet.mbm"));
  ASSERT_EQ(frames.pixels.size(), 3u);
  const std::vector<uint8_t> whole = Nearest(sheet);
  for (size_t n = 0; n < 3; ++n) {
    for (size_t y = 0; y < 16; ++y) {
      for (size_t x = 0; x < 16; ++x) {
        ASSERT_EQ(frames.pixels[n][y * 16 + x], whole[y * 48 + n * 16 + x]) << n;
      }
    }
  }
  // An icon: a red bar on the yellow background, in three squares with masks.
  Put("bar.png", EncodePng(MakePicture(60, 20, 3, [](int, int, int c) {
        return c == 0 ? uint8_t{255} : uint8_t{0};
      })));
  ASSERT_EQ(Run({"--for", "series7", "--icon", "--background", "yellow", Path("bar.png")}), 0)
      << err_;
  const ReadBack icon = ReadBackMbm(Get("bar.mbm"));
  ASSERT_EQ(icon.pixels.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    const size_t side = icon.file.bitmaps[2 * i].header.width;
    EXPECT_EQ(icon.file.bitmaps[2 * i].header.bits_per_pixel, 8u);
    EXPECT_EQ(icon.pixels[2 * i][0], Palette256().Nearest(255, 255, 0)) << side;
    EXPECT_EQ(icon.pixels[2 * i][side * side / 2], Palette256().Nearest(255, 0, 0)) << side;
    EXPECT_EQ(icon.pixels[2 * i + 1][0], 1) << side;
  }
  // --join: one MBM of both pictures' bitmaps, as each alone.
  ASSERT_EQ(Run({"--for", "netbook", "--keep", Path("sheet.png")}), 0) << err_;
  const ReadBack alone = ReadBackMbm(Get("sheet.mbm"));
  ASSERT_EQ(Run({"--for", "netbook", "--keep", "--join", Path("set.mbm"), Path("sheet.png"),
                 Path("bar.png")}),
            0)
      << err_;
  const ReadBack joined = ReadBackMbm(Get("set.mbm"));
  ASSERT_EQ(joined.pixels.size(), 2u);
  EXPECT_EQ(joined.pixels[0], alone.pixels[0]);
  EXPECT_EQ(joined.pixels[1],
            std::vector<uint8_t>(size_t{60} * 20, Palette256().Nearest(255, 0, 0)));
  // --dither: a flat colour between the palette's keeps its mean in theirs.
  Put("flat.png", EncodePng(MakePicture(96, 64, 3, [](int, int, int c) {
        return static_cast<uint8_t>(c == 0 ? 200 : c == 1 ? 30 : 120);
      })));
  ASSERT_EQ(Run({"--for", "netbook", "--keep", "--dither", Path("flat.png")}), 0) << err_;
  const ReadBack dithered = ReadBackMbm(Get("flat.mbm"));
  double sum[3] = {};
  for (const uint8_t index : dithered.pixels[0]) {
    const Colour shown = Palette256().ColourOf(index);
    for (size_t c = 0; c < 3; ++c) sum[c] += shown[c];
  }
  const double count = 96.0 * 64;
  EXPECT_NEAR(sum[0] / count, 200, 2.5);
  EXPECT_NEAR(sum[1] / count, 30, 2.5);
  EXPECT_NEAR(sum[2] / count, 120, 2.5);
}

#ifdef INKPEEK_PATH
// inkpeek draws the MBM through the palette: a picture of the palette's
// own colours comes back from its PNG as it went in, pixel by pixel.
TEST_F(RoadTest, InkpeeksPngIsTheColoursWritten) {
  const TestPicture picture = MakePicture(32, 8, 3, [](int x, int y, int c) {
    const Colour colour = Palette256().ColourOf(static_cast<uint8_t>(y * 32 + x));
    return colour[static_cast<size_t>(c)];
  });
  Put("palette.png", EncodePng(picture));
  ASSERT_EQ(Run({"--for", "series7", "--keep", Path("palette.png")}), 0) << err_;
  const ReadBack back = ReadBackMbm(Get("palette.mbm"));
  ASSERT_EQ(back.pixels.size(), 1u);
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(back.pixels[0][i], i);
  const PlainRun written =
      RunWithoutTerminal(INKPEEK_PATH, {"palette.mbm", "shown.png"}, folder_, "");
  ASSERT_EQ(written.status, 0) << written.output;
  const PngPicture shown = ReadPng(Path("shown.png"));
  ASSERT_TRUE(shown.ok);
  ASSERT_EQ(shown.width, 32u);
  ASSERT_EQ(shown.rgba.size(), size_t{4} * 256);
  for (size_t i = 0; i < 256; ++i) {
    ASSERT_EQ(shown.rgba[4 * i], picture.pixels[3 * i]) << i;
    ASSERT_EQ(shown.rgba[4 * i + 1], picture.pixels[3 * i + 1]) << i;
    ASSERT_EQ(shown.rgba[4 * i + 2], picture.pixels[3 * i + 2]) << i;
  }
}
#endif

// A colour picture the road holds whole (with --mask, turned, or as an
// icon) weighs three bytes a pixel against --max-pixels; one whose rows
// flow weighs as a gray one. A JPEG counts at the size it is shrunk to.
TEST_F(RoadTest, ColourHeldWholeWeighsThreeBytesAPixel) {
  Put("square.png", EncodePng(Rainbow(100, 100)));
  Put("big.jpg", EncodeJpeg(Rainbow(2000, 2000)));
  struct Case {
    std::vector<std::string> arguments;
    std::string refused;  // empty when made
  };
  const std::string png = Path("square.png");
  const std::string jpeg = Path("big.jpg");
  const std::string over = " at a byte a pixel (give a larger --max-pixels to take it)\n";
  const Case cases[] = {
      {{"--mask", "--max-pixels", "29999", png},
       "inkroad: " + png +
           ": is 100 x 100, held whole in colour in 30000 bytes, over "
           "--max-pixels 29999" +
           over},
      {{"--mask", "--max-pixels", "30000", png}, ""},
      {{"--max-pixels", "10000", png}, ""},
      // Fitted to 640 x 480 from 2000 x 2000: loaded at half, 1000 x 1000,
      // 3000000 bytes, where its own size would weigh 12000000.
      {{"--mask", "--max-pixels", "4000000", jpeg}, ""},
      {{"--mask", "--max-pixels", "3000000", jpeg},
       "inkroad: " + jpeg +
           ": is 2000 x 2000, 4000000 pixels, over --max-pixels 3000000 (give a "
           "larger --max-pixels to take it)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--for", "series7"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(arguments[4] + " " + arguments.back());
    const int status = Run(arguments);
    if (c.refused.empty()) {
      EXPECT_EQ(status, 0) << err_;
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(err_, c.refused);
    }
  }
}

}  // namespace
}  // namespace psion::testing
