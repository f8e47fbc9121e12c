// Masks for the Series 5 family's sprites and icons: each bitmap followed
// by its one-bit mask, black where the picture shows and white where it is
// clear or of the --key colour, read back from the MBM through our own
// reader pixel by pixel; the mask following the picture's fit, frames and
// icon squares; inkpeek finding the file sound.
#include <zlib.h>

#include <string>
#include <vector>

#include "codecs/picture_decoder.h"
#include "tests/inkroad/road_fixture.h"
#include "tests/support/mbm_read_back.h"
#include "tests/support/pty_session.h"

namespace psion::testing {
namespace {

// Five bands of 8 columns, 40 x 20: opaque black, opaque white, clear white,
// gray 128 mostly seen (alpha 160), gray 128 mostly clear (alpha 90).
constexpr uint8_t kBandAlpha[5] = {255, 255, 0, 160, 90};
constexpr uint8_t kBandGray[5] = {0, 255, 255, 128, 128};
constexpr uint8_t kBandMask[5] = {0, 0, 1, 0, 1};

TestPicture Bands() {
  return MakePicture(
      40, 20, 4, [](int x, int, int c) { return c < 3 ? kBandGray[x / 8] : kBandAlpha[x / 8]; });
}

// Black at the left half, chroma-key green at the right: 40 x 20.
TestPicture OnGreen() {
  return MakePicture(40, 20, 3, [](int x, int, int c) {
    return static_cast<uint8_t>(x < 20 ? 0 : c == 1 ? 255 : 0);
  });
}

struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  std::vector<uint8_t> pixels;
};

// The MBM's bitmaps, read back; none when the file is not sound.
std::vector<Bitmap> Bitmaps(const std::vector<uint8_t>& mbm) {
  const ReadBack back = ReadBackMbm(mbm);
  EXPECT_TRUE(back.file.Sound());
  if (!back.file.Sound()) return {};
  std::vector<Bitmap> bitmaps;
  for (size_t i = 0; i < back.file.bitmaps.size(); ++i) {
    const BitmapHeader& header = back.file.bitmaps[i].header;
    bitmaps.push_back({header.width, header.height, header.bits_per_pixel, back.pixels[i]});
  }
  return bitmaps;
}

// Every pixel of a bitmap against `expected(x, y)`; the count that differ.
int Wrong(const Bitmap& bitmap, const std::function<uint8_t(uint32_t, uint32_t)>& expected) {
  int wrong = 0;
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    for (uint32_t x = 0; x < bitmap.width; ++x) {
      wrong += bitmap.pixels[size_t{y} * bitmap.width + x] != expected(x, y);
    }
  }
  return wrong;
}

TEST_F(RoadTest, MasksOfSpritesOnTransparencyAndOnAKey) {
  const auto bands_mask = [](uint32_t x, uint32_t) { return kBandMask[x / 8]; };
  const auto half_mask = [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x < 20 ? 0 : 1); };
  const auto all_seen = [](uint32_t, uint32_t) { return uint8_t{0}; };
  struct Case {
    const char* name;
    std::vector<uint8_t> picture;
    std::vector<std::string> options;
    uint32_t bits;  // of the picture's bitmap
    std::function<uint8_t(uint32_t, uint32_t)> mask;
    // The picture's level in the first three bands, or (`halves`) in the
    // left half and the right.
    std::vector<uint8_t> levels;
    bool halves = false;
  };
  const Case cases[] = {
      {"white sprite on white, told apart by its mask",
       EncodePng(Bands()),
       {"--for", "series5"},
       4,
       bands_mask,
       {0, 15, 15}},
      {"on black",
       EncodePng(Bands()),
       {"--for", "series5", "--background", "black"},
       4,
       bands_mask,
       {0, 15, 0}},
      {"on gray, 4 grays",
       EncodePng(Bands()),
       {"--for", "revo", "--grays", "4", "--background", "#888"},
       2,
       bands_mask,
       {0, 3, 2}},
      {"green not keyed is seen",
       EncodePng(OnGreen()),
       {"--for", "series5"},
       4,
       all_seen,
       {0, 9},
       true},
      {"green keyed out",
       EncodePng(OnGreen()),
       {"--for", "series5", "--key", "#00ff00"},
       4,
       half_mask,
       {0, 15},
       true},
      {"keyed out of a BMP on black",
       EncodeBmp(OnGreen()),
       {"--for", "series5mx", "--key", "green", "--background", "black"},
       4,
       half_mask,
       {0, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("in.png", c.picture);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--mask", "--keep", Path("in.png")});
    ASSERT_EQ(Run(arguments), 0) << err_;
    EXPECT_EQ(err_, "");
    const std::string grays = c.bits == 2 ? "4" : "16";
    EXPECT_EQ(out_, Path("in.mbm") + ": 40 x 20, " + grays + " grays, with its mask, from " +
                        Path("in.png") + "\n");
    const std::vector<Bitmap> bitmaps = Bitmaps(Get("in.mbm"));
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0].bits, c.bits);
    ASSERT_EQ(bitmaps[1].bits, 1u);
    ASSERT_EQ(bitmaps[1].width, 40u);
    ASSERT_EQ(bitmaps[1].height, 20u);
    EXPECT_EQ(Wrong(bitmaps[1], c.mask), 0);
    EXPECT_EQ(Wrong(bitmaps[0],
                    [&](uint32_t x, uint32_t y) {
                      if (c.halves) return c.levels[x < 20 ? 0 : 1];
                      return x < 24 ? c.levels[x / 8] : bitmaps[0].pixels[size_t{y} * 40 + x];
                    }),
              0);
  }
}

// The 256-colour machines: the picture's bitmap of 8 bits, its mask of 1.
TEST_F(RoadTest, AColourMachinesMaskIsOneBit) {
  Put("in.png", EncodePng(Bands()));
  ASSERT_EQ(Run({"--for", "netbook", "--mask", "--keep", Path("in.png")}), 0) << err_;
  const std::vector<Bitmap> bitmaps = Bitmaps(Get("in.mbm"));
  ASSERT_EQ(bitmaps.size(), 2u);
  EXPECT_EQ(bitmaps[0].bits, 8u);
  EXPECT_EQ(bitmaps[1].bits, 1u);
  EXPECT_EQ(Wrong(bitmaps[1], [](uint32_t x, uint32_t) { return kBandMask[x / 8]; }), 0);
}

// Fitted to a size of no whole ratio, the mask is the picture's: a black
// sprite on transparency shows on white as dark as it covers, so its mask
// is black exactly where its level is of the darker half.
TEST_F(RoadTest, TheMaskFollowsTheFit) {
  Put("blob.png", EncodePng(MakePicture(40, 20, 4, [](int x, int y, int c) {
        const int dx = x - 20;
        const int dy = 2 * (y - 10);
        return static_cast<uint8_t>(c < 3 ? 0 : dx * dx + dy * dy < 300 ? 255 : 0);
      })));
  for (const char* size : {"100x37", "13x7", "640x240"}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(Run({"--for", "series5", "--mask", "--size", size, Path("blob.png")}), 0) << err_;
    const std::vector<Bitmap> bitmaps = Bitmaps(Get("blob.mbm"));
    ASSERT_EQ(bitmaps.size(), 2u);
    ASSERT_EQ(bitmaps[1].width, bitmaps[0].width);
    ASSERT_EQ(bitmaps[1].height, bitmaps[0].height);
    EXPECT_EQ(Wrong(bitmaps[1],
                    [&](uint32_t x, uint32_t y) {
                      return uint8_t{bitmaps[0].pixels[size_t{y} * bitmaps[0].width + x] >= 8};
                    }),
              0);
    EXPECT_NE(Wrong(bitmaps[1], [](uint32_t, uint32_t) { return uint8_t{0}; }), 0);
    EXPECT_NE(Wrong(bitmaps[1], [](uint32_t, uint32_t) { return uint8_t{1}; }), 0);
  }
}

// `png` with an eXIf chunk of one tag, the orientation, after its header.
std::vector<uint8_t> WithOrientation(std::vector<uint8_t> png, uint8_t orientation) {
  const std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0,           8, 0, 1, 0x01, 0x12, 0,
                                     3,   0,   0, 0,  1, 0, orientation, 0, 0, 0, 0,    0,    0};
  std::vector<uint8_t> chunk = {0, 0, 0, static_cast<uint8_t>(tiff.size()), 'e', 'X', 'I', 'f'};
  chunk.insert(chunk.end(), tiff.begin(), tiff.end());
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  const size_t after_header = 8 + 25;
  png.insert(png.begin() + after_header, chunk.begin(), chunk.end());
  return png;
}

// Turned upright by its EXIF orientation, the mask turns with the picture:
// a black sprite on transparency, at its own size, is black exactly where
// its mask is.
TEST_F(RoadTest, TheMaskTurnsWithThePicture) {
  const TestPicture corner = MakePicture(40, 20, 4, [](int x, int y, int c) {
    return static_cast<uint8_t>(c < 3 ? 0 : x < 10 && y < 15 ? 255 : 0);
  });
  for (const uint8_t orientation : {uint8_t{3}, uint8_t{6}, uint8_t{7}}) {
    SCOPED_TRACE(orientation);
    Put("corner.png", WithOrientation(EncodePng(corner), orientation));
    ASSERT_EQ(Run({"--for", "series5", "--mask", "--keep", Path("corner.png")}), 0) << err_;
    const std::vector<Bitmap> bitmaps = Bitmaps(Get("corner.mbm"));
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0].width, orientation == 3 ? 40u : 20u);
    ASSERT_EQ(bitmaps[1].width, bitmaps[0].width);
    EXPECT_EQ(Wrong(bitmaps[1],
                    [&](uint32_t x, uint32_t y) {
                      return static_cast<uint8_t>(
                          bitmaps[0].pixels[size_t{y} * bitmaps[0].width + x] == 0 ? 0 : 1);
                    }),
              0);
    EXPECT_EQ(Wrong(bitmaps[1], [](uint32_t, uint32_t) { return uint8_t{1}; }), 150);
  }
}

// Frame i of a strip of 16 x 16 frames is opaque black in its first
// 4 * (i + 1) columns, clear elsewhere.
TestPicture MaskedStrip(int frames, int extra_columns) {
  return MakePicture(16 * frames + extra_columns, 16, 4, [](int x, int, int c) {
    const bool seen = x % 16 < 4 * (x / 16 + 1) && x / 16 < 3;
    return static_cast<uint8_t>(c < 3 ? 0 : seen ? 255 : 0);
  });
}

TEST_F(RoadTest, TilesWithMasks) {
  Put("strip.png", EncodePng(MaskedStrip(3, 5)));
  ASSERT_EQ(Run({"--for", "series5", "--mask", "--tiles", "16x16", Path("strip.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("strip.mbm") + ": 3 frames of 16 x 16, 16 grays, with their masks, from " +
                      Path("strip.png") + "\n");
  EXPECT_EQ(err_, "inkroad: warning: " + Path("strip.png") +
                      ": is 53 x 16, not a whole number of 16 x 16 frames: 5 columns at the "
                      "right are left out\n");
  const std::vector<Bitmap> bitmaps = Bitmaps(Get("strip.mbm"));
  ASSERT_EQ(bitmaps.size(), 6u);
  for (size_t frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const Bitmap& picture = bitmaps[2 * frame];
    const Bitmap& mask = bitmaps[2 * frame + 1];
    ASSERT_EQ(picture.bits, 4u);
    ASSERT_EQ(mask.bits, 1u);
    ASSERT_EQ(mask.width, 16u);
    ASSERT_EQ(mask.height, 16u);
    const auto seen = static_cast<uint32_t>(4 * (frame + 1));
    EXPECT_EQ(
        Wrong(mask, [&](uint32_t x, uint32_t) { return static_cast<uint8_t>(x < seen ? 0 : 1); }),
        0);
    EXPECT_EQ(Wrong(picture,
                    [&](uint32_t x, uint32_t) { return static_cast<uint8_t>(x < seen ? 0 : 15); }),
              0);
  }
  // Joined, each picture's bitmap and mask in order.
  Put("one.png", EncodePng(MaskedStrip(1, 0)));
  ASSERT_EQ(Run({"--for", "series5", "--mask", "--join", Path("set.mbm"), Path("one.png"),
                 Path("strip.png")}),
            0)
      << err_;
  EXPECT_EQ(out_, Path("set.mbm") + ": 4 bitmaps from 2 pictures\n");
  const std::vector<Bitmap> joined = Bitmaps(Get("set.mbm"));
  ASSERT_EQ(joined.size(), 4u);
  EXPECT_EQ(
      Wrong(joined[1], [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x < 4 ? 0 : 1); }),
      0);
  EXPECT_EQ(joined[3].width, 53u);
  EXPECT_EQ(joined[3].bits, 1u);
}

// Black at the left half, clear at the right: 96 x 48.
TestPicture HalfClear() {
  return MakePicture(96, 48, 4, [](int x, int, int c) {
    return static_cast<uint8_t>(c < 3 ? 0 : x < 48 ? 255 : 0);
  });
}

// A Series 5 icon: 24, 32 and 48 pixels square, each followed by its mask.
// The picture fitted (2:1, rows side / 4 to 3 * side / 4) and laid on the
// background; the mask black where the picture is, and only there. The
// columns of the fitted picture's middle edge are the filter's.
TEST_F(RoadTest, Series5IconsWithTheirMasks) {
  Put("app.png", EncodePng(HalfClear()));
  struct Case {
    std::vector<std::string> options;
    uint32_t bits;
    uint8_t pad;  // the picture's level off the picture and where it is clear
    bool fill;
  };
  const Case cases[] = {
      {{"--for", "series5"}, 4, 15, false},
      {{"--for", "series5mx", "--background", "black"}, 4, 0, false},
      {{"--for", "series7"}, 8, 0, false},  // checked as the mask alone
      {{"--for", "series5", "--fill"}, 4, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1] + (c.fill ? " --fill" : ""));
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--icon", Path("app.png")});
    ASSERT_EQ(Run(arguments), 0) << err_;
    const std::vector<Bitmap> bitmaps = Bitmaps(Get("app.mbm"));
    ASSERT_EQ(bitmaps.size(), 6u);
    const uint32_t sides[3] = {24, 32, 48};
    for (size_t i = 0; i < 3; ++i) {
      const uint32_t side = sides[i];
      SCOPED_TRACE(side);
      const Bitmap& picture = bitmaps[2 * i];
      const Bitmap& mask = bitmaps[2 * i + 1];
      ASSERT_EQ(picture.width, side);
      ASSERT_EQ(picture.height, side);
      ASSERT_EQ(mask.width, side);
      ASSERT_EQ(mask.height, side);
      EXPECT_EQ(picture.bits, c.bits);
      EXPECT_EQ(mask.bits, 1u);
      const uint32_t top = c.fill ? 0 : side / 4;
      const uint32_t bottom = c.fill ? side : 3 * side / 4;
      const uint32_t edge = side / 2;  // where the black ends
      const auto inside = [&](uint32_t x, uint32_t y) {
        return y >= top && y < bottom && x < edge - 1;
      };
      const auto at_edge = [&](uint32_t x) { return x + 1 >= edge && x <= edge; };
      EXPECT_EQ(Wrong(mask,
                      [&](uint32_t x, uint32_t y) {
                        if (at_edge(x) && y >= top && y < bottom)
                          return mask.pixels[size_t{y} * side + x];
                        return static_cast<uint8_t>(inside(x, y) ? 0 : 1);
                      }),
                0);
      if (c.bits == 8) continue;
      EXPECT_EQ(Wrong(picture,
                      [&](uint32_t x, uint32_t y) {
                        if (at_edge(x) && y >= top && y < bottom) {
                          return picture.pixels[size_t{y} * side + x];
                        }
                        return inside(x, y) ? uint8_t{0} : c.pad;
                      }),
                0);
    }
  }
  EXPECT_EQ(out_, Path("app.mbm") +
                      ": 24 x 24, 16 grays, with its mask, and 32 x 32, 16 grays, with its mask, "
                      "and 48 x 48, 16 grays, with its mask, from " +
                      Path("app.png") + "\n");
}

#ifdef INKPEEK_PATH
// inkpeek finds the icon's file sound and lists its six bitmaps; each mask
// is a picture of its own there, written as such, black where the icon is.
TEST_F(RoadTest, InkpeekReadsTheMasks) {
  Put("app.png", EncodePng(HalfClear()));
  ASSERT_EQ(Run({"--for", "series5", "--icon", Path("app.png")}), 0) << err_;
  const PlainRun listed = RunWithoutTerminal(INKPEEK_PATH, {"app.mbm"}, folder_, "");
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("an MBM file, 6 bitmaps"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("bitmap 6: 48 x 48, 1 bit a pixel, gray"), std::string::npos)
      << listed.output;
  const PlainRun written =
      RunWithoutTerminal(INKPEEK_PATH, {"--pairs", "none", "app.mbm", "app.png"}, folder_, "");
  ASSERT_EQ(written.status, 0) << written.output;
  const std::vector<Bitmap> bitmaps = Bitmaps(Get("app.mbm"));
  ASSERT_EQ(bitmaps.size(), 6u);
  for (size_t i = 1; i < 6; i += 2) {
    SCOPED_TRACE(i);
    const DecodeResult mask = DecodePicture(Get("app-" + std::to_string(i + 1) + ".png"), {1, 1});
    ASSERT_EQ(mask.fault, DecodeFault::kNone) << mask.detail;
    ASSERT_EQ(mask.picture.width, bitmaps[i].width);
    std::vector<uint8_t> levels;
    for (const uint8_t gray : mask.picture.pixels) levels.push_back(gray == 255 ? 1 : 0);
    EXPECT_EQ(levels, bitmaps[i].pixels);
  }
}
#endif

}  // namespace
}  // namespace psion::testing
