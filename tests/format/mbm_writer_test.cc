#include "format/mbm_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "format/epoc_palettes.h"
#include "format/palette_grays.h"
#include "tests/support/mbm_read_back.h"

namespace psion {
namespace {

enum class Pattern { kFlat, kStripes, kNoise };

std::vector<uint8_t> Pixels(uint32_t width, uint32_t height, uint32_t bits, Pattern pattern) {
  std::vector<uint8_t> pixels(size_t{width} * height);
  const uint32_t top = bits == 8 ? 256 : 1u << bits;
  uint32_t noise = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    noise = noise * 1103515245 + 12345;
    const size_t x = i % width;
    const uint32_t value = pattern == Pattern::kFlat      ? top - 1
                           : pattern == Pattern::kStripes ? static_cast<uint32_t>(x / 16)
                                                          : noise >> 16;
    pixels[i] = static_cast<uint8_t>(value % top);
  }
  return pixels;
}

TEST(MbmWriter, ReadsBackPixelForPixel) {
  struct Case {
    uint32_t width, height, bits;
    bool color;
    Pattern pattern;
    // What the writer keeps, where it is plain to see: flat and striped
    // rows compress, noise does not (but for its rows' padding).
    std::optional<Compression> compression;
  };
  // Widths that end inside a byte and inside a 32-bit word, one pixel, and
  // the screens of the Series 5 and the Series 7.
  const Case cases[] = {
      {1, 1, 1, false, Pattern::kNoise, std::nullopt},
      {33, 7, 1, false, Pattern::kNoise, std::nullopt},
      {240, 80, 1, false, Pattern::kFlat, Compression::kByteRle},
      {17, 9, 2, false, Pattern::kNoise, std::nullopt},
      {213, 160, 2, false, Pattern::kStripes, Compression::kByteRle},
      {7, 3, 4, false, Pattern::kNoise, std::nullopt},
      {640, 240, 4, false, Pattern::kFlat, Compression::kByteRle},
      {641, 5, 4, false, Pattern::kNoise, Compression::kNone},
      {5, 5, 8, false, Pattern::kNoise, std::nullopt},
      {300, 2, 8, false, Pattern::kStripes, Compression::kByteRle},
      {640, 480, 8, true, Pattern::kFlat, Compression::kByteRle},
      {99, 31, 8, true, Pattern::kNoise, Compression::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.bits) + (c.color ? " colour" : " gray"));
    const std::vector<uint8_t> pixels = Pixels(c.width, c.height, c.bits, c.pattern);
    const MbmImage image = {c.width, c.height, c.bits, c.color, pixels};
    ASSERT_EQ(CheckMbmImages({&image, 1}), MbmRefusal::kNone);
    const std::vector<uint8_t> bytes = WriteMbmFile({&image, 1});
    const ReadBack back = ReadBackMbm(bytes);
    ASSERT_TRUE(back.file.Sound());
    EXPECT_EQ(back.file.kind, EpocKind::kMbm);
    ASSERT_EQ(back.file.bitmaps.size(), 1u);
    const BitmapHeader& header = back.file.bitmaps[0].header;
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.bits_per_pixel, c.bits);
    EXPECT_EQ(header.color, c.color ? 1u : 0u);
    const MbmBitmap& bitmap = back.file.bitmaps[0];
    EXPECT_LE(bitmap.data_bytes, bitmap.row_bytes() * c.height);
    if (c.compression) {
      EXPECT_EQ(bitmap.compression(), *c.compression);
    }
    EXPECT_EQ(back.pixels[0], pixels);
  }
}

// The UIDs and their checksum, "constant for all MBM's", and the first
// bitmap at 0x14, as the Epoc32 file formats of koeniglich.de and
// newlc.com's "The MBM file format" give them.
TEST(MbmWriter, StartsAsPublished) {
  const std::vector<uint8_t> pixels(4, 1);
  const MbmImage image = {2, 2, 1, false, pixels};
  const std::vector<uint8_t> file = WriteMbmFile({&image, 1});
  const std::vector<uint8_t> start(file.begin(), file.begin() + 16);
  EXPECT_EQ(start, (std::vector<uint8_t>{0x37, 0, 0, 0x10, 0x42, 0, 0, 0x10, 0, 0, 0, 0, 0x39, 0x64,
                                         0x39, 0x47}));
  const std::vector<uint8_t> trailer(file.end() - 8, file.end());
  EXPECT_EQ(trailer, (std::vector<uint8_t>{1, 0, 0, 0, 0x14, 0, 0, 0}));
}

TEST(MbmWriter, KeepsBitmapsInOrder) {
  const std::vector<uint8_t> first = Pixels(24, 24, 4, Pattern::kNoise);
  const std::vector<uint8_t> second = Pixels(48, 10, 1, Pattern::kStripes);
  const MbmImage images[] = {{24, 24, 4, false, first}, {48, 10, 1, false, second}};
  const ReadBack back = ReadBackMbm(WriteMbmFile(images));
  ASSERT_TRUE(back.file.Sound());
  ASSERT_EQ(back.pixels.size(), 2u);
  EXPECT_EQ(back.pixels[0], first);
  EXPECT_EQ(back.pixels[1], second);
}

TEST(MbmWriter, Refuses) {
  const MbmImage one = {1, 1, 4, false, {}};
  const std::vector<MbmImage> too_many(kMostMbmBitmaps + 1, one);
  struct Case {
    std::vector<MbmImage> images;
    MbmRefusal refusal;
  };
  const Case cases[] = {
      {{}, MbmRefusal::kNoBitmaps},
      {too_many, MbmRefusal::kTooManyBitmaps},
      {{one, {0, 5, 4, false, {}}}, MbmRefusal::kNoPixels},
      {{{5, 0, 8, true, {}}}, MbmRefusal::kNoPixels},
      {{{kMostMbmSide + 1, 1, 1, false, {}}}, MbmRefusal::kTooLarge},
      {{{1, kMostMbmSide + 1, 1, false, {}}}, MbmRefusal::kTooLarge},
      // 65535 rows of 65536 bytes fit the 32-bit offsets once, not twice.
      {{{kMostMbmSide, kMostMbmSide, 8, false, {}}}, MbmRefusal::kNone},
      {{{kMostMbmSide, kMostMbmSide, 8, false, {}}, {kMostMbmSide, kMostMbmSide, 8, false, {}}},
       MbmRefusal::kTooLargeFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckMbmImages(c.images), c.refusal) << static_cast<int>(c.refusal);
  }
}

TEST(ByteRle, KnownAnswers) {
  struct Case {
    std::vector<uint8_t> data, coded;
  };
  std::vector<uint8_t> long_run(130, 0);
  std::vector<uint8_t> long_literal(129);
  for (size_t i = 0; i < long_literal.size(); ++i) long_literal[i] = static_cast<uint8_t>(i);
  // 128 bytes as they are, then the last one alone.
  std::vector<uint8_t> literal_coded(1 + 128 + 2);
  literal_coded[0] = 0x80;
  for (size_t i = 0; i < 128; ++i) literal_coded[1 + i] = static_cast<uint8_t>(i);
  literal_coded[129] = 0xFF;
  literal_coded[130] = 128;
  const Case cases[] = {
      {{}, {}},
      {{5}, {0xFF, 5}},
      {{7, 7}, {1, 7}},
      {{1, 2, 3}, {0xFD, 1, 2, 3}},
      {{1, 2, 2, 3}, {0xFC, 1, 2, 2, 3}},  // a run of two stays in the literal
      {{1, 4, 4, 4}, {0xFF, 1, 2, 4}},
      {long_run, {127, 0, 1, 0}},
      {long_literal, literal_coded},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> coded;
    AppendByteRle(c.data, coded);
    EXPECT_EQ(coded, c.coded) << c.data.size();
  }
}

TEST(PaletteGrays, AreTheSixteenEvenGrays) {
  for (unsigned level = 0; level < kPaletteGrays; ++level) {
    const uint8_t gray = static_cast<uint8_t>(0x11 * level);
    EXPECT_EQ(Color256(PaletteGrayIndex(level)), (Rgb{gray, gray, gray})) << level;
  }
}

}  // namespace
}  // namespace psion
