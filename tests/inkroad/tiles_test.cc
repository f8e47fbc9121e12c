// Art for programs: a sprite strip or sheet cut into frames at its own
// size, and sprites joined into one PIC, never enlarged unless a size is
// asked for. Each frame read back pixel by pixel from the PIC.
#include <string>
#include <vector>

#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

// Frame i of a strip or sheet: black at its left, gray in its middle,
// white at its right, with a black dot at (i, i) in the white, so that
// each frame tells itself apart. Pure tones: 0, 128 and 255.
uint8_t Sprite(int x, int y, int frame_width) {
  const int frame = x / frame_width;
  const int in = x % frame_width;
  if (in < frame_width / 3) return 0;
  if (in < 2 * frame_width / 3) return 128;
  return in - 2 * frame_width / 3 == frame && y == frame ? 0 : 255;
}

TestPicture Strip(int frames, int frame_width, int height, int extra_columns = 0,
                  int extra_rows = 0) {
  const int width = frames * frame_width + extra_columns;
  return MakePicture(width, height + extra_rows, 1, [&](int x, int y, int) {
    return x < frames * frame_width ? Sprite(x, y, frame_width) : uint8_t{255};
  });
}

// The three tones of frame `frame` as the strip holds them.
std::vector<uint8_t> FrameTones(const TestPicture& strip, int frame, int frame_width,
                                int frame_height) {
  std::vector<uint8_t> tones;
  for (int y = 0; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; ++x) {
      const int at = y * strip.width + frame * frame_width + x;
      tones.push_back(strip.pixels[static_cast<size_t>(at)]);
    }
  }
  return tones;
}

TEST_F(RoadTest, TilesCutAStripIntoItsFrames) {
  const TestPicture strip = Strip(3, 64, 64);
  Put("strip.png", EncodePng(strip));
  ASSERT_EQ(Run({"--tiles", "64x64", Path("strip.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("STRIP.PIC") + ": 3 frames of 64 x 64, black and gray, from " +
                      Path("strip.png") + "\n");
  EXPECT_EQ(err_, "");
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("STRIP.PIC"));
  ASSERT_EQ(bitmaps.size(), 6u);
  for (size_t frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const PicBitmap& black = bitmaps[2 * frame];
    ASSERT_EQ(black.width, 64);
    ASSERT_EQ(black.height, 64);
    EXPECT_EQ(Tones(black, bitmaps[2 * frame + 1]),
              FrameTones(strip, static_cast<int>(frame), 64, 64));
  }
}

TEST_F(RoadTest, TilesNameWhatIsLeftOver) {
  struct Case {
    int extra_columns;
    int extra_rows;
    std::string said;  // after "inkroad: warning: .../sheet.png: "
  };
  const Case cases[] = {
      {8, 6,
       "is 200 x 70, not a whole number of 64 x 64 frames: 8 columns at the right and 6 rows at "
       "the bottom are left out"},
      {8, 0,
       "is 200 x 64, not a whole number of 64 x 64 frames: 8 columns at the right are left out"},
      {0, 6,
       "is 192 x 70, not a whole number of 64 x 64 frames: 6 rows at the bottom are left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const TestPicture sheet = Strip(3, 64, 64, c.extra_columns, c.extra_rows);
    Put("sheet.png", EncodePng(sheet));
    ASSERT_EQ(Run({"--tiles", "64x64", "--planes", "1", Path("sheet.png")}), 0) << err_;
    EXPECT_EQ(err_, "inkroad: warning: " + Path("sheet.png") + ": " + c.said + "\n");
    const std::vector<PicBitmap> bitmaps = ReadPic(Get("SHEET.PIC"));
    ASSERT_EQ(bitmaps.size(), 3u);
    EXPECT_EQ(bitmaps[2].pixels[2 * 64 + 44], 0);  // frame 3's own dot
  }
}

TEST_F(RoadTest, TilesRefusedWhereNoFrameFits) {
  Put("small.png", EncodePng(Strip(1, 48, 48)));
  EXPECT_EQ(Run({"--tiles", "64x64", Path("small.png")}), 1);
  EXPECT_EQ(err_, "inkroad: " + Path("small.png") +
                      ": is 48 x 48, smaller than one 64 x 64 frame of --tiles\n");
  EXPECT_EQ(Run({"--tiles", "64", Path("small.png")}), 2);
  EXPECT_EQ(err_.rfind("inkroad: --tiles wants WxH, such as 64x64, not '64'", 0), 0u) << err_;
}

// Sprites joined keep their size; a picture larger than the screen is
// fitted to it; a size asked for is taken, up or down; frames of several
// strips follow one another.
TEST_F(RoadTest, JoinAndTilesNeverEnlargeUnlessAsked) {
  Put("a.png", EncodePng(Strip(1, 64, 64)));
  Put("wide.png", EncodePng(Ramp(960, 100)));
  ASSERT_EQ(Run({"--join", Path("SET.PIC"), Path("a.png"), Path("wide.png")}), 0) << err_;
  std::vector<PicBitmap> joined = ReadPic(Get("SET.PIC"));
  ASSERT_EQ(joined.size(), 4u);
  EXPECT_EQ(joined[0].width, 64);
  EXPECT_EQ(joined[0].height, 64);
  EXPECT_EQ(Tones(joined[0], joined[1]), FrameTones(Strip(1, 64, 64), 0, 64, 64));
  EXPECT_EQ(joined[2].width, 480);
  EXPECT_EQ(joined[2].height, 50);
  ASSERT_EQ(Run({"--join", Path("SET.PIC"), "--size", "128x128", Path("a.png")}), 0) << err_;
  joined = ReadPic(Get("SET.PIC"));
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].width, 128);
  // Alone, a picture is fitted to the screen as ever.
  ASSERT_EQ(Run({Path("a.png")}), 0) << err_;
  EXPECT_EQ(ReadPic(Get("A.PIC"))[0].width, 160);
  Put("b.png", EncodePng(Strip(2, 32, 32)));
  ASSERT_EQ(Run({"--join", Path("SET.PIC"), "--tiles", "32x32", Path("b.png"), Path("b.png")}), 0)
      << err_;
  EXPECT_EQ(out_, Path("SET.PIC") + ": 8 bitmaps from 2 pictures\n");
  joined = ReadPic(Get("SET.PIC"));
  ASSERT_EQ(joined.size(), 8u);
  for (size_t i = 0; i < 8; i += 2) {
    EXPECT_EQ(Tones(joined[i], joined[i + 1]),
              FrameTones(Strip(2, 32, 32), static_cast<int>(i / 2 % 2), 32, 32))
        << i;
  }
}

}  // namespace
}  // namespace psion::testing
