// The half-block drawing read back cell by cell: its size by the fit rule,
// each cell's two pixels, straight lines at every width, odd heights.
#include "inkpeek/half_block_drawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "format/unpack_row.h"
#include "tests/inkpeek/drawing_reader.h"

namespace psion::testing {
namespace {

constexpr int kDefault = -1;  // the terminal's own colour, as ShownTone gives it back

// A pattern that tells every pixel's place from its neighbours'.
uint8_t Tone(size_t x, size_t y) {
  constexpr uint8_t kTones[] = {kBlack, kGray, kWhite};
  return kTones[(x * 7 + y * 3 + x * y) % 3];
}

template <typename ToneOf>
std::string Draw(const CanvasRoom& room, uint16_t width, uint16_t height, ToneOf tone) {
  std::ostringstream out;
  const auto drawing = MakeHalfBlockDrawing(room, out);
  EXPECT_TRUE(drawing->Begin(width, height, true));
  std::vector<uint8_t> row(width);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) row[x] = tone(x, y);
    EXPECT_TRUE(drawing->Row(row));
  }
  EXPECT_TRUE(drawing->End());
  return out.str();
}

// Every line ends with a reset, so that no background runs on to the
// terminal's edge, and holds nothing but cells.
void ExpectStraightLines(const std::string& text, size_t lines) {
  size_t count = 0;
  for (size_t start = 0; start < text.size(); ++count) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "line " << count << " not ended";
    EXPECT_EQ(text.compare(end - 4, 4, "\x1b[0m"), 0) << "line " << count;
    start = end + 1;
  }
  EXPECT_EQ(count, lines);
}

TEST(HalfBlockDrawing, EveryPixelInItsHalfCellAtEveryWidth) {
  struct Case {
    int columns;
    uint16_t width, height;
  };
  const Case cases[] = {{17, 17, 9},    {98, 98, 13}, {213, 213, 31},
                        {480, 480, 25}, {98, 40, 2},  {17, 5, 1}};
  for (const Case& c : cases) {
    const std::string text = Draw(HalfBlockRoom(c.columns, 500), c.width, c.height, Tone);
    const ReadDrawing drawing = ReadDrawingText(text);
    ASSERT_EQ(drawing.error, "") << c.columns;
    const size_t rows = (c.height + 1u) / 2;
    ASSERT_EQ(drawing.rows.size(), rows) << c.columns;
    ExpectStraightLines(text, rows);
    for (size_t r = 0; r < rows; ++r) {
      ASSERT_EQ(drawing.rows[r].size(), c.width) << c.columns << " row " << r;
      for (size_t x = 0; x < c.width; ++x) {
        const DrawnCell& cell = drawing.rows[r][x];
        ASSERT_EQ(cell.symbol, U'\u2580');
        ASSERT_EQ(ShownTone(cell, 0, 0, kDefault, kDefault), Tone(x, 2 * r))
            << c.columns << ": " << x << ", " << r;
        const bool lower = 2 * r + 1 < c.height;
        ASSERT_EQ(ShownTone(cell, 0, 7, kDefault, kDefault), lower ? Tone(x, 2 * r + 1) : kDefault)
            << c.columns << ": " << x << ", " << r;
      }
    }
  }
}

// A picture larger than the room is shrunk to the size the fit rule gives,
// its left half still black and its right half white.
TEST(HalfBlockDrawing, ShrunkByTheFitRule) {
  struct Case {
    int columns, rows;
    uint16_t width, height;
  };
  const Case cases[] = {{98, 500, 1000, 301},
                        {17, 5, 17, 99},
                        {480, 500, 4800, 30},
                        {213, 40, 480, 160},
                        {480, 500, 480, 160}};
  for (const Case& c : cases) {
    const CanvasRoom room = HalfBlockRoom(c.columns, c.rows);
    const CanvasSize size = FitCanvas(c.width, c.height, room);
    // Black where x < width / 2: the first column's box lies all within
    // it, and the last one's all without, whatever the drawing's width.
    const size_t width = c.width;
    const std::string text = Draw(room, c.width, c.height, [width](size_t x, size_t) {
      return 2 * x < width ? kBlack : kWhite;
    });
    const ReadDrawing drawing = ReadDrawingText(text);
    ASSERT_EQ(drawing.error, "");
    ASSERT_EQ(drawing.rows.size(), static_cast<size_t>(size.rows)) << c.columns;
    ExpectStraightLines(text, static_cast<size_t>(size.rows));
    EXPECT_LE(static_cast<size_t>(size.columns * size.rows), kMostHalfBlockCells);
    for (const auto& row : drawing.rows) {
      ASSERT_EQ(row.size(), static_cast<size_t>(size.columns)) << c.columns;
      EXPECT_EQ(ShownTone(row.front(), 0, 0, kDefault, kDefault), kBlack);
      EXPECT_EQ(ShownTone(row.front(), 0, 7, kDefault, kDefault), kBlack);
      EXPECT_EQ(ShownTone(row.back(), 0, 0, kDefault, kDefault), kWhite);
      EXPECT_EQ(ShownTone(row.back(), 0, 7, kDefault, kDefault), kWhite);
    }
  }
}

}  // namespace
}  // namespace psion::testing
