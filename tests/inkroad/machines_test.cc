// inkroad --for each machine of the family: the file each one reads, read
// back through our own readers pixel by pixel, its name, and the bytes of
// the Series 3a's road unchanged.
#include "format/machines.h"

#include <algorithm>
#include <filesystem>

#include "format/palette_grays.h"
#include "imaging/gray_levels.h"
#include "imaging/slice.h"
#include "tests/inkroad/road_fixture.h"
#include "tests/support/mbm_read_back.h"

namespace psion::testing {
namespace {

uint8_t GrayAt(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) % 256); }

// What the machine's file shows of a gray pixel, in our readers' terms: a
// PIC's tone (0, 128, 255), an MBM's level or palette index.
uint8_t Expected(const Machine& machine, uint8_t gray) {
  if (machine.file == MachineFile::kPic) {
    const PlaneBytes planes = SlicePixel(gray, {85, 170});
    if (planes.black == 0) return 0;
    return machine.planes == 2 && planes.gray == 0 ? 128 : 255;
  }
  const unsigned level = NearestLevel(gray, 16);
  return machine.color ? PaletteGrayIndex(level) : static_cast<uint8_t>(level);
}

// A picture of the machine's own screen, taken unscaled to the file it
// reads: every pixel as the machine shows it.
TEST_F(RoadTest, EachMachineReadsItsOwnFile) {
  for (const Machine& machine : Machines()) {
    SCOPED_TRACE(std::string(machine.name));
    const int width = static_cast<int>(machine.width);
    const int height = static_cast<int>(machine.height);
    Put("screen.png",
        EncodePng(MakePicture(width, height, 1, [](int x, int y, int) { return GrayAt(x, y); })));
    std::filesystem::remove(Path("SCREEN.PIC"));
    std::filesystem::remove(Path("screen.mbm"));
    ASSERT_EQ(Run({"--for", std::string(machine.name), Path("screen.png")}), 0) << err_;
    EXPECT_EQ(err_, "");
    std::vector<uint8_t> seen;
    if (machine.file == MachineFile::kPic) {
      const std::vector<PicBitmap> b = ReadPic(Get("SCREEN.PIC"));
      ASSERT_EQ(b.size(), machine.planes);
      EXPECT_EQ(b[0].width, width);
      EXPECT_EQ(b[0].height, height);
      seen = machine.planes == 2 ? Tones(b[0], b[1]) : b[0].pixels;
    } else {
      const ReadBack back = ReadBackMbm(Get("screen.mbm"));
      ASSERT_TRUE(back.file.Sound());
      ASSERT_EQ(back.file.bitmaps.size(), 1u);
      const BitmapHeader& header = back.file.bitmaps[0].header;
      EXPECT_EQ(header.width, machine.width);
      EXPECT_EQ(header.height, machine.height);
      EXPECT_EQ(header.bits_per_pixel, machine.bits);
      EXPECT_EQ(header.color, machine.color ? 1u : 0u);
      seen = back.pixels[0];
    }
    ASSERT_EQ(seen.size(), size_t{machine.width} * machine.height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        wrong += seen[static_cast<size_t>(y) * machine.width + static_cast<size_t>(x)] !=
                 Expected(machine, GrayAt(x, y));
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The Series 3a, 3c and 3mx are today's road, byte for byte.
TEST_F(RoadTest, TheSeries3aFamilyIsTodaysRoad) {
  Put("in.png", EncodePng(Ramp(640, 480)));
  ASSERT_EQ(Run({Path("in.png"), "60", "150"}), 0);
  const std::vector<uint8_t> today = Get("IN.PIC");
  for (const char* machine : {"series3a", "series3c", "series3mx"}) {
    ASSERT_EQ(Run({"--for", machine, Path("in.png"), "60", "150"}), 0) << machine;
    EXPECT_EQ(Get("IN.PIC"), today) << machine;
  }
}

// An MBM keeps the picture's long name, case and all, and is said as what
// it shows; the palmtop's 8.3 rule is the Series 3 family's alone.
TEST_F(RoadTest, AnMbmKeepsThePicturesLongName) {
  Put("My Holiday.Photo.png", EncodePng(Ramp(128, 48)));
  ASSERT_EQ(Run({"--for", "series5", "--keep", Path("My Holiday.Photo.png")}), 0);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(out_, Path("My Holiday.Photo.mbm") + ": 128 x 48, 16 grays, from " +
                      Path("My Holiday.Photo.png") + "\n");
  ASSERT_EQ(Run({"--for", "netbook", "--keep", "-o", Path("n.mbm"), Path("My Holiday.Photo.png")}),
            0);
  EXPECT_EQ(out_,
            Path("n.mbm") + ": 128 x 48, 256 colours, from " + Path("My Holiday.Photo.png") + "\n");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"My Holiday.Photo.mbm", "My Holiday.Photo.png", "n.mbm"}));
}

// --grays 4: a 2-bit bitmap of four even grays; --dither mixes the two
// levels around a flat gray in about its proportion, without it one level.
TEST_F(RoadTest, FourGraysAndDitherToTheLevels) {
  Put("flat.png", EncodePng(MakePicture(120, 40, 1, [](int, int, int) { return uint8_t{100}; })));
  struct Case {
    std::vector<std::string> options;
    uint32_t bits;
    double mean;  // of the levels, in gray
  };
  const Case cases[] = {
      {{"--grays", "4"}, 2, 85},               // 100 is nearest 85
      {{"--grays", "4", "--dither"}, 2, 100},  // 85 and 170 mixed
      {{}, 4, 102},                            // nearest 6 * 17
      {{"--dither"}, 4, 100},                  // 85 and 102 mixed
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--for", "series5", "--keep"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(Path("flat.png"));
    ASSERT_EQ(Run(arguments), 0) << err_;
    const ReadBack back = ReadBackMbm(Get("flat.mbm"));
    ASSERT_TRUE(back.file.Sound());
    EXPECT_EQ(back.file.bitmaps[0].header.bits_per_pixel, c.bits);
    const unsigned count = 1u << c.bits;
    double sum = 0;
    for (const uint8_t level : back.pixels[0]) sum += LevelValue(level, count);
    EXPECT_NEAR(sum / static_cast<double>(back.pixels[0].size()), c.mean, 1.5) << c.bits;
  }
}

// --join for the Series 5: one MBM of every picture's bitmap, in order.
TEST_F(RoadTest, JoinMakesOneMbm) {
  Put("a.png", EncodePng(Ramp(30, 20)));
  Put("b.png", EncodePng(Ramp(50, 10)));
  ASSERT_EQ(Run({"--for", "series5", "--keep", Path("a.png")}), 0);
  ASSERT_EQ(Run({"--for", "series5", "--keep", Path("b.png")}), 0);
  const ReadBack a = ReadBackMbm(Get("a.mbm"));
  const ReadBack b = ReadBackMbm(Get("b.mbm"));
  ASSERT_EQ(
      Run({"--for", "series5", "--keep", "--join", Path("set.mbm"), Path("a.png"), Path("b.png")}),
      0)
      << err_;
  EXPECT_EQ(out_, Path("set.mbm") + ": 2 bitmaps from 2 pictures\n");
  const ReadBack joined = ReadBackMbm(Get("set.mbm"));
  ASSERT_TRUE(joined.file.Sound());
  ASSERT_EQ(joined.pixels.size(), 2u);
  EXPECT_EQ(joined.pixels[0], a.pixels[0]);
  EXPECT_EQ(joined.pixels[1], b.pixels[0]);
}

// --tiles for the Series 5: a bitmap a frame, in reading order, each the
// frame's own pixels quantised.
TEST_F(RoadTest, TilesMakeAnMbmOfFrames) {
  Put("sheet.png", EncodePng(MakePicture(64, 32, 1, [](int x, int y, int) {
        return static_cast<uint8_t>((x / 32 + 2 * (y / 16)) * 68);  // frame n: gray 68 n
      })));
  ASSERT_EQ(Run({"--for", "series5", "--tiles", "32x16", Path("sheet.png")}), 0) << err_;
  EXPECT_EQ(out_, Path("sheet.mbm") + ": 4 frames of 32 x 16, 16 grays, from " + Path("sheet.png") +
                      "\n");
  const ReadBack back = ReadBackMbm(Get("sheet.mbm"));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 4u);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(back.file.bitmaps[n].header.width, 32u);
    EXPECT_EQ(back.pixels[n], std::vector<uint8_t>(size_t{32} * 16, static_cast<uint8_t>(4 * n)))
        << n;
  }
}

// -o - gives the MBM's bytes on standard output, and nothing else there.
TEST_F(RoadTest, AnMbmToStandardOutput) {
  Put("a.png", EncodePng(Ramp(64, 24)));
  ASSERT_EQ(Run({"--for", "revo", "--keep", "-o", "-", Path("a.png")}), 0) << err_;
  EXPECT_EQ(out_, "");
  const ReadBack back = ReadBackMbm(pic_out_);
  ASSERT_TRUE(back.file.Sound());
  EXPECT_EQ(back.file.bitmaps[0].header.width, 64u);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.png"});
}

// A file of the Series 5 family given as a picture is named as one.
TEST_F(RoadTest, AnMbmGivenAsAPicture) {
  Put("a.png", EncodePng(Ramp(30, 20)));
  ASSERT_EQ(Run({"--for", "series5", Path("a.png")}), 0);
  EXPECT_EQ(Run({"-o", Path("B.PIC"), Path("a.mbm")}), 1);
  EXPECT_EQ(err_, "inkroad: " + Path("a.mbm") +
                      ": is a Series 5 file already (MBM, AIF or Sketch); inkpeek reads it\n");
}

}  // namespace
}  // namespace psion::testing
