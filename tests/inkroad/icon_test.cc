// Application icons: the picture fitted (or with --fill cut) to the
// machine's square and set in its middle on the backdrop, read back from
// the PIC pixel by pixel.
#include <string>
#include <vector>

#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

// Black at the left, gray 128 at the right: 96 x 48.
TestPicture HalfAndHalf() {
  return MakePicture(96, 48, 1,
                     [](int x, int, int) { return static_cast<uint8_t>(x < 48 ? 0 : 128); });
}

// Checks the tones of a square icon of `side`: rows above `top` and below
// `bottom` are `pad`; between, columns up to `black_until` black and from
// `right_from` on `right` (the columns at the edge between are the filter's).
void ExpectIcon(const std::vector<uint8_t>& tones, size_t side, size_t top, size_t bottom,
                uint8_t pad, size_t black_until, size_t right_from, uint8_t right) {
  ASSERT_EQ(tones.size(), side * side);
  for (size_t y = 0; y < side; ++y) {
    for (size_t x = 0; x < side; ++x) {
      const uint8_t tone = tones[y * side + x];
      if (y < top || y >= bottom) {
        ASSERT_EQ(tone, pad) << x << ", " << y;
      } else if (x <= black_until) {
        ASSERT_EQ(tone, 0) << x << ", " << y;
      } else if (x >= right_from) {
        ASSERT_EQ(tone, right) << x << ", " << y;
      }
    }
  }
}

// The tones of a one-plane bitmap: 0 black, 255 white.
std::vector<uint8_t> Plain(const PicBitmap& bitmap) { return bitmap.pixels; }

TEST_F(RoadTest, IconsInTheirSquares) {
  Put("app.png", EncodePng(HalfAndHalf()));
  ASSERT_EQ(Run({"--icon", Path("app.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("APP.PIC") + ": 48 x 48, black and gray, from " + Path("app.png") + "\n");
  std::vector<PicBitmap> bitmaps = ReadPic(Get("APP.PIC"));
  ASSERT_EQ(bitmaps.size(), 2u);
  ExpectIcon(Tones(bitmaps[0], bitmaps[1]), 48, 12, 36, 255, 21, 26, 128);

  ASSERT_EQ(Run({"--icon", "--planes", "1", Path("app.png")}), 0) << err_;
  bitmaps = ReadPic(Get("APP.PIC"));
  ASSERT_EQ(bitmaps.size(), 1u);
  ExpectIcon(Plain(bitmaps[0]), 24, 6, 18, 255, 9, 14, 255);

  ASSERT_EQ(Run({"--icon", "--fill", "--background", "black", Path("app.png")}), 0) << err_;
  bitmaps = ReadPic(Get("APP.PIC"));
  ASSERT_EQ(bitmaps.size(), 2u);
  ExpectIcon(Tones(bitmaps[0], bitmaps[1]), 48, 0, 48, 0, 21, 26, 128);

  ASSERT_EQ(Run({"--icon", "--background", "black", Path("app.png")}), 0) << err_;
  ExpectIcon(Tones(ReadPic(Get("APP.PIC"))[0], ReadPic(Get("APP.PIC"))[1]), 48, 12, 36, 0, 21, 26,
             128);
}

// The layout both machines take: the 24 x 24 bitmap, then the two of 48.
TEST_F(RoadTest, IconForBothMachines) {
  Put("app.png", EncodePng(HalfAndHalf()));
  ASSERT_EQ(Run({"--icon-both", Path("app.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("APP.PIC") + ": 24 x 24, black, and 48 x 48, black and gray, from " +
                      Path("app.png") + "\n");
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("APP.PIC"));
  ASSERT_EQ(bitmaps.size(), 3u);
  ExpectIcon(Plain(bitmaps[0]), 24, 6, 18, 255, 9, 14, 255);
  ExpectIcon(Tones(bitmaps[1], bitmaps[2]), 48, 12, 36, 255, 21, 26, 128);
}

TEST_F(RoadTest, IconsRefuseOtherSizes) {
  Put("app.png", EncodePng(HalfAndHalf()));
  struct Case {
    std::vector<std::string> options;
    std::string said;
  };
  const Case cases[] = {
      {{"--icon", "--size", "32x32"},
       "--icon makes the icon's own squares: it goes with neither --size, --keep nor --tiles"},
      {{"--icon-both", "--tiles", "8x8"},
       "--icon-both makes the icon's own squares: it goes with neither --size, --keep nor --tiles"},
      {{"--icon-both", "--planes", "2"},
       "--icon-both makes a bitmap of one plane and two of two: it goes not with --planes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(Path("app.png"));
    EXPECT_EQ(Run(arguments), 2);
    EXPECT_EQ(err_.rfind("inkroad: " + c.said + "\n", 0), 0u) << err_;
  }
}

}  // namespace
}  // namespace psion::testing
