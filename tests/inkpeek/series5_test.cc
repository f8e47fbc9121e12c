// inkpeek on files of the Series 5 family: the real bitmaps listed and
// written, PNG at the file's own depth read back pixel by pixel, an icon's
// mask as its transparency, the faults at their bitmaps.
#include <array>
#include <string>
#include <vector>

#include "format/epoc_palettes.h"
#include "format/mbm_writer.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/inkpeek/png_reader.h"
#include "tests/support/mbm_fixture.h"
#include "tests/support/series5_samples.h"

namespace psion::testing {
namespace {

std::vector<uint8_t> Bytes(std::span<const uint8_t> sample) {
  return {sample.begin(), sample.end()};
}

class Series5 : public InkpeekTest {
 protected:
  void SetUp() override {
    Put("car.mbm", Bytes(series5_samples::kCar));
    Put("stereovu.mbm", Bytes(series5_samples::kStereovu));
    Put("bg_test.mbm", Bytes(series5_samples::kBgTest));
  }
};

// A 4 x 2 icon of 2-bit gray and its 1-bit mask, white (clear) at the
// corners.
const std::vector<uint8_t> kIconRows = {0x1B, 0, 0, 0, 0xE4, 0, 0, 0};  // levels 3 2 1 0, 0 1 2 3
const std::vector<uint8_t> kMaskRows = {0x09, 0, 0, 0, 0x00, 0, 0, 0};  // 1 0 0 1, 0 0 0 0

TEST_F(Series5, ListsTheRealBitmaps) {
  const RunResult run = Run({"car.mbm", "stereovu.mbm", "bg_test.mbm"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "car.mbm: an MBM file, 1 bitmap, 440 bytes\n"
            "bitmap 1: 100 x 40, 2 bits a pixel, gray, byte RLE, header at 20, data at 60 (372 "
            "bytes)\n\n"
            "stereovu.mbm: an MBM file, 1 bitmap, 598 bytes\n"
            "bitmap 1: 100 x 40, 2 bits a pixel, gray, byte RLE, header at 20, data at 60 (530 "
            "bytes)\n\n"
            "bg_test.mbm: an MBM file, 1 bitmap, 2868 bytes\n"
            "bitmap 1: 100 x 100, 2 bits a pixel, gray, plain, header at 20, data at 60 (2800 "
            "bytes)\n");
}

// What our MBM writer makes, inkpeek lists as sound: 16 grays compressed,
// 256 colours plain, 1 bit of a row with padding.
TEST_F(Series5, ListsWhatOurWriterWritesAsSound) {
  const std::vector<uint8_t> flat(size_t{640} * 240, 15);
  std::vector<uint8_t> noise(size_t{9} * 4);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 + 13);
  const std::vector<uint8_t> bits = {1, 0, 1, 1, 0};
  const MbmImage images[] = {
      {640, 240, 4, false, flat}, {9, 4, 8, true, noise}, {5, 1, 1, false, bits}};
  const std::vector<uint8_t> file = WriteMbmFile(images);
  Put("ours.mbm", file);
  const RunResult run = Run({"ours.mbm"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "ours.mbm: an MBM file, 3 bitmaps, " + std::to_string(file.size()) +
                " bytes\n"
                "bitmap 1: 640 x 240, 4 bits a pixel, gray, byte RLE, header at 20, data at 60 "
                "(1200 bytes)\n"
                "bitmap 2: 9 x 4, 8 bits a pixel, colour, 256-colour palette, plain, header at "
                "1260, data at 1300 (48 bytes)\n"
                "bitmap 3: 5 x 1, 1 bit a pixel, gray, plain, header at 1348, data at 1388 (4 "
                "bytes)\n");
}

TEST_F(Series5, FaultsAtTheirBitmapWithStatusOne) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"rle over-run", 32, 39,
       "inkpeek: x.mbm: bitmap 1: its byte RLE data runs past its last row\n", kFaults},
      {"rle ends early", 32, 41,
       "inkpeek: x.mbm: bitmap 1: its byte RLE data ends early, in row 41 of 41\n", kFaults},
      {"offset outside", 436, 9999,
       "inkpeek: x.mbm: bitmap 1: its header at 9999 lies outside the file\n", kFaults},
      {"trailer outside", 16, 9999,
       "inkpeek: x.mbm: the trailer offset 9999 lies outside the file\n", kFaults},
      {"another kind", 4, 0x1000006D,
       "inkpeek: x.mbm: a Series 5 file of a kind not read (UIDs 0x10000037 0x1000006D "
       "0x00000000): not an MBM, AIF or Sketch file\n",
       kNotDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Bytes(series5_samples::kCar);
    PutLong(bytes, c.at, c.value);
    Put("x.mbm", bytes);
    const RunResult run = Run({"x.mbm"});
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST_F(Series5, PngAtTheFilesOwnDepth) {
  const RunResult run = Run({"car.mbm", "car.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "car.png: bitmap 1\n");
  const PngPicture png = ReadPng("car.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.bit_depth, 2);
  EXPECT_EQ(png.color_type, 0);
  EXPECT_EQ(png.width, 100u);
  EXPECT_EQ(png.height, 40u);
  std::array<size_t, 4> histogram = {};
  for (const uint8_t level : png.gray) ++histogram.at(level / 85);
  EXPECT_EQ(histogram, (std::array<size_t, 4>{208, 766, 54, 2972}));
  EXPECT_EQ(png.gray[22 * 100 + 10], 85);  // the car's dark gray body
  EXPECT_EQ(png.gray[8 * 100 + 66], 0);    // the man's black head
}

TEST_F(Series5, IconMaskAsTransparency) {
  Put("x.aif", MakeAif({{4, 2, 2, 0, 0, kIconRows}, {4, 2, 1, 0, 0, kMaskRows}}));
  const RunResult run = Run({"x.aif", "x.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "x.png: bitmaps 1 and 2\n");
  const PngPicture png = ReadPng("x.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.color_type, 4);  // gray and alpha
  const uint8_t levels[8] = {255, 170, 85, 0, 0, 85, 170, 255};
  const uint8_t seen[8] = {0, 255, 255, 0, 255, 255, 255, 255};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(png.rgba[4 * i], levels[i]) << i;
    EXPECT_EQ(png.rgba[4 * i + 3], seen[i]) << i;
  }
}

TEST_F(Series5, PairsNoneWritesTheMaskAlone) {
  Put("x.aif", MakeAif({{4, 2, 2, 0, 0, kIconRows}, {4, 2, 1, 0, 0, kMaskRows}}));
  const RunResult run = Run({"--pairs", "none", "x.aif", "x.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "x-1.png: bitmap 1\nx-2.png: bitmap 2\n");
  const PngPicture mask = ReadPng("x-2.png");
  ASSERT_TRUE(mask.ok);
  EXPECT_EQ(mask.bit_depth, 1);
  EXPECT_EQ(mask.gray, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0}));
}

TEST_F(Series5, ColourThroughThePaletteAndAsRgb) {
  // Two 4-bit pixels, blue (9) and dark cyan (D); two 24-bit ones.
  Put("x.mbm", MakeMbm({{2, 1, 4, 1, 0, {0xD9, 0, 0, 0}},
                        {2, 1, 24, 1, 0, {0x30, 0x20, 0x10, 0xFF, 0x00, 0x80, 0, 0}}}));
  const RunResult run = Run({"x.mbm", "x.png"});
  EXPECT_EQ(run.status, kSound);
  const PngPicture palette = ReadPng("x-1.png");
  ASSERT_TRUE(palette.ok);
  EXPECT_EQ(palette.color_type, 3);
  EXPECT_EQ(palette.bit_depth, 4);
  EXPECT_EQ(palette.rgba, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0, 0x80, 0x80, 0xFF}));
  const PngPicture rgb = ReadPng("x-2.png");
  ASSERT_TRUE(rgb.ok);
  EXPECT_EQ(rgb.color_type, 2);
  EXPECT_EQ(rgb.rgba, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF, 0x80, 0x00, 0xFF, 0xFF}));
}

TEST_F(Series5, NetpbmAtItsOwnDepth) {
  const RunResult run = Run({"bg_test.mbm", "x.pgm"});
  EXPECT_EQ(run.status, kSound);
  const std::string pgm = Get("x.pgm");
  ASSERT_EQ(pgm.substr(0, 13), "P5\n100 100\n3\n");
  ASSERT_EQ(pgm.size(), 13u + 100 * 100);
  EXPECT_EQ(pgm[13], 3);       // white at the top left
  EXPECT_EQ(pgm[13 + 63], 0);  // black at x 63
  const RunResult refused = Run({"bg_test.mbm", "x.pbm"});
  EXPECT_EQ(refused.status, kNotDone);
  EXPECT_NE(refused.err.find("x.pbm: a Series 5 picture needs"), std::string::npos) << refused.err;
}

TEST_F(Series5, SketchFileAsAnyOther) {
  Put("x.sketch", MakeSketch({4, 2, 2, 0, 0, kIconRows}));
  const RunResult listed = Run({"x.sketch"});
  EXPECT_EQ(listed.status, kSound);
  EXPECT_EQ(listed.out,
            "x.sketch: a Sketch file, 1 bitmap, 103 bytes\n"
            "bitmap 1: 4 x 2, 2 bits a pixel, gray, plain, header at 55, data at 95 (8 bytes)\n");
  const RunResult written = Run({"x.sketch", "x.png"});
  EXPECT_EQ(written.status, kSound);
  const PngPicture png = ReadPng("x.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.bit_depth, 2);
  EXPECT_EQ(png.gray, (std::vector<uint8_t>{255, 170, 85, 0, 0, 85, 170, 255}));
}

// A Sketch file's picture is its page, white around the bitmap at its
// place; a page that does not hold the bitmap is said and left aside.
TEST_F(Series5, SketchOnItsPage) {
  struct Case {
    const char* what;
    std::array<uint16_t, 4> page;  // width, height, x, y
    std::string page_line;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> gray;
  };
  const std::vector<uint8_t> kAlone = {255, 170, 85, 0, 0, 85, 170, 255};
  const Case cases[] = {
      {"placed",
       {6, 3, 2, 1},
       "page: 6 x 3, the bitmap at 2, 1\n",
       6,
       3,
       {255, 255, 255, 255, 255, 255,  //
        255, 255, 255, 170, 85, 0,     //
        255, 255, 0, 85, 170, 255}},
      {"the page itself", {4, 2, 0, 0}, "page: 4 x 2, the bitmap at 0, 0\n", 4, 2, kAlone},
      {"no page", {0, 0, 0, 0}, "", 4, 2, kAlone},
      {"past the page's edge",
       {5, 2, 2, 0},
       "page: 5 x 2, the bitmap at 2, 0, which does not hold it: the bitmap alone\n",
       4,
       2,
       kAlone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("x.sketch", MakeSketch({4, 2, 2, 0, 0, kIconRows}, c.page));
    const RunResult listed = Run({"x.sketch"});
    EXPECT_EQ(listed.status, kSound);
    EXPECT_EQ(listed.out,
              "x.sketch: a Sketch file, 1 bitmap, 103 bytes\n"
              "bitmap 1: 4 x 2, 2 bits a pixel, gray, plain, header at 55, data at 95 (8 "
              "bytes)\n" +
                  c.page_line);
    const RunResult written = Run({"x.sketch", "x.png"});
    EXPECT_EQ(written.status, kSound);
    const PngPicture png = ReadPng("x.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bit_depth, 2);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.gray, c.gray);
  }
}

TEST_F(Series5, ShowDrawsEachPicture) {
  const RunResult run = Run({"--show", "--width", "20", "stereovu.mbm"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_NE(run.out.find("stereovu.mbm, picture 1:\n"), std::string::npos);
}

}  // namespace
}  // namespace psion::testing
