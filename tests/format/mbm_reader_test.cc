#include "format/mbm_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "format/epoc_palettes.h"
#include "format/epoc_pictures.h"
#include "format/mbm_listing.h"
#include "format/mbm_pixels.h"
#include "format/mbm_rows.h"
#include "format/rle_walk.h"
#include "tests/support/mbm_fixture.h"
#include "tests/support/series5_samples.h"

namespace psion {
namespace {

MbmFile Check(const std::vector<uint8_t>& bytes) {
  MemorySource source(bytes);
  MbmFile file = ReadMbmLayout(source);
  if (file.Readable()) CheckMbmData(source, file);
  return file;
}

std::vector<std::string> Findings(const MbmFile& file) {
  std::vector<std::string> texts;
  ForEachMbmFinding(file, [&](const Finding& f) { texts.push_back(f.text); });
  return texts;
}

// The bitmap's pixels unpacked, row after row.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& bytes, size_t index) {
  MemorySource source(bytes);
  const MbmFile file = ReadMbmLayout(source);
  const MbmBitmap& b = file.bitmaps.at(index);
  const PixelFormat format = *FormatOf(b.header);
  MbmRows rows(source, b);
  std::vector<uint8_t> row(rows.row_bytes());
  std::vector<uint8_t> pixels(b.header.width * UnpackedPixelBytes(format) * b.header.height);
  const size_t stride = b.header.width * UnpackedPixelBytes(format);
  for (size_t y = 0; y < b.header.height; ++y) {
    EXPECT_EQ(rows.Next(row), MbmRows::Result::kRow);
    UnpackPixels(row, format, std::span(pixels).subspan(y * stride, stride));
  }
  EXPECT_FALSE(rows.RunsPastRows());
  return pixels;
}

std::vector<uint8_t> Bytes(std::span<const uint8_t> sample) {
  return {sample.begin(), sample.end()};
}

struct Known {
  uint32_t x, y;
  uint8_t level;
};

TEST(MbmSamples, ReadBackAsTheyShow) {
  // Histograms and pixels from the drawings as they look: a car, the word
  // "StereoVu", and a busy test picture, each mostly white (level 3).
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t width, height, compression;
    std::array<size_t, 4> histogram;
    std::vector<Known> known;
  };
  const Case cases[] = {
      {"car.mbm",
       Bytes(series5_samples::kCar),
       100,
       40,
       1,
       {208, 766, 54, 2972},
       {{0, 0, 3}, {10, 22, 1}, {66, 8, 0}, {30, 17, 2}, {99, 39, 3}}},
      {"stereovu.mbm",
       Bytes(series5_samples::kStereovu),
       100,
       40,
       1,
       {0, 512, 496, 2992},
       {{0, 0, 3}, {66, 8, 2}, {30, 17, 1}}},
      {"bg_test.mbm",
       Bytes(series5_samples::kBgTest),
       100,
       100,
       0,
       {2344, 1578, 1094, 4984},
       {{0, 0, 3}, {63, 0, 0}, {0, 12, 0}, {99, 99, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MbmFile file = Check(c.bytes);
    ASSERT_TRUE(file.Readable());
    EXPECT_TRUE(file.Sound()) << testing::PrintToString(Findings(file));
    EXPECT_EQ(file.kind, EpocKind::kMbm);
    ASSERT_EQ(file.bitmaps.size(), 1u);
    const MbmBitmap& b = file.bitmaps[0];
    EXPECT_EQ(b.header.width, c.width);
    EXPECT_EQ(b.header.height, c.height);
    EXPECT_EQ(b.header.bits_per_pixel, 2u);
    EXPECT_EQ(b.header.compression, c.compression);
    EXPECT_EQ(b.row_bytes(), 28u);  // 25 bytes padded to 32 bits, not to 64
    const std::vector<uint8_t> pixels = Pixels(c.bytes, 0);
    std::array<size_t, 4> histogram = {};
    for (const uint8_t p : pixels) ++histogram.at(p);
    EXPECT_EQ(histogram, c.histogram);
    for (const Known& k : c.known)
      EXPECT_EQ(pixels[k.y * c.width + k.x], k.level) << k.x << "," << k.y;
  }
}

TEST(MbmDepths, EachDepthUnpacks) {
  // Two pixels a bitmap, in one row padded to 32 bits: the first from the
  // low bits.
  struct Case {
    uint32_t bits, color;
    std::vector<uint8_t> row;
    std::vector<Rgb> colors;
  };
  const Case cases[] = {
      {1, 0, {0b10, 0, 0, 0}, {{0, 0, 0}, {255, 255, 255}}},
      {2, 0, {0b0111, 0, 0, 0}, {{255, 255, 255}, {85, 85, 85}}},
      {4, 0, {0x5F, 0, 0, 0}, {{255, 255, 255}, {85, 85, 85}}},
      {8, 0, {0x00, 0x80, 0, 0}, {{0, 0, 0}, {128, 128, 128}}},
      {4, 1, {0xD9, 0, 0, 0}, {{0, 0, 0xFF}, {0, 0x80, 0x80}}},  // blue, dark cyan
      {8, 1, {0x05, 0xFF, 0, 0}, {{0xFF, 0, 0}, {0xFF, 0xFF, 0xFF}}},
      {12, 1, {0x0F, 0x0F, 0xF0, 0x00}, {{0xFF, 0, 0xFF}, {0, 0xFF, 0}}},
      {16, 1, {0x00, 0xF8, 0x1F, 0x00}, {{0xFF, 0, 0}, {0, 0, 0xFF}}},
      {24, 1, {0x01, 0x02, 0x03, 0xFF, 0x00, 0x00, 0, 0}, {{3, 2, 1}, {0, 0, 0xFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.color ? " colour" : " gray"));
    const std::vector<uint8_t> bytes = MakeMbm({{2, 1, c.bits, c.color, 0, c.row}});
    const MbmFile file = Check(bytes);
    ASSERT_TRUE(file.Sound()) << testing::PrintToString(Findings(file));
    const PixelFormat format = *FormatOf(file.bitmaps[0].header);
    const std::vector<uint8_t> pixels = Pixels(bytes, 0);
    const size_t step = UnpackedPixelBytes(format);
    for (size_t x = 0; x < 2; ++x) {
      EXPECT_EQ(PixelColor(format, std::span(pixels).subspan(x * step, step)), c.colors[x]) << x;
    }
  }
}

TEST(MbmRle, EachKindUnpacks) {
  // 4 x 2 pixels, each row's bytes given whole; the runs cross the rows.
  struct Case {
    uint32_t bits, color, compression;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> rows;  // as stored, padding and all
  };
  const Case cases[] = {
      // 3 + 1 = 4 bytes of 0xAA, then 0x100 - 0xFC = 4 bytes as they are.
      {8, 0, 1, {0x03, 0xAA, 0xFC, 1, 2, 3, 4}, {0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3, 4}},
      // A word's top 4 bits: the repeats less one.
      {12,
       1,
       2,
       {0x21, 0x2F, 0x02, 0x00, 0x05, 0x30},
       {0x21, 0x0F, 0x21, 0x0F, 0x21, 0x0F, 0x02, 0x00, 0x05, 0x00, 0x05, 0x00, 0x05, 0x00, 0x05,
        0x00}},
      {16,
       1,
       3,
       {0x04, 0x34, 0x12, 0xFD, 1, 0, 2, 0, 3, 0},
       {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 1, 0, 2, 0, 3, 0}},
      // 24 bits: rows of 12 bytes, no padding at a width of 4.
      {24, 1, 4, {0x06, 1, 2, 3, 0xFF, 9, 8, 7}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3,
                                                  1, 2, 3, 1, 2, 3, 1, 2, 3, 9, 8, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::vector<uint8_t> bytes = MakeMbm({{4, 2, c.bits, c.color, c.compression, c.stream}});
    const MbmFile file = Check(bytes);
    ASSERT_TRUE(file.Sound()) << testing::PrintToString(Findings(file));
    MemorySource source(bytes);
    MbmRows rows(source, file.bitmaps[0]);
    std::vector<uint8_t> all(c.rows.size());
    const size_t row_bytes = rows.row_bytes();
    ASSERT_EQ(row_bytes * 2, c.rows.size());
    for (size_t y = 0; y < 2; ++y) {
      ASSERT_EQ(rows.Next(std::span(all).subspan(y * row_bytes, row_bytes)), MbmRows::Result::kRow);
    }
    EXPECT_EQ(all, c.rows);
    EXPECT_FALSE(rows.RunsPastRows());
  }
}

TEST(MbmKinds, KnownFromTheUidsAlone) {
  const std::vector<uint8_t> row = {0xFF, 0, 0, 0};
  EXPECT_EQ(Check(MakeMbm({{4, 1, 2, 0, 0, row}})).kind, EpocKind::kMbm);
  const MbmFile exported = Check(MakeMbm({{4, 1, 2, 0, 0, row}}, kExportedBitmapUid));
  EXPECT_EQ(exported.kind, EpocKind::kExportedMbm);
  EXPECT_TRUE(exported.Sound());
  const MbmFile other = Check(MakeMbm({{4, 1, 2, 0, 0, row}}, 0x1000006D));
  EXPECT_TRUE(other.epoc);
  EXPECT_FALSE(other.Readable());
  std::vector<uint8_t> pic = {'P', 'I', 'C', 0xDC, '0', '0', 0, 0};
  EXPECT_FALSE(Check(pic).epoc);
}

TEST(Aif, IconsPairWithTheirMasks) {
  const std::vector<uint8_t> icon = {0x1B, 0, 0, 0, 0xE4, 0, 0, 0};  // 4 x 2, 2 bits
  const std::vector<uint8_t> mask = {0x06, 0, 0, 0, 0x09, 0, 0, 0};  // 4 x 2, 1 bit
  // The captions follow the bitmaps, and are not taken for one.
  const std::vector<uint8_t> captions = {0x1E, 'S', 'k', 'e', 't', 'c', 'h', 0x09, 0};
  const std::vector<uint8_t> bytes = MakeAif(
      {{4, 2, 2, 0, 0, icon}, {4, 2, 1, 0, 0, mask}, {8, 2, 1, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0}}},
      captions);
  const MbmFile file = Check(bytes);
  ASSERT_TRUE(file.Readable());
  EXPECT_TRUE(file.Sound()) << testing::PrintToString(Findings(file));
  ASSERT_EQ(file.bitmaps.size(), 3u);
  const std::vector<EpocPicture> pictures = EpocPictures(file, false);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].bitmap, 0u);
  EXPECT_EQ(pictures[0].mask, 1u);
  EXPECT_FALSE(pictures[1].mask);  // the last has no partner of its size
  EXPECT_EQ(EpocPictures(file, true).size(), 3u);
  EXPECT_EQ(Pixels(bytes, 1), (std::vector<uint8_t>{0, 1, 1, 0, 1, 0, 0, 1}));
}

TEST(Palettes, MachineOrder) {
  EXPECT_EQ(Color16(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Color16(9), (Rgb{0, 0, 0xFF}));
  EXPECT_EQ(Color16(0xD), (Rgb{0, 0x80, 0x80}));
  EXPECT_EQ(Color16(15), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Color256(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Color256(1), (Rgb{0x33, 0, 0}));
  EXPECT_EQ(Color256(107), (Rgb{0xFF, 0xFF, 0x66}));
  EXPECT_EQ(Color256(108), (Rgb{0x11, 0x11, 0x11}));
  EXPECT_EQ(Color256(148), (Rgb{0, 0, 0x99}));
  EXPECT_EQ(Color256(255), (Rgb{0xFF, 0xFF, 0xFF}));
}

// Each damaged file against what is said of it.
TEST(MbmFaults, NamedAtTheirBitmap) {
  const std::vector<uint8_t> car = Bytes(series5_samples::kCar);
  const std::vector<uint8_t> plain = Bytes(series5_samples::kBgTest);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> findings;
  };
  auto with = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    PutLong(bytes, at, value);
    return bytes;
  };
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const std::vector<uint8_t> row = {0xFF, 0, 0, 0};
  const Case cases[] = {
      {"cut in its header", cut(car, 12), {"the header is cut short (12 of 20 bytes)"}},
      {"cut in its data", cut(car, 300), {"the trailer offset 432 lies outside the file"}},
      {"trailer cut", cut(car, 436), {"the trailer is cut short: 0 of 1 offset in the file"}},
      {"trailer outside", with(car, 16, 5000), {"the trailer offset 5000 lies outside the file"}},
      {"bitmap outside",
       with(car, 436, 4000),
       {"bitmap 1: its header at 4000 lies outside the file"}},
      {"length past the end",
       with(car, 20, 4000),
       {"bitmap 1: its length 4000 runs past the end of the file"}},
      {"header length",
       with(car, 24, 44),
       {"bitmap 1: its header length is 44 and its length 412 (a header is 40 bytes)"}},
      {"plain data short",
       with(plain, 24 + 4 + 4, 101),
       {"bitmap 1: its data is 2800 bytes, but 100 x 101 at 2 bits a pixel makes 2828 bytes"}},
      {"huge",
       with(with(car, 28, 0x80000000), 32, 0x80000000),
       {"bitmap 1: 2147483648 x 2147483648 is larger than 65535 pixels a side"}},
      {"more than the data holds",
       with(car, 32, 4000),
       {"bitmap 1: its 372 bytes of byte RLE cannot make its rows: 100 x 4000 at 2 bits a pixel "
        "makes 112000 bytes"}},
      {"rle ends early",
       with(car, 32, 41),
       {"bitmap 1: its byte RLE data ends early, in row 41 of 41"}},
      {"rle runs past", with(car, 32, 39), {"bitmap 1: its byte RLE data runs past its last row"}},
      {"unknown depth",
       with(car, 44, 3),
       {"bitmap 1: 3 bits a pixel, colour field 0: no known kind of pixel"}},
      {"misfit", with(car, 56, 3), {"bitmap 1: 16-bit RLE on pixels of 2 bits"}},
      {"unknown compression", with(car, 56, 9), {"bitmap 1: unknown compression 9"}},
      {"checksum",
       with(car, 12, 0),
       {"the UID checksum is 0x00000000, but the UIDs make 0x47396439"}},
      {"second of two",
       MakeMbm({{4, 1, 2, 0, 0, row}, {4, 1, 2, 0, 1, {0x7F, 0xFF}}}),
       {"bitmap 2: its byte RLE data runs past its last row"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MbmFile file = Check(c.bytes);
    EXPECT_TRUE(file.epoc);
    EXPECT_EQ(Findings(file), c.findings);
    EXPECT_FALSE(file.Sound());
  }
}

TEST(MbmListing, SaysWhatEachBitmapIs) {
  const MbmFile file = Check(Bytes(series5_samples::kCar));
  std::ostringstream out;
  WriteMbmListing(out, "car.mbm", file, EpocPictures(file, false));
  EXPECT_EQ(out.str(),
            "car.mbm: an MBM file, 1 bitmap, 440 bytes\n"
            "bitmap 1: 100 x 40, 2 bits a pixel, gray, byte RLE, header at 20, data at 60 (372 "
            "bytes)\n");
}

}  // namespace
}  // namespace psion

namespace psion {
namespace {

// The walk that checks compressed data finds the same however its data is
// cut into blocks: a code, a literal's bytes and a repeat's value may each
// be split between two.
TEST(RleWalk, SameInBlocksOfAnySize) {
  struct Case {
    const char* what;
    Compression compression;
    std::vector<uint8_t> data;
    uint64_t want;
    bool ends_early, runs_past;
  };
  const Case cases[] = {
      {"byte rle whole",
       Compression::kByteRle,
       {0x03, 0xAA, 0xFC, 1, 2, 3, 4, 0x01, 7},
       10,
       false,
       false},
      {"byte rle short",
       Compression::kByteRle,
       {0x03, 0xAA, 0xFC, 1, 2, 3, 4, 0x01, 7},
       11,
       true,
       false},
      {"byte rle past",
       Compression::kByteRle,
       {0x03, 0xAA, 0xFC, 1, 2, 3, 4, 0x01, 7},
       9,
       false,
       true},
      {"literal past", Compression::kByteRle, {0x03, 0xAA, 0xFC, 1, 2, 3, 4}, 6, false, true},
      {"value missing", Compression::kRle24, {0x01, 1, 2, 3, 0x00, 4, 5}, 9, true, false},
      {"24-bit in padding", Compression::kRle24, {0x01, 1, 2, 3, 0xFF, 4, 5, 6}, 8, false, false},
      {"12-bit", Compression::kRle12, {0x21, 0x2F, 0x02, 0x00, 0x05, 0x30}, 16, false, false},
      {"12-bit past", Compression::kRle12, {0x21, 0x2F, 0x02, 0x00, 0x05, 0x30}, 12, false, true},
  };
  for (const Case& c : cases) {
    for (size_t block = 1; block <= c.data.size(); ++block) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(block));
      RleWalk walk(c.compression, c.want);
      for (size_t at = 0; at < c.data.size(); at += block) {
        if (!walk.Take(std::span(c.data).subspan(at, std::min(block, c.data.size() - at)))) break;
      }
      EXPECT_EQ(walk.EndsEarly(), c.ends_early);
      EXPECT_EQ(walk.RunsPastRows(), c.runs_past);
    }
  }
}

}  // namespace
}  // namespace psion

namespace psion {
namespace {

// A trailer of 70000 offsets, all to the one bitmap: the first 65535 are
// read, a block at a time, and the rest named.
TEST(MbmFaults, NoMoreThan65535Bitmaps) {
  std::vector<uint8_t> bytes = MakeMbm({{4, 1, 2, 0, 0, {0xFF, 0, 0, 0}}});
  const size_t trailer = bytes.size() - 8;
  PutLong(bytes, trailer, 70000);
  for (size_t i = 1; i < 70000; ++i) {
    for (const uint8_t b : {20, 0, 0, 0}) bytes.push_back(b);
  }
  const MbmFile file = Check(bytes);
  ASSERT_EQ(file.bitmaps.size(), kMostBitmaps);
  EXPECT_EQ(file.bitmaps.back().at, 20u);
  EXPECT_EQ(file.bitmaps.back().fault, BitmapFault::kNone);
  EXPECT_EQ(
      Findings(file),
      (std::vector<std::string>{"the trailer names 70000 bitmaps; the first 65535 are read"}));
}

}  // namespace
}  // namespace psion

namespace psion {
namespace {

TEST(Sketch, ItsBitmapFromTheSketchSection) {
  const std::vector<uint8_t> rows = {0x1B, 0, 0, 0, 0xE4, 0, 0, 0};
  const std::vector<uint8_t> bytes = MakeSketch({4, 2, 2, 0, 0, rows});
  const MbmFile file = Check(bytes);
  EXPECT_EQ(file.kind, EpocKind::kSketch);
  ASSERT_TRUE(file.Sound()) << testing::PrintToString(Findings(file));
  ASSERT_EQ(file.bitmaps.size(), 1u);
  EXPECT_EQ(file.bitmaps[0].at, 37u + 18);
  EXPECT_EQ(Pixels(bytes, 0), (std::vector<uint8_t>{3, 2, 1, 0, 0, 1, 2, 3}));
  // The page's four words, little-endian.
  const SketchPage page =
      Check(MakeSketch({4, 2, 2, 0, 0, rows}, {0x0280, 240, 300, 2})).sketch_page;
  EXPECT_EQ((std::array<unsigned, 4>{page.width, page.height, page.x, page.y}),
            (std::array<unsigned, 4>{640, 240, 300, 2}));

  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    std::string finding;
  };
  const Case cases[] = {
      {"table outside", 16, 900, "the section table offset 900 lies outside the file"},
      {"no sketch section", 29, 0x10000089, "the section table names no Sketch section"},
      {"section outside", 33, 5000, "bitmap 1: its header at 5018 lies outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    PutLong(damaged, c.at, c.value);
    EXPECT_EQ(Findings(Check(damaged)), std::vector<std::string>{c.finding});
  }
  std::vector<uint8_t> cut = bytes;
  cut[20] = 40;  // 40 longs, more than the file holds
  EXPECT_EQ(Findings(Check(cut)), std::vector<std::string>{"the section table is cut short"});
}

}  // namespace
}  // namespace psion
