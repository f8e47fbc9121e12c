// inkroad's road, run in the test's process: the PIC of each picture read
// back bitmap by bitmap and pixel by pixel.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "format/pic_writer.h"
#include "tests/inkroad/road_fixture.h"

namespace psion::testing {
namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The road by hand: tonesift, cat and inkpack on a gray RAW, answers on
// standard input.
std::vector<uint8_t> ToolRoad(const std::string& folder, const TestPicture& gray, int lower,
                              int upper) {
  std::vector<uint8_t> raw = gray.pixels;
  WriteBytes(folder + "/photo.raw", raw);
  const std::string in = "cd " + Quoted(folder) + " && ";
  EXPECT_EQ(Shell(in + "printf '" + std::to_string(lower) + "\\n" + std::to_string(upper) +
                  "\\n' | setsid -w " + Quoted(TONESIFT_PATH) + " photo.raw >/dev/null"),
            0);
  EXPECT_EQ(Shell(in + "cat PHOTO.BLK PHOTO.GRY > photo.all"), 0);
  EXPECT_EQ(Shell(in + "printf '2\\nn\\n" + std::to_string(gray.height) + "\\n' | setsid -w " +
                  Quoted(INKPACK_PATH) + " photo.all >/dev/null"),
            0);
  return ReadBytes(folder + "/PHOTO.PIC");
}

struct ToolCase {
  const char* name;
  int width;
  int height;
  std::vector<std::string> options;
};

class SameAsTools : public RoadTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(SameAsTools, ByteForByte) {
  const ToolCase& c = GetParam();
  const TestPicture gray = Ramp(c.width, c.height);
  std::filesystem::create_directory(Path("tools"));
  const std::vector<uint8_t> expected = ToolRoad(Path("tools"), gray, 70, 160);
  Put("in.png", EncodePng(gray));
  std::vector<std::string> arguments = c.options;
  arguments.insert(arguments.end(), {Path("in.png"), "70", "160"});
  ASSERT_EQ(Run(arguments), 0) << err_;
  EXPECT_EQ(Get("IN.PIC"), expected);
  EXPECT_EQ(out_, Path("IN.PIC") + ": " + std::to_string(c.width) + " x " +
                      std::to_string(c.height) + ", black and gray, from " + Path("in.png") + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Unscaled, SameAsTools,
    ::testing::Values(ToolCase{"ScreenSize", 480, 160, {}}, ToolCase{"Kept", 101, 37, {"--keep"}},
                      ToolCase{"SizeOfItsOwn", 64, 64, {"--size", "64x64"}},
                      ToolCase{"Filled", 120, 40, {"--fill", "--size", "120x40"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every lossless kind of one gray picture gives the same PIC.
struct KindCase {
  const char* name;
  const char* file;
  std::vector<uint8_t> (*encode)(const TestPicture&);
};

std::vector<uint8_t> Png8(const TestPicture& p) { return EncodePng(p); }
std::vector<uint8_t> Png16(const TestPicture& p) { return EncodePng(p, 16); }
std::vector<uint8_t> PngOpaqueAlpha(const TestPicture& p) {
  TestPicture ga = MakePicture(p.width, p.height, 2, [&](int x, int y, int c) {
    return c == 0 ? p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                             static_cast<size_t>(x)]
                  : uint8_t{255};
  });
  return EncodePng(ga);
}
std::vector<uint8_t> PngRgb(const TestPicture& p) {
  return EncodePng(MakePicture(p.width, p.height, 3, [&](int x, int y, int) {
    return p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
  }));
}
std::vector<uint8_t> Bmp(const TestPicture& p) {
  return EncodeBmp(MakePicture(p.width, p.height, 3, [&](int x, int y, int) {
    return p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
  }));
}

class EveryKind : public RoadTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, GivesThePicOfThePng) {
  const TestPicture gray = Ramp(200, 90);
  Put("ref.png", EncodePng(gray));
  ASSERT_EQ(Run({"--dither", Path("ref.png")}), 0) << err_;
  Put(GetParam().file, GetParam().encode(gray));
  ASSERT_EQ(Run({"--dither", "-o", Path("other.pic"), Path(GetParam().file)}), 0) << err_;
  EXPECT_EQ(Get("other.pic"), Get("REF.PIC"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         ::testing::Values(KindCase{"Png16", "a.png", Png16},
                                           KindCase{"GrayAlpha", "a.png", PngOpaqueAlpha},
                                           KindCase{"Rgb", "a.png", PngRgb},
                                           KindCase{"Gif", "a.gif", EncodeGif},
                                           KindCase{"Bmp", "a.bmp", Bmp},
                                           KindCase{"Pgm", "a.pgm", EncodePgm},
                                           KindCase{"NoExtension", "picture", Png8},
                                           KindCase{"PngPalette", "a.png", EncodePalettePng},
                                           KindCase{"PngInterlaced", "a.png", EncodeInterlacedPng},
                                           KindCase{"BmpRle8", "a.bmp", EncodeRleBmp},
                                           KindCase{"PlainPgm", "a.pgm", EncodePlainPgm}),
                         [](const auto& info) { return std::string(info.param.name); });

// Transparent parts are white: an all-transparent black picture is white.
TEST_F(RoadTest, TransparencyIsWhite) {
  Put("clear.png", EncodePng(MakePicture(48, 16, 4, [](int, int, int) { return uint8_t{0}; })));
  ASSERT_EQ(Run({"--keep", Path("clear.png")}), 0) << err_;
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("CLEAR.PIC"));
  ASSERT_EQ(bitmaps.size(), 2u);
  EXPECT_EQ(Tones(bitmaps[0], bitmaps[1]), std::vector<uint8_t>(size_t{48} * 16, 255));
}

// The CMYK and the RGB JPEG of one colour picture, both as Adobe's and
// libjpeg's readers see them, differ in at most 1 % of the PIC's pixels.
TEST_F(RoadTest, CmykJpegAsRgbJpeg) {
  const TestPicture rgb = MakePicture(240, 160, 3, [](int x, int y, int c) {
    return static_cast<uint8_t>(c == 0 ? x : c == 1 ? y + 40 : (x + y) / 2);
  });
  // Inks from the light: K from the brightest channel, the rest over it;
  // Adobe stores them inverted, 255 for no ink.
  const TestPicture cmyk = MakePicture(240, 160, 4, [&](int x, int y, int c) {
    const uint8_t* p = &rgb.pixels[(static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * 3];
    const int most = std::max({p[0], p[1], p[2], uint8_t{1}});
    if (c == 3) return static_cast<uint8_t>(most);
    return static_cast<uint8_t>((p[c] * 255 + most / 2) / most);
  });
  Put("rgb.jpg", EncodeJpeg(rgb));
  Put("cmyk.jpg", EncodeJpeg(cmyk));
  ASSERT_EQ(Run({Path("rgb.jpg")}), 0) << err_;
  ASSERT_EQ(Run({Path("cmyk.jpg")}), 0) << err_;
  const std::vector<PicBitmap> a = ReadPic(Get("RGB.PIC"));
  const std::vector<PicBitmap> b = ReadPic(Get("CMYK.PIC"));
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  const std::vector<uint8_t> ta = Tones(a[0], a[1]);
  const std::vector<uint8_t> tb = Tones(b[0], b[1]);
  ASSERT_EQ(ta.size(), tb.size());
  size_t differ = 0;
  for (size_t i = 0; i < ta.size(); ++i) differ += ta[i] != tb[i];
  EXPECT_LE(differ * 100, ta.size()) << differ << " of " << ta.size();
  // Both hold all three tones: the test can tell a dark picture from a right one.
  for (const uint8_t tone : {0, 128, 255}) EXPECT_NE(std::count(tb.begin(), tb.end(), tone), 0);
}

// A stored picture of 4 x 2 blocks of 8 x 8 pixels, each black, gray or
// white, no two of its turns alike.
constexpr uint8_t kBlocks[2][4] = {{0, 128, 255, 255}, {255, 255, 255, 128}};

std::vector<uint8_t> Turned(int orientation, int& width, int& height) {
  const int w = 4;
  const int h = 2;
  // Each orientation as the turns it names, on block (x, y) of the upright picture.
  auto block = [&](int x, int y) -> uint8_t {
    switch (orientation) {
      case 2:
        return kBlocks[y][w - 1 - x];
      case 3:
        return kBlocks[h - 1 - y][w - 1 - x];
      case 4:
        return kBlocks[h - 1 - y][x];
      case 5:
        return kBlocks[x][y];  // transposed
      case 6:
        return kBlocks[h - 1 - x][y];  // turned clockwise
      case 7:
        return kBlocks[h - 1 - x][w - 1 - y];  // transversed
      case 8:
        return kBlocks[x][w - 1 - y];  // turned anticlockwise
      default:
        return kBlocks[y][x];
    }
  };
  const bool swapped = orientation >= 5;
  width = (swapped ? h : w) * 8;
  height = (swapped ? w : h) * 8;
  std::vector<uint8_t> tones;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) tones.push_back(block(x / 8, y / 8));
  }
  return tones;
}

class Orientation : public RoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(Orientation, StandsUpright) {
  const TestPicture stored =
      MakePicture(32, 16, 1, [](int x, int y, int) { return kBlocks[y / 8][x / 8]; });
  Put("turned.jpg", EncodeJpeg(stored, 100, GetParam()));
  ASSERT_EQ(Run({"--keep", Path("turned.jpg")}), 0) << err_;
  int width = 0;
  int height = 0;
  const std::vector<uint8_t> expected = Turned(GetParam(), width, height);
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("TURNED.PIC"));
  ASSERT_EQ(bitmaps.size(), 2u);
  EXPECT_EQ(bitmaps[0].width, width);
  EXPECT_EQ(bitmaps[0].height, height);
  EXPECT_EQ(Tones(bitmaps[0], bitmaps[1]), expected);
}

INSTANTIATE_TEST_SUITE_P(AllEight, Orientation, ::testing::Range(1, 9));

// A phone's portrait: stored 640 x 480 turned by 6, fitted as 120 x 160.
TEST_F(RoadTest, PortraitFitsAsPortrait) {
  Put("phone.jpg", EncodeJpeg(Ramp(640, 480, 3), 80, 6));
  ASSERT_EQ(Run({Path("phone.jpg")}), 0) << err_;
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("PHONE.PIC"));
  ASSERT_EQ(bitmaps.size(), 2u);
  EXPECT_EQ(bitmaps[0].width, 120);
  EXPECT_EQ(bitmaps[0].height, 160);
}

struct SizeCase {
  const char* name;
  int width;
  int height;
  std::vector<std::string> options;
  int pic_width;
  int pic_height;
};

class Sizes : public RoadTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(Sizes, OfTheBitmaps) {
  const SizeCase& c = GetParam();
  Put("in.png", EncodePng(Ramp(c.width, c.height, 3)));
  std::vector<std::string> arguments = c.options;
  arguments.push_back(Path("in.png"));
  ASSERT_EQ(Run(arguments), 0) << err_;
  const std::vector<PicBitmap> bitmaps = ReadPic(Get("IN.PIC"));
  ASSERT_FALSE(bitmaps.empty());
  for (const PicBitmap& bitmap : bitmaps) {
    EXPECT_EQ(bitmap.width, c.pic_width);
    EXPECT_EQ(bitmap.height, c.pic_height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, Sizes,
    ::testing::Values(SizeCase{"Fit", 640, 480, {}, 213, 160},
                      SizeCase{"FitUp", 48, 16, {}, 480, 160},
                      SizeCase{"Fill", 640, 480, {"--fill"}, 480, 160},
                      SizeCase{"FillSize", 640, 480, {"--fill", "--size", "100x100"}, 100, 100},
                      SizeCase{"Keep", 640, 480, {"--keep"}, 640, 480},
                      SizeCase{"Tall", 100, 1000, {}, 16, 160}),
    [](const auto& info) { return std::string(info.param.name); });

// Dithering a flat gray between black and the middle tone mixes black and
// gray pixels and never makes white; without it, all is black.
TEST_F(RoadTest, DitherMixesTheTones) {
  Put("flat.png", EncodePng(MakePicture(480, 160, 1, [](int, int, int) { return uint8_t{64}; })));
  ASSERT_EQ(Run({Path("flat.png")}), 0);
  std::vector<PicBitmap> b = ReadPic(Get("FLAT.PIC"));
  std::vector<uint8_t> tones = Tones(b[0], b[1]);
  EXPECT_EQ(std::count(tones.begin(), tones.end(), 0), 480 * 160);
  ASSERT_EQ(Run({"--dither", Path("flat.png")}), 0);
  b = ReadPic(Get("FLAT.PIC"));
  tones = Tones(b[0], b[1]);
  const auto black = std::count(tones.begin(), tones.end(), 0);
  EXPECT_EQ(std::count(tones.begin(), tones.end(), 255), 0);
  EXPECT_GT(black * 10, 480 * 160 * 3);
  EXPECT_LT(black * 10, 480 * 160 * 7);
}

// --planes 1: one bitmap, the black plane at LOWER; dithered, a flat gray
// of 64 is black and white in about its own proportion.
TEST_F(RoadTest, OnePlane) {
  const TestPicture gray = Ramp(480, 160);
  Put("in.png", EncodePng(gray));
  ASSERT_EQ(Run({Path("in.png"), "100", "200"}), 0);
  const std::vector<PicBitmap> two = ReadPic(Get("IN.PIC"));
  ASSERT_EQ(Run({"--planes", "1", Path("in.png"), "100", "200"}), 0);
  EXPECT_EQ(out_, Path("IN.PIC") + ": 480 x 160, black, from " + Path("in.png") + "\n");
  const std::vector<PicBitmap> one = ReadPic(Get("IN.PIC"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].pixels, two[0].pixels);
  Put("flat.png", EncodePng(MakePicture(480, 160, 1, [](int, int, int) { return uint8_t{64}; })));
  ASSERT_EQ(Run({"--planes", "1", "--dither", Path("flat.png")}), 0);
  const std::vector<PicBitmap> dithered = ReadPic(Get("FLAT.PIC"));
  ASSERT_EQ(dithered.size(), 1u);
  const auto black = std::count(dithered[0].pixels.begin(), dithered[0].pixels.end(), 0);
  EXPECT_NEAR(static_cast<double>(black) / (480 * 160), 1 - 64 / 255.0, 0.02);
}

// Dithered, a flat background within a few levels of white (a scan's
// paper, 245 to 254) stays white and one within a few of black stays
// black, on three tones and on two, while a ramp between them keeps its
// shading: its tones mixed, each column about as light as the ramp.
TEST_F(RoadTest, DitherLeavesNearWhiteAndNearBlackClean) {
  constexpr int kWidth = 120;
  constexpr int kHeight = 60;
  // Columns 0-29 near black, 40-79 a ramp from 30 to 220, the rest near
  // white; each flat area's levels vary from pixel to pixel.
  const auto gray = [](int x, int y) {
    if (x < 30) return 2 + (x * 7 + y * 3) % 10;
    if (x >= 40 && x < 80) return 30 + (x - 40) * 190 / 39;
    return 245 + (x * 7 + y * 3) % 10;
  };
  Put("paper.png", EncodePng(MakePicture(kWidth, kHeight, 1, [&](int x, int y, int) {
        return static_cast<uint8_t>(gray(x, y));
      })));
  const std::vector<std::vector<std::string>> roads = {{}, {"--planes", "1"}};
  for (const std::vector<std::string>& road : roads) {
    SCOPED_TRACE(road.empty() ? "three tones" : "two tones");
    std::vector<std::string> arguments = road;
    arguments.insert(arguments.end(), {"--dither", "--keep", Path("paper.png")});
    ASSERT_EQ(Run(arguments), 0) << err_;
    const std::vector<PicBitmap> b = ReadPic(Get("PAPER.PIC"));
    ASSERT_EQ(b.size(), road.empty() ? 2u : 1u);
    const std::vector<uint8_t> tones = road.empty() ? Tones(b[0], b[1]) : b[0].pixels;
    ASSERT_EQ(tones.size(), size_t{kWidth} * kHeight);
    const auto at = [&tones](int x, int y) {
      return tones[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    };
    int specks = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t tone = at(x, y);
        if (x < 30) specks += tone != 0;
        if (x >= 80) specks += tone != 255;
      }
    }
    EXPECT_EQ(specks, 0);
    for (int x = 44; x < 76; x += 4) {
      double sum = 0;
      for (int y = 0; y < kHeight; ++y) sum += at(x, y);
      EXPECT_NEAR(sum / kHeight, gray(x, 0), 40) << x;
    }
  }
}

// --join: the bitmaps of every picture in one PIC, in order.
TEST_F(RoadTest, JoinKeepsTheOrder) {
  std::vector<PicBitmap> alone;
  for (const char* name : {"a", "b", "c"}) {
    Put(std::string(name) + ".png", EncodePng(Ramp(30 + 10 * (name[0] - 'a'), 20)));
    ASSERT_EQ(Run({"--keep", Path(std::string(name) + ".png")}), 0);
    for (PicBitmap& bitmap :
         ReadPic(Get(std::string(1, static_cast<char>(name[0] - 32)) + ".PIC"))) {
      alone.push_back(std::move(bitmap));
    }
  }
  ASSERT_EQ(Run({"--keep", "--join", Path("SET.PIC"), Path("a.png"), Path("b.png"), Path("c.png")}),
            0)
      << err_;
  EXPECT_EQ(out_, Path("SET.PIC") + ": 6 bitmaps from 3 pictures\n");
  const std::vector<PicBitmap> joined = ReadPic(Get("SET.PIC"));
  ASSERT_EQ(joined.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(joined[i].width, alone[i].width);
    EXPECT_EQ(joined[i].pixels, alone[i].pixels);
  }
  // Byte for byte the file that the writer makes of their RAW pixels.
  std::vector<RawBitmap> raw;
  std::vector<BitmapShape> shapes;
  for (const PicBitmap& bitmap : alone) {
    shapes.push_back({static_cast<size_t>(bitmap.width), static_cast<size_t>(bitmap.height)});
    raw.push_back({shapes.back(), bitmap.pixels});
  }
  std::vector<uint8_t> expected(PicFileBytes(shapes));
  WritePicFile(raw, expected);
  EXPECT_EQ(Get("SET.PIC"), expected);
  // A joined PIC that is one of the pictures is refused, the picture kept.
  const std::vector<uint8_t> b = Get("b.png");
  EXPECT_EQ(Run({"--join", Path("b.png"), Path("a.png"), Path("b.png")}), 1);
  EXPECT_EQ(err_, "inkroad: " + Path("b.png") + ": it is the picture " + Path("b.png") +
                      " itself; nothing was written\n");
  EXPECT_EQ(Get("b.png"), b);
  // One picture missing: no joined PIC at all.
  std::filesystem::remove(Path("SET.PIC"));
  EXPECT_EQ(Run({"--join", Path("SET.PIC"), Path("a.png"), Path("missing.png")}), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("SET.PIC")));
}

// -j 8 on 40 pictures: each PIC the one made alone.
TEST_F(RoadTest, ManyAtOnceAsAlone) {
  std::filesystem::create_directory(Path("many"));
  std::filesystem::create_directory(Path("alone"));
  std::vector<std::string> arguments = {"-j", "8", "-q"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    const auto png = EncodePng(MakePicture(320 + i, 200 + 3 * i, 3, [i](int x, int y, int c) {
      return static_cast<uint8_t>((x * (i + 1) + y * 3 + c * 80) % 256);
    }));
    Put("many/" + name, png);
    Put("alone/" + name, png);
    arguments.push_back(Path("many/" + name));
  }
  ASSERT_EQ(Run(arguments), 0) << err_;
  EXPECT_EQ(out_, "");
  for (int i = 0; i < 40; ++i) {
    const std::string name = "p" + std::to_string(i);
    ASSERT_EQ(Run({"-j", "1", Path("alone/" + name + ".png")}), 0);
    const std::string pic = "P" + std::to_string(i) + ".PIC";
    EXPECT_EQ(Get("many/" + pic), Get("alone/" + pic)) << pic;
    EXPECT_FALSE(Get("many/" + pic).empty());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("many")), {}), 80);
}

}  // namespace
}  // namespace psion::testing
