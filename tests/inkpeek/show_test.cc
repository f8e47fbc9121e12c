// Drawing in the terminal: the drawing's width, and shrinking as rows come.
#include "inkpeek/show.h"

#include <algorithm>

#include "inkpeek/downscale.h"
#include "inkpeek/run.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

TEST(ShowSettingsFor, FitsTheTerminalAndNeverWider) {
  struct Case {
    bool terminal;
    int terminal_columns;
    std::optional<int> width;
    int columns;
  };
  const Case cases[] = {
      {true, 120, std::nullopt, 120}, {true, 120, 40, 40}, {true, 60, 100, 60},
      {false, 80, std::nullopt, 80},  {false, 80, 30, 30}, {false, 80, 200, 200},
  };
  for (const Case& c : cases) {
    TerminalInfo terminal;
    terminal.present = c.terminal;
    terminal.columns = c.terminal_columns;
    EXPECT_EQ(ShowSettingsFor(terminal, c.width).columns, c.columns)
        << c.terminal << " " << c.terminal_columns << " " << c.width.value_or(0);
  }
}

TEST(ScaleToFit, KeepsShapeAndBounds) {
  struct Case {
    size_t width, height, max_width, max_pixels;
    size_t to_width, to_height;
  };
  const Case cases[] = {
      {480, 160, 800, 1 << 20, 480, 160},       // never larger
      {480, 160, 240, 1 << 20, 240, 80},        // to the width
      {4000, 4000, 8000, 1 << 20, 1024, 1024},  // to the pixel bound
      {1, 65535, 800, 1 << 20, 1, 65535},
      {65535, 1, 800, 1 << 20, 800, 1},  // never 0
      {3, 3, 1, 1 << 20, 1, 1},
  };
  for (const Case& c : cases) {
    const ScaledSize to = ScaleToFit(c.width, c.height, c.max_width, c.max_pixels);
    EXPECT_EQ(to.width, c.to_width) << c.width << " x " << c.height;
    EXPECT_EQ(to.height, c.to_height) << c.width << " x " << c.height;
  }
}

TEST(Downscaler, AveragesBoxes) {
  // 4 x 3 to 2 x 1: boxes of 2 x 3 pixels.
  Downscaler scaler(4, 3, {2, 1});
  const uint8_t rows[3][4] = {{0, 0, 255, 255}, {0, 128, 255, 255}, {0, 0, 255, 0}};
  for (const auto& row : rows) scaler.Row(row);
  EXPECT_EQ(std::vector<uint8_t>(scaler.pixels().begin(), scaler.pixels().end()),
            (std::vector<uint8_t>{21, 213}));
}

TEST(Downscaler, SameSizeIsACopy) {
  Downscaler scaler(3, 2, {3, 2});
  const uint8_t rows[2][3] = {{0, 128, 255}, {255, 0, 128}};
  for (const auto& row : rows) scaler.Row(row);
  EXPECT_EQ(std::vector<uint8_t>(scaler.pixels().begin(), scaler.pixels().end()),
            (std::vector<uint8_t>{0, 128, 255, 255, 0, 128}));
}

// The widths in character cells of the drawing's lines: escape sequences
// take none, every other character one.
std::vector<size_t> LineWidths(const std::string& drawing) {
  std::vector<size_t> widths(1, 0);
  for (size_t i = 0; i < drawing.size(); ++i) {
    const auto byte = static_cast<unsigned char>(drawing[i]);
    if (byte == '\x1b' && i + 1 < drawing.size() && drawing[i + 1] == '[') {
      for (i += 2; i < drawing.size() && !std::isalpha(static_cast<unsigned char>(drawing[i]));)
        ++i;
    } else if (byte == '\n') {
      widths.push_back(0);
    } else if ((byte & 0xC0) != 0x80) {
      ++widths.back();
    }
  }
  while (!widths.empty() && widths.back() == 0) widths.pop_back();
  return widths;
}

class Show : public InkpeekTest {
 protected:
  // The drawing after the caption line of the first picture.
  std::string Drawing(const std::vector<std::string>& arguments) {
    const RunResult run = Run(arguments);
    EXPECT_EQ(run.status, kSound) << run.err;
    const size_t caption = run.out.find(", picture 1:\n");
    EXPECT_NE(caption, std::string::npos);
    return run.out.substr(run.out.find('\n', caption) + 1);
  }
};

TEST_F(Show, EightyColumnsWithoutATerminal) {
  Put("x.pic", BuildPic({MakeBitmap(480, 160, [](int x, int y) { return x < y; }),
                         MakeBitmap(480, 160, [](int x, int) { return x > 300; })}));
  const std::vector<size_t> widths = LineWidths(Drawing({"-s", "x.pic"}));
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 80u);
  // 480 x 160 in cells of 1 x 2: 80 x 13 or so.
  EXPECT_GE(widths.size(), 12u);
  EXPECT_LE(widths.size(), 14u);
}

TEST_F(Show, WidthOverridesAndSmallPicturesGrow) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, [](int x, int) { return x % 2 == 0; })}));
  const std::vector<size_t> widths = LineWidths(Drawing({"--width", "30", "--show", "x.pic"}));
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 30u);
}

TEST_F(Show, TallPicturesStayOnAFewScreens) {
  Put("x.pic", BuildPic({MakeBitmap(2, 30000, [](int x, int y) { return (x + y) % 3 == 0; })}));
  const std::vector<size_t> widths = LineWidths(Drawing({"-s", "-w", "40", "x.pic"}));
  EXPECT_LE(widths.size(), 80u);
  EXPECT_GE(widths.size(), 1u);
}

TEST_F(Show, WritesAndShows) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, [](int x, int) { return x < 2; })}));
  const RunResult run = Run({"-s", "x.pic", "x.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out.rfind("x.png: bitmap 1\nx.pic, picture 1:\n", 0), 0u) << run.out;
}

}  // namespace
}  // namespace psion::testing
