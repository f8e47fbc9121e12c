#include "format/pic_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/pack_row.h"
#include "tests/support/golden_pics.h"

namespace psion {
namespace {

// RAW pixels (0 black, 255 white) of a bitmap whose packed rows are `packed`.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, BitmapShape shape) {
  // Rows include their padding, so the row size comes from the data and not from the width: 6
  // bytes over 3 rows are 2 bytes for 9 pixels. The height must not be 0.
  const size_t row_bytes = packed.size() / shape.height;
  std::vector<uint8_t> pixels;
  for (size_t row = 0; row < shape.height; ++row) {
    for (size_t x = 0; x < shape.width; ++x) {
      // The lowest bit is the leftmost pixel and a set bit is black. In the row 0x55, 0x01 the
      // pixels 0, 2, 4, 6 and 8 are black.
      const bool black = (packed[row * row_bytes + x / 8] >> (x % 8)) & 1;
      pixels.push_back(black ? 0 : 255);
    }
  }
  return pixels;
}

std::vector<uint8_t> Write(const std::vector<RawBitmap>& bitmaps) {
  std::vector<BitmapShape> shapes(bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) shapes[i] = bitmaps[i].shape;
  EXPECT_EQ(CheckPicShapes(shapes), PicRefusal::kNone);
  std::vector<uint8_t> out(PicFileBytes(shapes));
  WritePicFile(bitmaps, out);
  return out;
}

TEST(PicWriter, OneBitmap) {
  const std::vector<uint8_t> pixels = testing::AsVector(testing::kOneBitmapRaw);
  EXPECT_EQ(Write({{{10, 2}, pixels}}), testing::AsVector(testing::kOneBitmapPic));
}

TEST(PicWriter, TwoBitmapsOfOneSize) {
  const BitmapShape shape = {9, 3};
  const std::vector<uint8_t> first = {0x55, 0x01, 0xAA, 0x00, 0x55, 0x01};
  const std::vector<uint8_t> second = {0x00, 0x00, 0xFF, 0x01, 0x00, 0x00};
  const std::vector<uint8_t> a = Unpack(first, shape);
  const std::vector<uint8_t> b = Unpack(second, shape);
  const std::vector<uint8_t> pic = Write({{shape, a}, {shape, b}});
  // 8 header bytes, two descriptors of 12 and two bitmaps of 6.
  ASSERT_EQ(pic.size(), 44u);
  EXPECT_EQ(std::vector<uint8_t>(pic.begin() + DescriptorAt(0), pic.begin() + DataAreaAt(2)),
            (std::vector<uint8_t>{0x72, 0xFA, 9, 0, 3, 0, 6, 0, 12, 0, 0, 0,  //
                                  0x93, 0x7C, 9, 0, 3, 0, 6, 0, 6,  0, 0, 0}));
  const auto data = pic.begin() + DataAreaAt(2);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 6), first);
  EXPECT_EQ(std::vector<uint8_t>(data + 6, pic.end()), second);
}

TEST(PicWriter, BitmapsOfDifferentSizes) {
  struct Case {
    BitmapShape first, second;
    int32_t second_offset;
  };
  // 8 x 2 packs to 4 bytes and 16 x 3 to 6. The second offset is the size of the first bitmap's
  // data, so it changes with the order while the file stays at 8 + 24 + 10 = 42 bytes.
  const Case cases[] = {{{8, 2}, {16, 3}, 4}, {{16, 3}, {8, 2}, 6}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> a(c.first.width * c.first.height, 0);
    const std::vector<uint8_t> b(c.second.width * c.second.height, 0);
    const std::vector<uint8_t> pic = Write({{c.first, a}, {c.second, b}});
    ASSERT_EQ(pic.size(), 42u);
    constexpr size_t kOffsetField = 8;
    // The low byte of the field is enough, as these offsets are under 256.
    EXPECT_EQ(pic[DescriptorAt(0) + kOffsetField], 12);
    EXPECT_EQ(pic[DescriptorAt(1) + kOffsetField], c.second_offset);
  }
}

// Rows packed many at once are the rows packed one by one, pad bits and
// bytes too, whether or not a row has them (widths of whole 16-pixel words
// go as one long row).
TEST(PicWriter, PackRowsIsEachRowPacked) {
  for (const size_t width : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{32},
                             size_t{100}, size_t{480}}) {
    for (const size_t rows : {size_t{0}, size_t{1}, size_t{3}, size_t{37}}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(rows));
      std::vector<uint8_t> pixels(width * rows);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i * 7 + i / 5) % 3 == 0 ? 0 : 200;
      const size_t row_bytes = PackedRowBytes(width);
      std::vector<uint8_t> one_by_one(row_bytes * rows, 0xAA);
      for (size_t row = 0; row < rows; ++row) {
        PackRow(std::span(pixels).subspan(row * width, width),
                std::span(one_by_one).subspan(row * row_bytes, row_bytes));
      }
      // One byte past the rows shows a write beyond them.
      std::vector<uint8_t> at_once(row_bytes * rows + 1, 0xAA);
      PackRows(pixels, width, rows, std::span(at_once).first(row_bytes * rows));
      EXPECT_EQ(at_once.back(), 0xAA);
      at_once.pop_back();
      EXPECT_EQ(at_once, one_by_one);
    }
  }
}

TEST(PicWriter, Limits) {
  struct Case {
    BitmapShape shape;
    PicRefusal refusal;
  };
  // Packed size must fit in 16 bits: 1024 x 511 takes 128 * 511 = 65408 bytes, and one more row
  // makes 65536. 1100 pixels pad to 138 bytes a row, so 500 rows take 69000.
  const Case cases[] = {
      {{32767, 1}, PicRefusal::kNone},      {{32768, 1}, PicRefusal::kTooWide},
      {{1, 32767}, PicRefusal::kNone},      {{1, 32768}, PicRefusal::kTooHigh},
      {{1024, 511}, PicRefusal::kNone},     {{1024, 512}, PicRefusal::kTooLarge},
      {{1100, 500}, PicRefusal::kTooLarge}, {{480, 160}, PicRefusal::kNone},
  };
  for (const Case& c : cases) {
    const BitmapShape shapes[] = {c.shape, c.shape};
    EXPECT_EQ(CheckPicShapes(shapes), c.refusal) << c.shape.width << " x " << c.shape.height;
  }
  const std::vector<BitmapShape> many(32768, BitmapShape{8, 1});
  EXPECT_EQ(CheckPicShapes(many), PicRefusal::kTooManyBitmaps);
  EXPECT_EQ(CheckPicShapes(std::span(many).first(32767)), PicRefusal::kNone);
}

// The first descriptor's offset field counts the descriptors after it and
// the data of every bitmap but the last: at the most bitmaps of the largest
// size it would pass 2^31 - 1.
TEST(PicWriter, OffsetFieldLimit) {
  const std::vector<BitmapShape> largest(32767, BitmapShape{16, 32767});
  ASSERT_EQ(PackedBitmapBytes(largest[0]), 65534u);
  // 32766 * (65534 + 12) = 2147680236 is over 2147483647, while 32760 bitmaps need only 32759 *
  // 65546 = 2147221414.
  EXPECT_EQ(CheckPicShapes(largest), PicRefusal::kTooLargeFile);
  EXPECT_EQ(CheckPicShapes(std::span(largest).first(32760)), PicRefusal::kNone);
  std::vector<BitmapShape> one_small = largest;
  one_small.back() = BitmapShape{8, 1};  // the last bitmap's data lies before no other's
  EXPECT_EQ(CheckPicShapes(one_small), PicRefusal::kTooLargeFile);
  // The second argument is the data before the last bitmap; with 12 bytes for each of the 32766
  // later descriptors it may just reach kMaxOffset, and one byte more is refused.
  EXPECT_TRUE(OffsetsFit(32767, kMaxOffset - int64_t{12} * 32766));
  EXPECT_FALSE(OffsetsFit(32767, kMaxOffset - int64_t{12} * 32766 + 1));
}

// Bitmaps packed first and written then give the file of their RAW
// pixels, byte for byte: one, several of different sizes, rows of no
// pixels, rows that end mid-byte and mid-word.
TEST(PicWriter, PackedBitmapsGiveTheSameFile) {
  const std::vector<std::vector<BitmapShape>> files = {
      {{10, 2}}, {{9, 3}, {9, 3}}, {{0, 4}, {17, 1}, {33, 5}}, {{1, 1}, {16, 7}, {100, 3}}};
  for (const std::vector<BitmapShape>& shapes : files) {
    SCOPED_TRACE(shapes.size());
    std::vector<std::vector<uint8_t>> raw;
    std::vector<std::vector<uint8_t>> packed;
    std::vector<RawBitmap> raw_bitmaps;
    std::vector<PackedBitmap> packed_bitmaps;
    for (const BitmapShape shape : shapes) {
      std::vector<uint8_t>& pixels = raw.emplace_back(shape.width * shape.height);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i * 7 + i / 5) % 3 == 0 ? 0 : 1;
      std::vector<uint8_t>& bits = packed.emplace_back(PackedBitmapBytes(shape), 0xEE);
      PackRows(pixels, shape.width, shape.height, bits);
    }
    for (size_t k = 0; k < shapes.size(); ++k) {
      raw_bitmaps.push_back({shapes[k], raw[k]});
      packed_bitmaps.push_back({shapes[k], packed[k]});
    }
    std::vector<uint8_t> file(PicFileBytes(shapes), 0xEE);
    WritePackedPicFile(packed_bitmaps, file);
    EXPECT_EQ(file, Write(raw_bitmaps));
  }
}

}  // namespace
}  // namespace psion
