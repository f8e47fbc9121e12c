#include "format/pack_row.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "format/pack_blocks.h"

namespace psion {
namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> packed(PackedRowBytes(pixels.size()) + 4, 0xAA);
  const size_t count = PackRow(pixels, packed);
  EXPECT_EQ(count, PackedRowBytes(pixels.size()));
  EXPECT_EQ(packed[count], 0xAA) << "wrote past the packed row";
  packed.resize(count);
  return packed;
}

TEST(PackRow, AllBlackRowsOfEachWidth) {
  struct Case {
    size_t width;
    std::vector<uint8_t> packed;
  };
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {1, {0x01, 0x00}},
      {7, {0x7F, 0x00}},
      {8, {0xFF, 0x00}},
      {9, {0xFF, 0x01}},
      {15, {0xFF, 0x7F}},
      {16, {0xFF, 0xFF}},
      {17, {0xFF, 0xFF, 0x01, 0x00}},
      {33, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(Pack(std::vector<uint8_t>(c.width, 0)), c.packed);
  }
}

TEST(PackRow, WhiteIsEveryByteButZero) {
  EXPECT_EQ(Pack(std::vector<uint8_t>(20, 0xFF)), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(Pack(std::vector<uint8_t>(20, 1)), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(Pack({0x00, 0xFF, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x09}),
            (std::vector<uint8_t>{0x8D, 0x01}));
}

TEST(PackRow, AgreesWithPixelByPixelRule) {
  std::mt19937 random(7);
  for (size_t width = 0; width <= 300; ++width) {
    std::vector<uint8_t> pixels(width);
    for (uint8_t& pixel : pixels) pixel = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
    std::vector<uint8_t> expected(PackedRowBytes(width), 0);
    for (size_t k = 0; k < width; ++k) {
      if (pixels[k] == 0) expected[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    }
    SCOPED_TRACE(width);
    ASSERT_EQ(Pack(pixels), expected);
  }
}

TEST(PackRow, FastBlocksAgreeWithPortableOnes) {
  std::mt19937 random(11);
  std::vector<uint8_t> pixels(1000);
  for (uint8_t& pixel : pixels) pixel = random() % 2 == 0 ? 0 : static_cast<uint8_t>(random());
  std::vector<uint8_t> fast(pixels.size() / 8);
  std::vector<uint8_t> portable(pixels.size() / 8);
  EXPECT_EQ(PackBlocks(pixels.data(), pixels.size(), fast.data()), 992u);
  EXPECT_EQ(PackBlocksPortable(pixels.data(), pixels.size(), portable.data()), 992u);
  EXPECT_EQ(fast, portable);
}

TEST(PackRow, PackedBytesPerRow) {
  EXPECT_EQ(PackedRowBytes(10), 2u);
  EXPECT_EQ(PackedRowBytes(256), 32u);
  EXPECT_EQ(PackedRowBytes(32767), 4096u);
}

}  // namespace
}  // namespace psion
