#include "format/unpack_row.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "format/pack_row.h"

namespace psion {
namespace {

constexpr uint8_t B = kBlack;
constexpr uint8_t G = kGray;
constexpr uint8_t W = kWhite;

// Unpacks into a buffer with a guard byte after the row.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, size_t width) {
  std::vector<uint8_t> pixels(width + 1, 0x5A);
  UnpackRow(packed, std::span(pixels).first(width));
  EXPECT_EQ(pixels[width], 0x5A) << "wrote past the row";
  pixels.pop_back();
  return pixels;
}

TEST(UnpackRow, FirstPixelIsBitZeroAndPadBitsAreIgnored) {
  struct Case {
    std::vector<uint8_t> packed;
    size_t width;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {{0x01, 0xFF}, 1, {B}},
      {{0xFE, 0xFF}, 1, {W}},
      {{0x8D, 0xFD}, 10, {B, W, B, B, W, W, W, B, B, W}},
      {{0x7F, 0xFF}, 8, {B, B, B, B, B, B, B, W}},
      {{0x00, 0xFE}, 9, {W, W, W, W, W, W, W, W, W}},
      {{0xFF, 0xFF, 0x01, 0xFE}, 17, std::vector<uint8_t>(17, B)},
      {{0xFF, 0xFF}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(Unpack(c.packed, c.width), c.pixels);
  }
}

TEST(UnpackRow, ReversesPackRowWhateverThePadBits) {
  std::mt19937 random(5);
  for (size_t width = 0; width <= 300; ++width) {
    std::vector<uint8_t> raw(width);
    for (uint8_t& pixel : raw) pixel = random() % 2 ? 0 : static_cast<uint8_t>(random() | 1);
    std::vector<uint8_t> packed(PackedRowBytes(width));
    PackRow(raw, packed);
    // Every pad bit set: they must not show.
    for (size_t bit = width; bit < packed.size() * 8; ++bit) packed[bit / 8] |= 1 << (bit % 8);
    std::vector<uint8_t> expected(width);
    for (size_t x = 0; x < width; ++x) expected[x] = raw[x] == 0 ? B : W;
    SCOPED_TRACE(width);
    ASSERT_EQ(Unpack(packed, width), expected);
  }
}

TEST(MergePlanes, BlackWinsThenGrayThenWhite) {
  // Pixel pairs (black bit, gray bit): 00 01 10 11, twice, then 01 in the
  // ninth pixel; pad bits set in both planes.
  const std::vector<uint8_t> black = {0b11001100, 0xFE};
  const std::vector<uint8_t> gray = {0b10101010, 0xFF};
  std::vector<uint8_t> pixels(10, 0x5A);
  MergePlanes(black, gray, std::span(pixels).first(9));
  EXPECT_EQ(pixels, (std::vector<uint8_t>{W, G, B, B, W, G, B, B, G, 0x5A}));
}

TEST(MergePlanes, AgreesWithPixelByPixelRule) {
  std::mt19937 random(9);
  // Widths about the rounds of 32 pixels of the wide form, and the tables'
  // eight; a guard byte after the row.
  for (size_t width : {1, 7, 8, 9, 17, 31, 32, 33, 63, 64, 65, 95, 96, 97, 213, 480}) {
    const size_t bytes = PackedRowBytes(width);
    std::vector<uint8_t> black(bytes), gray(bytes), pixels(width + 1, 0x5A);
    for (size_t i = 0; i < bytes; ++i) {
      black[i] = static_cast<uint8_t>(random());
      gray[i] = static_cast<uint8_t>(random());
    }
    MergePlanes(black, gray, std::span(pixels).first(width));
    ASSERT_EQ(pixels[width], 0x5A) << "wrote past the row of " << width;
    for (size_t x = 0; x < width; ++x) {
      const bool b = black[x / 8] >> (x % 8) & 1;
      const bool g = gray[x / 8] >> (x % 8) & 1;
      ASSERT_EQ(pixels[x], b ? B : g ? G : W) << "width " << width << " x " << x;
    }
  }
}

}  // namespace
}  // namespace psion
