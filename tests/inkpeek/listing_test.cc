// Checking and listing: the listing's text, each fault's message and the
// exit status.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

#include "format/crc16.h"
#include "format/pic_layout.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/golden_pics.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

bool Checker(int x, int y) { return (x + y) % 2 == 0; }
bool Left(int x, int) { return x < 4; }

// Two bitmaps of 9 x 3: 32 bytes of header and table, then 6 bytes of data
// each, at 32 and 38.
std::vector<uint8_t> TwoPlanes() {
  return BuildPic({MakeBitmap(9, 3, Checker), MakeBitmap(9, 3, Left)});
}

// The lines of `text` that start with `start`.
std::string LinesFrom(const std::string& text, const std::string& start) {
  std::string lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.rfind(start, 0) == 0) lines += line + "\n";
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

class Listing : public InkpeekTest {};

TEST_F(Listing, TheLayoutsOwnExample) {
  Put("one.pic", AsVector(kOneBitmapPic));
  const RunResult run = Run({"one.pic"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out,
            "one.pic: 1 bitmap, 24 bytes\n"
            "bitmap 1: 10 x 2, size 4, offset 0: data at 20 (4 bytes), crc 0xB0FF matches\n"
            "picture 1: bitmap 1, 10 x 2, two tones\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Listing, TwoPlanesOfOneSize) {
  Put("planes.pic", TwoPlanes());
  const RunResult run = Run({"planes.pic"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out,
            "planes.pic: 2 bitmaps, 44 bytes\n"
            "bitmap 1: 9 x 3, size 6, offset 12: data at 32 (6 bytes), crc 0xFA72 matches\n"
            "bitmap 2: 9 x 3, size 6, offset 6: data at 38 (6 bytes), crc 0x01D3 matches\n"
            "picture 1: bitmaps 1 and 2, 9 x 3, three tones\n");
}

TEST_F(Listing, Pictures) {
  struct Case {
    std::vector<FixtureBitmap> bitmaps;
    std::vector<std::string> options;
    std::string pictures;
  };
  const FixtureBitmap icon = MakeBitmap(24, 24, Checker);
  const FixtureBitmap large = MakeBitmap(48, 40, Checker);
  const FixtureBitmap odd = MakeBitmap(213, 5, Left);
  const Case cases[] = {
      {{icon, large, large},
       {},
       "picture 1: bitmap 1, 24 x 24, two tones\n"
       "picture 2: bitmaps 2 and 3, 48 x 40, three tones\n"},
      {{icon, large, large},
       {"-p", "none"},
       "picture 1: bitmap 1, 24 x 24, two tones\n"
       "picture 2: bitmap 2, 48 x 40, two tones\n"
       "picture 3: bitmap 3, 48 x 40, two tones\n"},
      {{large, large, odd, odd},
       {},
       "picture 1: bitmaps 1 and 2, 48 x 40, three tones\n"
       "picture 2: bitmaps 3 and 4, 213 x 5, three tones\n"},
      {{large, odd},
       {},
       "picture 1: bitmap 1, 48 x 40, two tones\npicture 2: bitmap 2, 213 x 5, two tones\n"},
      // No picture of no rows or no columns.
      {{MakeBitmap(9, 0, Left), odd, MakeBitmap(0, 2, Left)},
       {},
       "picture 1: bitmap 2, 213 x 5, two tones\n"},
      {{}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    Put("x.pic", BuildPic(c.bitmaps));
    std::vector<std::string> arguments = c.options;
    arguments.push_back("x.pic");
    const RunResult run = Run(arguments);
    EXPECT_EQ(run.status, kSound);
    EXPECT_EQ(LinesFrom(run.out, "picture"), c.pictures);
    EXPECT_EQ(LinesFrom(run.out, "bitmap ").empty(), c.bitmaps.empty());
  }
}

TEST_F(Listing, NamesEachFault) {
  struct Case {
    std::function<void(std::vector<uint8_t>&)> spoil;
    std::string message;
    int status;
  };
  const Case cases[] = {
      {[](auto& f) { f[3] = 0xDD; }, "inkpeek: x.pic: not a PIC, MBM, AIF or Sketch file\n",
       kNotDone},
      {[](auto& f) { f.resize(3); }, "inkpeek: x.pic: not a PIC, MBM, AIF or Sketch file\n",
       kNotDone},
      {[](auto& f) { f.clear(); }, "inkpeek: x.pic: not a PIC, MBM, AIF or Sketch file\n",
       kNotDone},
      {[](auto& f) { f.resize(6); }, "inkpeek: x.pic: the header is cut short (6 of 8 bytes)\n",
       kFaults},
      {[](auto& f) { f[5] = '1'; }, "inkpeek: x.pic: unknown version \"01\", read as \"00\"\n",
       kFaults},
      {[](auto& f) { f[4] = 0; }, "inkpeek: x.pic: unknown version 0x00 0x30, read as \"00\"\n",
       kFaults},
      {[](auto& f) { f.resize(DescriptorAt(1) + 11); },
       "inkpeek: x.pic: the descriptor table is cut short: 1 of 2 descriptors in the file\n"
       "inkpeek: x.pic: bitmap 1: its data lies outside the file\n",
       kFaults},
      {[](auto& f) { Put16(f, FieldAt(1, 6), 8); },
       "inkpeek: x.pic: bitmap 2: the size field says 8, but 9 x 3 packs to 6 bytes\n", kFaults},
      // Bitmap 1's bytes are then used by nothing.
      {[](auto& f) { Put32(f, FieldAt(0, 8), 0x7FFFFFFF); },
       "inkpeek: x.pic: bitmap 1: its data lies outside the file\n"
       "inkpeek: x.pic: bitmap 2: 6 unused bytes before its data\n",
       kFaults},
      {[](auto& f) { f.pop_back(); },
       "inkpeek: x.pic: bitmap 2: its data lies partly outside the file\n", kFaults},
      {[](auto& f) { f[40] ^= 0x80; },
       "inkpeek: x.pic: bitmap 2: the CRC does not match (stored 0x01D3, data 0xDCEB)\n", kFaults},
      {[](auto& f) {
         f.insert(f.end(), {1, 2, 3});
       },
       "inkpeek: x.pic: 3 bytes beyond the last bitmap\n", kSound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<uint8_t> file = TwoPlanes();
    c.spoil(file);
    Put("x.pic", file);
    const RunResult run = Run({"x.pic"});
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.status, c.status);
    // A PIC file is listed whatever its faults; what is not one is not.
    EXPECT_EQ(run.out.empty(), c.status == kNotDone);
  }
}

// Bitmap `k` of `file` pointed at `at`, its CRC field made its data's.
void PointAt(std::vector<uint8_t>& file, size_t k, int64_t at) {
  Put32(file, FieldAt(k, 8), static_cast<uint32_t>(at - static_cast<int64_t>(FieldAt(k + 1, 0))));
  Put16(file, FieldAt(k, 0), Crc16Update(std::span(file).subspan(at, 6), 0));
}

std::string Crc(const std::vector<uint8_t>& file, size_t at, size_t count) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", Crc16Update(std::span(file).subspan(at, count), 0));
  return text;
}

TEST_F(Listing, DataOnTheHeaderIsNamed) {
  // One bitmap of 16 x 4 whose 8 bytes of data are the header itself.
  std::vector<uint8_t> file = BuildPic({MakeBitmap(16, 4, Checker)});
  file.resize(20);
  Put32(file, FieldAt(0, 8), static_cast<uint32_t>(-20));
  Put16(file, FieldAt(0, 0), Crc16Update(std::span(file).first(8), 0));
  Put("ih.pic", file);
  const RunResult run = Run({"ih.pic"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out,
            "ih.pic: 1 bitmap, 20 bytes\n"
            "bitmap 1: 16 x 4, size 8, offset -20: data at 0 (8 bytes), on the header, crc " +
                Crc(file, 0, 8) +
                " matches\n"
                "picture 1: bitmap 1, 16 x 4, two tones\n");
  EXPECT_EQ(run.err, "inkpeek: ih.pic: bitmap 1: its data lies on the header\n");
}

TEST_F(Listing, SharedAndUnusedBytesAreNamed) {
  // Bitmap 2 of two planes of 9 x 3 (data at 32 and 38, a 44-byte file),
  // pointed elsewhere; bitmap 1 stays.
  struct Case {
    int64_t at;
    size_t grow;  // bytes added to the file
    std::string line;
    std::string notes;
  };
  const Case cases[] = {
      {32, 0, "offset 0: data at 32 (6 bytes), the same as bitmap 1's",
       "bitmap 2: its data is bitmap 1's\n6 bytes beyond the last bitmap\n"},
      {35, 0, "offset 3: data at 35 (6 bytes), overlapping bitmap 1's",
       "bitmap 2: its data overlaps bitmap 1's\n3 bytes beyond the last bitmap\n"},
      {42, 4, "offset 10: data at 42 (6 bytes), after 4 unused bytes",
       "bitmap 2: 4 unused bytes before its data\n"},
      {39, 1, "offset 7: data at 39 (6 bytes), after 1 unused byte",
       "bitmap 2: 1 unused byte before its data\n"},
      {8, 0, "offset -24: data at 8 (6 bytes), on the descriptor table",
       "bitmap 2: its data lies on the descriptor table\n6 bytes beyond the last bitmap\n"},
      {4, 0, "offset -28: data at 4 (6 bytes), on the header and the descriptor table",
       "bitmap 2: its data lies on the header and the descriptor table\n"
       "6 bytes beyond the last bitmap\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<uint8_t> file = TwoPlanes();
    file.resize(file.size() + c.grow, 0x5A);
    PointAt(file, 1, c.at);
    Put("x.pic", file);
    const RunResult run = Run({"x.pic"});
    EXPECT_EQ(run.status, kSound);
    EXPECT_EQ(LinesFrom(run.out, "bitmap"),
              "bitmap 1: 9 x 3, size 6, offset 12: data at 32 (6 bytes), crc 0xFA72 matches\n"
              "bitmap 2: 9 x 3, size 6, " +
                  c.line + ", crc " + Crc(file, static_cast<size_t>(c.at), 6) + " matches\n");
    std::string notes;
    for (size_t at = 0; at < c.notes.size();) {
      const size_t end = c.notes.find('\n', at) + 1;
      notes += "inkpeek: x.pic: " + c.notes.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(run.err, notes);
  }
}

TEST_F(Listing, ManyDescriptorsOverOneLargeStretch) {
  // A sparse file: 65535 descriptors, each over the same 64 MiB of zeros
  // after the table. Each byte is read once, so it is listed in a moment.
  constexpr uint32_t kCount = 65535;
  constexpr int64_t kTableEnd = 8 + 12 * int64_t{kCount};
  constexpr uint64_t kData = uint64_t{8192} * 8192;  // 65535 x 8192
  std::vector<uint8_t> head(kTableEnd);
  const auto header = EncodeHeader({kCount});
  std::copy(header.begin(), header.end(), head.begin());
  for (uint32_t k = 0; k < kCount; ++k) {
    const auto descriptor = EncodeDescriptor(
        {0, 65535, 8192, 0,
         static_cast<int32_t>(kTableEnd - static_cast<int64_t>(FieldAt(k + 1, 0)))});
    std::copy(descriptor.begin(), descriptor.end(), head.begin() + FieldAt(k, 0));
  }
  Put("wide.pic", head);
  std::filesystem::resize_file(folder_ / "wide.pic", kTableEnd + kData);
  const RunResult run = Run({"-p", "none", "wide.pic"});
  EXPECT_EQ(run.status, kSound);
  const std::string tail = ", size 0, offset ";
  EXPECT_EQ(LinesFrom(run.out, "bitmap 1:"), "bitmap 1: 65535 x 8192" + tail +
                                                 "786408: data at 786428 (67108864 bytes), crc " +
                                                 "0x0000 matches\n");
  EXPECT_EQ(LinesFrom(run.out, "bitmap 65535:"),
            "bitmap 65535: 65535 x 8192" + tail +
                "0: data at 786428 (67108864 bytes), the same as bitmap 1's, crc 0x0000 matches\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 2 * kCount);
  EXPECT_EQ(LinesFrom(run.err, "inkpeek: wide.pic: bitmap 2: "),
            "inkpeek: wide.pic: bitmap 2: its data is bitmap 1's\n");
}

TEST_F(Listing, FaultsShowInTheBitmapLines) {
  std::vector<uint8_t> file = TwoPlanes();
  Put16(file, FieldAt(0, 6), 8);
  file[40] ^= 0x80;
  file.pop_back();
  Put("x.pic", file);
  EXPECT_EQ(LinesFrom(Run({"x.pic"}).out, "bitmap"),
            "bitmap 1: 9 x 3, size 8 (9 x 3 packs to 6), offset 12: data at 32 (6 bytes), crc "
            "0xFA72 matches\n"
            "bitmap 2: 9 x 3, size 6, offset 6: data at 38 (6 bytes), partly outside the file, crc "
            "0x01D3 not checked\n");
  file = TwoPlanes();
  file[40] ^= 0x80;
  Put("x.pic", file);
  EXPECT_EQ(LinesFrom(Run({"x.pic"}).out, "bitmap 2"),
            "bitmap 2: 9 x 3, size 6, offset 6: data at 38 (6 bytes), crc 0x01D3, the data's is "
            "0xDCEB\n");
}

TEST_F(Listing, TruncatedAtEveryByte) {
  const std::vector<uint8_t> whole = TwoPlanes();
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    Put("x.pic", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    const int expected = size < 4 ? kNotDone : size < whole.size() ? kFaults : kSound;
    EXPECT_EQ(Run({"x.pic"}).status, expected);
  }
}

TEST_F(Listing, ClaimsBeyondTheFile) {
  // 40 bytes that claim 65535 bitmaps of 32767 x 32767.
  std::vector<uint8_t> file = BuildPic({MakeBitmap(8, 1, Checker)});
  Put16(file, 6, 0xFFFF);
  Put16(file, FieldAt(0, 2), 32767);
  Put16(file, FieldAt(0, 4), 32767);
  file.resize(40, 0);
  Put("x.pic", file);
  const RunResult run = Run({"x.pic"});
  EXPECT_EQ(run.status, kFaults);
  EXPECT_EQ(LinesFrom(run.out, "picture"),
            "picture 1: bitmap 1, 32767 x 32767, two tones, its data is not all in the file\n");
}

TEST_F(Listing, FilesThatCannotBeRead) {
  Put("good.pic", TwoPlanes());
  std::filesystem::create_directory(folder_ / "folder.pic");
  const RunResult run = Run({"missing.pic", "folder.pic", "good.pic"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err,
            "inkpeek: missing.pic: No such file or directory\n"
            "inkpeek: folder.pic: is a folder\n");
  // The rest are still listed.
  EXPECT_EQ(LinesFrom(run.out, "good.pic"), "good.pic: 2 bitmaps, 44 bytes\n");
}

TEST_F(Listing, StatusIsTheWorstOfAllFiles) {
  Put("good.pic", TwoPlanes());
  std::vector<uint8_t> bad = TwoPlanes();
  bad[40] ^= 1;
  Put("bad.pic", bad);
  EXPECT_EQ(Run({"good.pic", "good.pic"}).status, kSound);
  const RunResult run = Run({"bad.pic", "good.pic"});
  EXPECT_EQ(run.status, kFaults);
  EXPECT_NE(run.out.find("\n\ngood.pic: 2 bitmaps"), std::string::npos) << run.out;
}

TEST_F(Listing, PairsAllRefusesWhatCannotPair) {
  Put("odd.pic",
      BuildPic({MakeBitmap(9, 3, Left), MakeBitmap(9, 3, Left), MakeBitmap(9, 3, Left)}));
  Put("mixed.pic", BuildPic({MakeBitmap(9, 3, Left), MakeBitmap(9, 4, Left)}));
  RunResult run = Run({"--pairs", "all", "odd.pic"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err, "inkpeek: odd.pic: cannot pair every bitmap: the count is odd\n");
  run = Run({"--pairs=all", "mixed.pic"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.err,
            "inkpeek: mixed.pic: cannot pair every bitmap: bitmaps 1 and 2 differ in size\n");
}

TEST_F(Listing, HelpVersionAndBadOptions) {
  RunResult run = Run({"--help"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out.rfind("Usage: inkpeek [OPTION]... FILE [OUTPUT]\n", 0), 0u);
  run = Run({"-V"});
  EXPECT_EQ(run.out, "inkpeek 1.0\n");
  run = Run({"--pairs", "two", "x.pic"});
  EXPECT_EQ(run.status, kNotDone);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "inkpeek: invalid mode 'two' for --pairs (auto, none or all)\n"
            "Try 'inkpeek --help' for more information.\n");
}

}  // namespace
}  // namespace psion::testing
