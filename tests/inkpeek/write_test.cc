// Writing pictures: PNG and netpbm files and the netpbm stream, their
// pixels, their names, and what is refused or left when it fails.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "codecs/png_writer.h"
#include "format/unpack_row.h"
#include "inkpeek/replacing_sink.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/inkpeek/png_reader.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

namespace fs = std::filesystem;

bool Diagonal(int x, int y) { return (x + 2 * y) % 5 == 0; }
bool Band(int x, int) { return x % 7 < 3; }
bool Rows(int, int y) { return y % 3 == 1; }

// The picture's pixels by the rule: black where the black plane is,
// gray where only the gray plane is, white elsewhere.
std::vector<uint8_t> Expected(const FixtureBitmap& black, const FixtureBitmap* gray = nullptr) {
  std::vector<uint8_t> pixels;
  for (size_t i = 0; i < black.pixels.size(); ++i) {
    const bool is_gray = gray != nullptr && gray->pixels[i] == 0;
    pixels.push_back(black.pixels[i] == 0 ? kBlack : is_gray ? kGray : kWhite);
  }
  return pixels;
}

// The bytes of a literal, 0 bytes included.
template <size_t N>
std::string Text(const char (&bytes)[N]) {
  return std::string(bytes, N - 1);
}

class Write : public InkpeekTest {};

TEST_F(Write, ThreeTonesAsEightBitGray) {
  const FixtureBitmap black = MakeBitmap(213, 7, Diagonal);
  const FixtureBitmap gray = MakeBitmap(213, 7, Band);
  Put("x.pic", BuildPic({black, gray}));
  const RunResult run = Run({"x.pic", "x.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "x.png: bitmaps 1 and 2\n");
  EXPECT_EQ(run.err, "");
  const PngPicture png = ReadPng("x.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 213u);
  EXPECT_EQ(png.height, 7u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, 0);  // grayscale
  EXPECT_EQ(png.gray, Expected(black, &gray));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"x.pic", "x.png"}));
}

TEST_F(Write, TwoTonesAsOneBitGrayOfEachOddWidth) {
  for (const uint16_t width : {1, 9, 17, 213}) {
    SCOPED_TRACE(width);
    const FixtureBitmap bitmap = MakeBitmap(width, 5, Diagonal);
    Put("x.pic", BuildPic({bitmap}));
    ASSERT_EQ(Run({"x.pic", "x.png"}).status, kSound);
    const PngPicture png = ReadPng("x.png");
    EXPECT_EQ(png.bit_depth, 1);
    EXPECT_EQ(png.color_type, 0);
    EXPECT_EQ(png.gray, Expected(bitmap));
  }
}

TEST_F(Write, SeveralPicturesAreNumbered) {
  const FixtureBitmap a = MakeBitmap(17, 4, Diagonal);
  const FixtureBitmap b = MakeBitmap(17, 4, Band);
  const FixtureBitmap c = MakeBitmap(9, 5, Rows);
  const FixtureBitmap d = MakeBitmap(9, 5, Diagonal);
  Put("x.pic", BuildPic({a, b, c, d}));
  fs::create_directory("out");
  const RunResult run = Run({"x.pic", "out/Y.PNG"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out, "out/Y-1.PNG: bitmaps 1 and 2\nout/Y-2.PNG: bitmaps 3 and 4\n");
  EXPECT_EQ(ReadPng("out/Y-1.PNG").gray, Expected(a, &b));
  EXPECT_EQ(ReadPng("out/Y-2.PNG").gray, Expected(c, &d));
  EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 2);
}

TEST_F(Write, IconLayout) {
  const FixtureBitmap small = MakeBitmap(24, 24, Band);
  const FixtureBitmap black = MakeBitmap(48, 48, Rows);
  const FixtureBitmap gray = MakeBitmap(48, 48, Diagonal);
  Put("icon.pic", BuildPic({small, black, gray}));
  EXPECT_EQ(Run({"icon.pic", "icon.png"}).status, kSound);
  const PngPicture first = ReadPng("icon-1.png");
  EXPECT_EQ(first.bit_depth, 1);
  EXPECT_EQ(first.gray, Expected(small));
  const PngPicture second = ReadPng("icon-2.png");
  EXPECT_EQ(second.bit_depth, 8);
  EXPECT_EQ(second.gray, Expected(black, &gray));
}

TEST_F(Write, NetpbmFiles) {
  // 9 x 2: each P4 row is two bytes, first pixel in the high bit.
  const FixtureBitmap a = MakeBitmap(9, 2, [](int x, int y) { return x == y || x == 8; });
  const FixtureBitmap b = MakeBitmap(9, 2, [](int x, int) { return x < 2; });
  Put("one.pic", BuildPic({a}));
  Put("two.pic", BuildPic({a, b}));
  struct Case {
    std::string input, output, bytes;
  };
  const std::string gray_row_a = Text("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00");
  const Case cases[] = {
      {"one.pic", "a.pbm", Text("P4\n9 2\n\x80\x80\x40\x80")},
      {"one.pic", "a.pnm", Text("P4\n9 2\n\x80\x80\x40\x80")},
      {"one.pic", "a.pgm",
       "P5\n9 2\n255\n" + gray_row_a + Text("\xFF\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00")},
      {"two.pic", "b.pnm",
       "P5\n9 2\n255\n" + Text("\x00\x80\xFF\xFF\xFF\xFF\xFF\xFF\x00") +
           Text("\x80\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(Run({c.input, c.output}).status, kSound);
    EXPECT_EQ(Get(c.output), c.bytes);
  }
  const RunResult run = Run({"two.pic", "b.pbm"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err, "inkpeek: b.pbm: a three-tone picture needs .pgm, .pnm or .png\n");
  EXPECT_FALSE(fs::exists("b.pbm"));
}

TEST_F(Write, StreamOnStandardOutput) {
  const FixtureBitmap small = MakeBitmap(24, 24, Band);
  const FixtureBitmap plane = MakeBitmap(3, 1, [](int x, int) { return x == 0; });
  const FixtureBitmap gray = MakeBitmap(3, 1, [](int x, int) { return x < 2; });
  Put("icon.pic", BuildPic({small, plane, gray}));
  const RunResult run = Run({"icon.pic", "-"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.err, "");
  const std::string band_row = Text("\xE1\xC3\x87");  // 11100001 11000011 10000111
  std::string p4 = "P4\n24 24\n";
  for (int y = 0; y < 24; ++y) p4 += band_row;
  EXPECT_EQ(run.out, p4 + "P5\n3 1\n255\n" + Text("\x00\x80\xFF"));
}

TEST_F(Write, StreamOfWideThreeTonePictures) {
  // Rows of 32 and 480 pixels have no pad bits and go a block at a time;
  // 213 a row at a time. Each image read back pixel by pixel.
  const std::vector<std::pair<uint16_t, uint16_t>> sizes = {{32, 5}, {480, 160}, {213, 7}};
  std::vector<FixtureBitmap> bitmaps;
  std::string expected;
  for (const auto& [width, height] : sizes) {
    bitmaps.push_back(MakeBitmap(width, height, Diagonal));
    bitmaps.push_back(MakeBitmap(width, height, Band));
    const std::vector<uint8_t> pixels = Expected(bitmaps[bitmaps.size() - 2], &bitmaps.back());
    expected += "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
                std::string(pixels.begin(), pixels.end());
  }
  Put("x.pic", BuildPic(bitmaps));
  const RunResult run = Run({"x.pic", "-"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes, not " << expected.size();
}

TEST_F(Write, NeverOverTheInput) {
  Put("x.png", BuildPic({MakeBitmap(9, 3, Band)}));
  const std::string before = Get("x.png");
  RunResult run = Run({"x.png", "x.png"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err, "inkpeek: x.png: is the input; nothing written\n");
  // A second name of the input among several pictures.
  Put("two.pic", BuildPic({MakeBitmap(9, 3, Band), MakeBitmap(8, 3, Band)}));
  fs::create_hard_link("two.pic", "y-2.png");
  run = Run({"two.pic", "y.png"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err, "inkpeek: y-2.png: is the input; nothing written\n");
  EXPECT_EQ(Get("x.png"), before);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"two.pic", "x.png", "y-2.png"}));
}

TEST_F(Write, TheLongestNamesAreWritten) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  // 255 bytes, the most a file name may have: in one-byte and in two-byte
  // characters.
  std::string accents;
  for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";
  for (const std::string& name : {std::string(251, 'n') + ".png", accents + "x.pbm"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(name.size(), 255u);
    const RunResult run = Run({"x.pic", name});
    EXPECT_EQ(run.status, kSound);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, name + ": bitmap 1\n");
    std::vector<std::string> names = {name, "x.pic"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Listing(), names);
    fs::remove(name);
  }
}

TEST_F(Write, ReplacesAnOldPicture) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  Put("x.pbm", {'o', 'l', 'd'});
  EXPECT_EQ(Run({"x.pic", "x.pbm"}).status, kSound);
  EXPECT_EQ(Get("x.pbm").substr(0, 7), "P4\n9 3\n");
}

TEST_F(Write, JobsThatCannotBeDone) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, Band)}));
  Put("empty.pic", BuildPic({MakeBitmap(9, 0, Band)}));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"x.pic", "no/such/x.png"}, "inkpeek: no/such/x.png: No such file or directory\n"},
      {{"empty.pic", "x.png"}, "inkpeek: empty.pic: holds no picture; nothing written\n"},
      {{"missing.pic", "x.png"}, "inkpeek: missing.pic: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult run = Run(c.arguments);
    EXPECT_EQ(run.status, kNotDone);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"empty.pic", "x.pic"}));
}

TEST_F(Write, FaultyFilesStillGiveWhatTheyHold) {
  const FixtureBitmap a = MakeBitmap(9, 3, Band);
  const FixtureBitmap b = MakeBitmap(9, 3, Rows);
  std::vector<uint8_t> file = BuildPic({a, b});
  file[33] ^= 0x01;  // pixel 9 of bitmap 1's first row: its CRC no longer matches
  file.pop_back();   // bitmap 2's data cut short
  Put("x.pic", file);
  const RunResult run = Run({"-p", "none", "x.pic", "x.png"});
  EXPECT_EQ(run.status, kFaults);
  EXPECT_EQ(run.out, "x-1.png: bitmap 1\n");
  EXPECT_EQ(run.err,
            "inkpeek: x.pic: bitmap 1: the CRC does not match (stored 0x9F3B, data 0x356A)\n"
            "inkpeek: x.pic: bitmap 2: its data lies partly outside the file\n"
            "inkpeek: x.pic: picture 2 not written: its data is not all in the file\n");
  std::vector<uint8_t> expected = Expected(a);
  expected[8] = kWhite;  // the pixel flipped
  EXPECT_EQ(ReadPng("x-1.png").gray, expected);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"x-1.png", "x.pic"}));
}

TEST_F(Write, TheStreamChecksWhatItWrites) {
  // Bitmap 1's CRC is found from the rows streamed, bitmap 2's (of width 0,
  // in no picture) from the data left; the faults follow.
  std::vector<uint8_t> file =
      BuildPic({MakeBitmap(9, 3, Band), MakeBitmap(0, 1, Band), MakeBitmap(8, 1, Rows)});
  file[44] ^= 0x01;  // bitmap 1's first pixel
  file[50] ^= 0x01;  // bitmap 2's pad bytes: 01 00
  Put("x.pic", file);
  const RunResult run = Run({"-p", "none", "x.pic", "-"});
  EXPECT_EQ(run.status, kFaults);
  EXPECT_EQ(run.err,
            "inkpeek: x.pic: bitmap 1: the CRC does not match (stored 0x9F3B, data 0xDA9B)\n"
            "inkpeek: x.pic: bitmap 2: the CRC does not match (stored 0x0000, data 0x3331)\n");
  // Bitmap 1 as read, rows of 11100001 1 but the first pixel white; then
  // bitmap 3.
  const std::string row = Text("\xE1\x80");
  EXPECT_EQ(run.out, "P4\n9 3\n" + Text("\x61\x80") + row + row + Text("P4\n8 1\n\x00"));
}

TEST_F(Write, TruncatedAtEveryByte) {
  const std::vector<uint8_t> whole =
      BuildPic({MakeBitmap(9, 3, Band), MakeBitmap(9, 3, Rows)});  // 44 bytes
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    Put("x.pic", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    EXPECT_EQ(Run({"x.pic", "x.png"}).status, size == whole.size() ? kSound : kNotDone);
    // Alone, bitmap 1 is whole from 38 bytes on.
    const int alone = size >= 38 ? (size == whole.size() ? kSound : kFaults) : kNotDone;
    EXPECT_EQ(Run({"-p", "none", "x.pic", "y.png"}).status, alone);
    for (const std::string& name : Listing()) {
      EXPECT_TRUE(name == "x.pic" || ReadPng(name).ok) << name;
    }
    for (const std::string& name : Listing()) {
      if (name != "x.pic") fs::remove(name);
    }
  }
}

// Takes `room` bytes, then fails.
class FullSink : public ByteSink {
 public:
  explicit FullSink(size_t room) : room_(room) {}
  bool Write(std::span<const uint8_t> bytes) override {
    if (bytes.size() > room_) return false;
    room_ -= bytes.size();
    return true;
  }

 private:
  size_t room_;
};

TEST(PngWriter, SaysWhenItsSinkFails) {
  const std::vector<uint8_t> row(480, kGray);
  for (const size_t room : {0, 20, 60, 200}) {
    SCOPED_TRACE(room);
    FullSink sink(room);
    PngMemory memory;
    PngWriter writer(sink, memory);
    bool ok = writer.Begin(480, 100, true);
    for (int y = 0; y < 100 && ok; ++y) ok = writer.Row(row);
    ok = ok && writer.End();
    EXPECT_FALSE(ok);
    EXPECT_EQ(writer.error(), "cannot be written");
  }
}

TEST_F(Write, AnUncommittedFileLeavesNothing) {
  {
    ReplacingSink file;
    ASSERT_TRUE(file.Create("x.png").ok());
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(file.Write(bytes));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"x.png.0.tmp"}));
  }
  EXPECT_TRUE(Listing().empty());
  ReplacingSink file;
  ASSERT_TRUE(file.Create("x.png").ok());
  EXPECT_TRUE(file.Commit().ok());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"x.png"}));
}

}  // namespace
}  // namespace psion::testing
