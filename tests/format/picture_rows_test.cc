/*
 * Reads pictures back from built PIC files and compares them with pixels worked out from the same
 * patterns. Pixels checks the file, hands one or two of its bitmaps to PictureRows and collects
 * the rows one by one, while Expected paints the picture without any packing. The last test takes
 * many rows a call instead. Rows come strictly in order, and the CRCs are compared once all rows
 * have been taken.
 */
#include "format/picture_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "format/pairing.h"
#include "format/unpack_row.h"
#include "tests/support/pic_fixture.h"

namespace psion {
namespace {

using testing::BuildPic;
using testing::MakeBitmap;
using Pattern = std::function<bool(int x, int y)>;

// All rows of the picture made of bitmaps `black` (and `gray`) of `file`.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& file, size_t black,
                            std::optional<size_t> gray) {
  MemorySource source(file);
  const PicCheck check = CheckPicFile(source);
  EXPECT_TRUE(check.Sound());
  // Without a second bitmap the gray plane is a null pointer, which makes a two-tone picture.
  PictureRows rows(source, check.bitmaps[black], gray ? &check.bitmaps[*gray] : nullptr);
  EXPECT_EQ(rows.three_tones(), gray.has_value());
  std::vector<uint8_t> pixels(size_t{rows.width()} * rows.height());
  for (size_t y = 0; y < rows.height(); ++y) {
    EXPECT_TRUE(rows.Next(std::span(pixels).subspan(y * rows.width(), rows.width())));
  }
  // The planes' CRCs come with the rows, the same as the check's.
  EXPECT_EQ(rows.black_crc(), check.bitmaps[black].data_crc);
  EXPECT_EQ(rows.gray_crc(), gray ? check.bitmaps[*gray].data_crc : std::nullopt);
  return pixels;
}

std::vector<uint8_t> Expected(int width, int height, const Pattern& black, const Pattern& gray) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Black wins where both planes are set: at (0, 0) kDiagonal and kBand both hold, and the
      // pixel is black. An empty `gray` has to be tested before the call, since calling an empty
      // std::function throws.
      pixels.push_back(black(x, y) ? kBlack : gray && gray(x, y) ? kGray : kWhite);
    }
  }
  return pixels;
}

const Pattern kDiagonal = [](int x, int y) { return (x + 2 * y) % 5 == 0; };
const Pattern kBand = [](int x, int) { return x % 7 < 3; };
const Pattern kRows = [](int, int y) { return y % 3 == 1; };

TEST(PictureRows, TwoTonesOfOddWidths) {
  // None of these widths is a multiple of 16, so each row ends in pad bits that must not turn up
  // as pixels.
  for (const uint16_t width : {1, 9, 17, 213}) {
    SCOPED_TRACE(width);
    const std::vector<uint8_t> file = BuildPic({MakeBitmap(width, 6, kDiagonal)});
    EXPECT_EQ(Pixels(file, 0, std::nullopt), Expected(width, 6, kDiagonal, nullptr));
  }
}

TEST(PictureRows, ThreeTonesFromTwoPlanes) {
  for (const uint16_t width : {1, 9, 17, 213}) {
    SCOPED_TRACE(width);
    const std::vector<uint8_t> file =
        BuildPic({MakeBitmap(width, 7, kDiagonal), MakeBitmap(width, 7, kBand)});
    EXPECT_EQ(Pixels(file, 0, 1), Expected(width, 7, kDiagonal, kBand));
  }
}

TEST(PictureRows, EachPairOfFourPlanesIsItsOwnPicture) {
  const std::vector<uint8_t> file =
      BuildPic({MakeBitmap(17, 4, kDiagonal), MakeBitmap(17, 4, kBand), MakeBitmap(9, 5, kRows),
                MakeBitmap(9, 5, kDiagonal)});
  // Each call opens its own PictureRows, and the second starts at a plane that lies behind the
  // data of the first two.
  EXPECT_EQ(Pixels(file, 0, 1), Expected(17, 4, kDiagonal, kBand));
  EXPECT_EQ(Pixels(file, 2, 3), Expected(9, 5, kRows, kDiagonal));
}

TEST(PictureRows, IconLayout) {
  // The first bitmap stands alone and the other two form one picture, so the planes of a pair need
  // not start at an even index.
  const std::vector<uint8_t> file = BuildPic(
      {MakeBitmap(24, 24, kBand), MakeBitmap(48, 48, kRows), MakeBitmap(48, 48, kDiagonal)});
  EXPECT_EQ(Pixels(file, 0, std::nullopt), Expected(24, 24, kBand, nullptr));
  EXPECT_EQ(Pixels(file, 1, 2), Expected(48, 48, kRows, kDiagonal));
}

TEST(PictureRows, RowsAcrossReadBlocks) {
  // 28 bytes a row: a 64 KiB block holds 2340 rows.
  const std::vector<uint8_t> file =
      BuildPic({MakeBitmap(213, 2500, kDiagonal), MakeBitmap(213, 2500, kRows)});
  // 2500 rows are more than the 2340 of one block, so both planes must carry on into a second
  // block without losing a row or drifting apart.
  EXPECT_EQ(Pixels(file, 0, 1), Expected(213, 2500, kDiagonal, kRows));
}

TEST(PictureRows, ManyRowsAtOnce) {
  // Widths of rows without pad bits go a block at a time (256: 2048 rows a
  // block), others a row; a room of 700 rows ends inside a block.
  for (const uint16_t width : {16, 256, 17}) {
    for (const bool three : {false, true}) {
      SCOPED_TRACE(std::to_string(width) + (three ? " three tones" : " two tones"));
      const std::vector<uint8_t> file =
          BuildPic({MakeBitmap(width, 2500, kDiagonal), MakeBitmap(width, 2500, kRows)});
      MemorySource source(file);
      const PicCheck check = CheckPicFile(source);
      PictureRows rows(source, check.bitmaps[0], three ? &check.bitmaps[1] : nullptr);
      std::vector<uint8_t> pixels;
      std::vector<uint8_t> room(size_t{700} * width);
      std::vector<size_t> takes;
      for (size_t y = 0; y < 2500;) {
        const size_t left = std::min<size_t>(700, 2500 - y);
        // May take fewer rows than there is room for, so the loop goes on by `taken`. The two
        // assertions after it keep the loop from running forever on 0 and the insert from reading
        // past the room.
        const size_t taken = rows.NextRows(std::span(room).first(left * width));
        ASSERT_GT(taken, 0u);
        ASSERT_LE(taken, left);
        pixels.insert(pixels.end(), room.begin(), room.begin() + taken * width);
        takes.push_back(taken);
        y += taken;
      }
      // Pattern() is an empty function and stands for no gray plane.
      EXPECT_EQ(pixels, Expected(width, 2500, kDiagonal, three ? kRows : Pattern()));
      EXPECT_EQ(rows.black_crc(), check.bitmaps[0].data_crc);
      if (width == 256) {
        // The first block ends after 2048 rows: 700 + 700 leave 648 in it, and the call stops
        // there instead of filling the room. The second block holds the remaining 2500 - 2048 =
        // 452.
        EXPECT_EQ(takes, (std::vector<size_t>{700, 700, 648, 452}));
      }
    }
  }
}

}  // namespace
}  // namespace psion
