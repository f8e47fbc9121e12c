// Drawing in the terminal, read back cell by cell: its size, its rows, and
// what each kind of terminal is sent.
#include "inkpeek/show.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "inkpeek/canvas_fit.h"
#include "inkpeek/downscale.h"
#include "inkpeek/run.h"
#include "inkpeek/terminal_kind.h"
#include "tests/inkpeek/drawing_reader.h"
#include "tests/inkpeek/inkpeek_fixture.h"
#include "tests/support/pic_fixture.h"

namespace psion::testing {
namespace {

TEST(ShowSettingsFor, FitsTheTerminalAndNeverWider) {
  struct Case {
    bool terminal;
    int terminal_columns, terminal_rows;
    std::optional<int> width;
    int columns, rows;
  };
  const Case cases[] = {
      {true, 120, 40, std::nullopt, 120, 38},
      {true, 120, 40, 40, 40, 38},
      {true, 60, 2, 100, 60, 1},
      {false, 80, 24, std::nullopt, 80, 160},
      {false, 80, 24, 30, 30, 60},
      {false, 80, 24, 200, 200, 400},
  };
  for (const Case& c : cases) {
    TerminalInfo terminal;
    terminal.present = c.terminal;
    terminal.columns = c.terminal_columns;
    terminal.rows = c.terminal_rows;
    const ShowSettings settings = ShowSettingsFor(terminal, c.width);
    EXPECT_EQ(settings.columns, c.columns) << c.terminal << " " << c.terminal_columns;
    EXPECT_EQ(settings.rows, c.rows) << c.terminal << " " << c.terminal_rows;
  }
}

TEST(FitCanvas, ThePicturesOwnSizeOrSmaller) {
  struct Case {
    size_t width, height;
    CanvasRoom room;
    int columns, rows;
  };
  const Case cases[] = {
      {480, 160, {200, 58}, 200, 33},              // the width fits: 480 x 80 shrunk
      {213, 160, {200, 58}, 154, 58},              // the height fits: a photo at 480 x 160
      {100, 60, {300, 200}, 100, 30},              // never larger than the picture
      {9, 3, {80, 160}, 9, 2},                     // not enlarged to the width
      {480, 160, {250, 100}, 250, 42},             //
      {1, 1, {80, 160}, 1, 1},                     // never 0
      {65535, 1, {80, 160}, 80, 1},                //
      {2, 30000, {40, 80}, 1, 80},                 //
      {480, 160, {24000, 48000}, 272, 45},         // --width 24000: the bound on cells
      {65535, 65535, {24000, 48000}, 157, 78},     // the bound on cells
      {65535, 1, {65535, 65535}, 12288, 1},        // a row of cells, bounded too
      {480, 160, {80, 24, 16384, 10, 20}, 48, 8},  // pixel graphics: pixels a pixel
      {4000, 4000, {400, 200, 5242, 10, 20}, 102, 51},
  };
  for (const Case& c : cases) {
    const CanvasSize size = FitCanvas(c.width, c.height, c.room);
    EXPECT_EQ(size.columns, c.columns) << c.width << " x " << c.height;
    EXPECT_EQ(size.rows, c.rows) << c.width << " x " << c.height;
    EXPECT_LE(static_cast<size_t>(size.columns) * static_cast<size_t>(size.rows), c.room.cells);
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

using Show = InkpeekTest;

// Sets or unsets environment variables for one scope.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const auto& [name, value] : settings) {
      const char* was = std::getenv(name.c_str());
      saved_.emplace_back(name, was != nullptr ? std::optional<std::string>(was) : std::nullopt);
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Where a row of cells turns from dark to light, in eighths of a cell: the
// first column of sub-pixels whose tone, over the cell's height, is above
// the middle. -1 when a cell shows a colour or a symbol not known.
int TurnsLightAt(const std::vector<DrawnCell>& row) {
  for (size_t cell = 0; cell < row.size(); ++cell) {
    for (int x = 0; x < 8; ++x) {
      int sum = 0;
      for (int y = 0; y < 8; ++y) {
        const int tone = ShownTone(row[cell], x, y, 255, 0);
        if (tone < 0) return -1;
        sum += tone;
      }
      if (sum > 8 * 128) return static_cast<int>(cell * 8) + x;
    }
  }
  return static_cast<int>(row.size() * 8);
}

TEST_F(Show, EveryRowTurnsLightAtTheSameColumn) {
  struct Terminal {
    std::string term;  // empty: no terminal
    std::string colours;
  };
  const Terminal terminals[] = {{"", "direct"}, {"screen", "256"}, {"linux", "16"}};
  for (const Terminal& t : terminals) {
    const ScopedEnvironment environment({{"TERM", t.term}, {"COLORTERM", ""}});
    TerminalInfo terminal;
    terminal.present = !t.term.empty();
    terminal.columns = 80;
    terminal.rows = 200;
    for (const uint16_t width : {17, 96, 98, 102, 213, 480}) {
      SCOPED_TRACE(t.colours + " colours, width " + std::to_string(width));
      const int black = width * 3 / 8;
      Put("x.pic", BuildPic({MakeBitmap(width, 48, [black](int x, int) { return x < black; })}));
      const RunResult run = Run({"-s", "x.pic"}, terminal);
      ASSERT_EQ(run.status, kSound) << run.err;
      const size_t caption = run.out.find(", picture 1:\n");
      ASSERT_NE(caption, std::string::npos) << run.out;
      const ReadDrawing drawing = ReadDrawingText(run.out.substr(caption + 13));
      ASSERT_EQ(drawing.error, "");
      ASSERT_FALSE(drawing.rows.empty());
      const size_t columns = drawing.rows[0].size();
      std::vector<int> turns;
      for (const std::vector<DrawnCell>& row : drawing.rows) {
        EXPECT_EQ(row.size(), columns);
        turns.push_back(TurnsLightAt(row));
      }
      // Every row alike, and at the black part's share of the width.
      EXPECT_EQ(turns, std::vector<int>(turns.size(), turns[0])) << ::testing::PrintToString(turns);
      EXPECT_NEAR(turns[0], static_cast<int>(8 * columns * black / width), 8);
    }
  }
}

// The drawing after the caption line of the first picture.
std::string DrawingIn(const RunResult& run) {
  const size_t caption = run.out.find(", picture 1:\n");
  return caption == std::string::npos ? "" : run.out.substr(caption + 13);
}

TEST_F(Show, FitsTheRoomAndNeverGrows) {
  struct Case {
    const char* what;
    uint16_t width, height;
    std::vector<std::string> options;
    TerminalInfo terminal;  // TERM=xterm-256color when present
    size_t columns, rows;
  };
  const TerminalInfo none;
  const TerminalInfo wide{true, 200, 60};
  const TerminalInfo huge{true, 65535, 65535};
  const Case cases[] = {
      {"80 columns without a terminal", 480, 160, {}, none, 80, 13},
      {"small pictures stay small", 9, 3, {"-w", "30"}, none, 9, 2},
      {"a tall picture on a few screens", 2, 30000, {"-w", "40"}, none, 1, 80},
      {"the terminal's height", 213, 160, {}, wide, 154, 58},
      {"--width never widens", 480, 160, {"-w", "4000"}, wide, 200, 33},
      {"one pixel", 1, 1, {}, wide, 1, 1},
      {"--width 24000 without a terminal", 4000, 4000, {"-w", "24000"}, none, 157, 78},
      {"--width 24000 at a huge terminal", 4000, 4000, {"-w", "24000"}, huge, 157, 78},
  };
  const ScopedEnvironment environment({{"TERM", "xterm-256color"}, {"COLORTERM", ""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("x.pic", BuildPic({MakeBitmap(c.width, c.height, [](int x, int y) { return x < y; })}));
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-s", "x.pic"});
    const RunResult run = Run(arguments, c.terminal);
    ASSERT_EQ(run.status, kSound) << run.err;
    const std::string text = DrawingIn(run);
    const ReadDrawing drawing = ReadDrawingText(text);
    ASSERT_EQ(drawing.error, "");
    EXPECT_EQ(drawing.rows.size(), c.rows);
    for (const std::vector<DrawnCell>& row : drawing.rows) ASSERT_EQ(row.size(), c.columns);
    // Some 40 bytes a cell at most, in direct colour.
    EXPECT_LE(text.size(), 48 * c.columns * c.rows);
  }
}

TEST(TerminalKindOf, TerminalsWithoutColours) {
  const std::pair<const char*, TerminalKind> cases[] = {
      {nullptr, TerminalKind::kPlain},    {"", TerminalKind::kPlain},
      {"dumb", TerminalKind::kPlain},     {"vt100", TerminalKind::kInverse},
      {"vt220", TerminalKind::kInverse},  {"vt52", TerminalKind::kInverse},
      {"vt", TerminalKind::kDetected},    {"vte-256color", TerminalKind::kDetected},
      {"xterm", TerminalKind::kDetected}, {"linux", TerminalKind::kDetected},
  };
  for (const auto& [term, kind] : cases) {
    EXPECT_EQ(TerminalKindOf(term), kind) << (term != nullptr ? term : "unset");
  }
}

// At a terminal without colours, every byte: printable ASCII, line ends,
// and for the DEC VTs inverse video and its reset; the black part of the
// picture, the left third, in characters or inverse video on every row.
TEST_F(Show, WhatATerminalWithoutColoursCanShow) {
  struct Case {
    std::string term;  // empty: unset
    std::vector<std::string> sequences;
  };
  const Case cases[] = {
      {"", {}},
      {"dumb", {}},
      {"vt100", {"\x1b[0m", "\x1b[7m"}},
      {"vt220", {"\x1b[0m", "\x1b[7m"}},
  };
  // 24 x 8 is 24 x 4 cells, the first 8 of each row black.
  Put("x.pic", BuildPic({MakeBitmap(24, 8, [](int x, int) { return x < 8; })}));
  const TerminalInfo terminal{true, 80, 24};
  for (const Case& c : cases) {
    SCOPED_TRACE("TERM=" + c.term);
    const ScopedEnvironment environment({{"TERM", c.term}, {"COLORTERM", "truecolor"}});
    const RunResult run = Run({"-s", "x.pic"}, terminal);
    ASSERT_EQ(run.status, kSound) << run.err;
    const std::string text = DrawingIn(run);
    for (const char byte : text) {
      const auto value = static_cast<unsigned char>(byte);
      ASSERT_TRUE(value == '\n' || value == 0x1b || (value >= 0x20 && value < 0x7f)) << +value;
    }
    const ReadDrawing drawing = ReadDrawingText(text);
    ASSERT_EQ(drawing.error, "");
    const std::set<std::string> sequences(drawing.sequences.begin(), drawing.sequences.end());
    EXPECT_EQ(sequences, std::set<std::string>(c.sequences.begin(), c.sequences.end()));
    ASSERT_EQ(drawing.rows.size(), 4u);
    for (const std::vector<DrawnCell>& row : drawing.rows) {
      std::string shown;
      for (const DrawnCell& cell : row) shown += cell.inverse || cell.symbol != U' ' ? '#' : '.';
      EXPECT_EQ(shown, std::string(8, '#') + std::string(16, '.'));
    }
  }
}

// The lines of `text` from the first that begins with `from`.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& from) {
  std::vector<std::string> lines;
  const size_t first = text.find(from);
  if (first == std::string::npos) return lines;
  for (size_t at = first; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A file of thousands of icons: the first 100 drawn, on shelves side by
// side, the rest counted, and the drawings of one pixel each one cell,
// black, under its number.
TEST_F(Show, TheFirstHundredPicturesOfAFile) {
  struct Case {
    size_t count;
    std::string last_line;  // after the shelves; empty for none
  };
  const Case cases[] = {
      {100, ""},
      {101, "x.pic: 1 more picture not drawn (--show draws the first 100 of a file)"},
      {65535, "x.pic: 65435 more pictures not drawn (--show draws the first 100 of a file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Put("x.pic", BuildPic(std::vector<FixtureBitmap>(
                     c.count, MakeBitmap(1, 1, [](int, int) { return true; }))));
    const RunResult run = Run({"-s", "--pairs", "none", "x.pic"});
    ASSERT_EQ(run.status, kSound) << run.err;
    const std::vector<std::string> lines = LinesFrom(run.out, "x.pic, picture");
    // Each shelf a caption, the numbers, and one line of cells.
    size_t next = 1;
    size_t at = 0;
    for (; at + 2 < lines.size() && lines[at].rfind("x.pic, pictures ", 0) == 0; at += 3) {
      size_t first = 0;
      size_t last = 0;
      ASSERT_EQ(std::sscanf(lines[at].c_str(), "x.pic, pictures %zu to %zu:", &first, &last), 2);
      EXPECT_EQ(first, next);
      next = last + 1;
      const ReadDrawing cells = ReadDrawingText(lines[at + 2]);
      ASSERT_EQ(cells.rows.size(), 1u);
      ASSERT_EQ(cells.rows[0].size(), lines[at + 1].size());
      // Each number where its drawing begins, and the cell there black.
      const std::string& numbers = lines[at + 1];
      size_t number = first;
      for (size_t column = 0; column < numbers.size(); ++column) {
        if (numbers[column] == ' ' || (column > 0 && numbers[column - 1] != ' ')) continue;
        EXPECT_EQ(std::stoul(numbers.substr(column)), number);
        EXPECT_EQ(ShownTone(cells.rows[0][column], 3, 3, 255, 0), 0) << number;
        ++number;
      }
      EXPECT_EQ(number, last + 1);
    }
    EXPECT_EQ(next, 101u);
    EXPECT_LE(at, 3 * size_t{10});  // 80 columns take 10 shelves at most
    EXPECT_EQ(lines.size(), at + (c.last_line.empty() ? 0 : 1));
    if (!c.last_line.empty()) {
      EXPECT_EQ(lines.back(), c.last_line);
    }
  }
}

// 35 sprites of 24 x 30, each drawn 24 x 15 cells: as many side by side
// as the width allows, two blanks apart, each under its number, and read
// back cell by cell each in its place; a last one alone has a caption of
// its own.
TEST_F(Show, SmallPicturesSideBySide) {
  constexpr int kSprites = 35;
  // Sprite k (from 1) is black in its left 6 * (k % 4 + 1) columns.
  const auto black_columns = [](int k) { return 6 * (k % 4 + 1); };
  std::vector<FixtureBitmap> sprites;
  for (int k = 1; k <= kSprites; ++k) {
    const int black = black_columns(k);
    sprites.push_back(MakeBitmap(24, 30, [black](int x, int) { return x < black; }));
  }
  Put("x.pic", BuildPic(sprites));
  struct Case {
    int width;
    int across;  // sprites on a shelf
  };
  for (const Case c : {Case{80, 3}, Case{50, 2}, Case{49, 1}}) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    const RunResult run = Run({"-s", "-w", std::to_string(c.width), "--pairs", "none", "x.pic"});
    ASSERT_EQ(run.status, kSound) << run.err;
    const std::vector<std::string> lines = LinesFrom(run.out, "x.pic, picture");
    const int shelves = (kSprites + c.across - 1) / c.across;
    // A caption, the numbers but where one stands alone, and 15 rows each.
    const int alone = c.across == 1 ? kSprites : kSprites % c.across == 1 ? 1 : 0;
    ASSERT_EQ(lines.size(), static_cast<size_t>(shelves * 17 - alone));
    size_t at = 0;
    for (int first = 1; first <= kSprites; first += c.across) {
      const int count = std::min(c.across, kSprites - first + 1);
      SCOPED_TRACE("shelf of picture " + std::to_string(first));
      if (count == 1) {
        EXPECT_EQ(lines[at++], "x.pic, picture " + std::to_string(first) + ":");
      } else {
        const int last = first + count - 1;
        EXPECT_EQ(lines[at++],
                  "x.pic, pictures " + std::to_string(first) + " to " + std::to_string(last) + ":");
        std::string numbers;
        for (int k = first; k <= last; ++k) {
          numbers.resize(static_cast<size_t>(k - first) * 26, ' ');
          numbers += std::to_string(k);
        }
        EXPECT_EQ(lines[at++], numbers);
      }
      std::string text;
      for (int row = 0; row < 15; ++row) text += lines[at++] + "\n";
      const ReadDrawing drawing = ReadDrawingText(text);
      ASSERT_EQ(drawing.error, "");
      ASSERT_EQ(drawing.rows.size(), 15u);
      for (const std::vector<DrawnCell>& row : drawing.rows) {
        ASSERT_EQ(row.size(), static_cast<size_t>(count * 26 - 2));
        std::string shown;
        for (const DrawnCell& cell : row) {
          const int tone = ShownTone(cell, 4, 4, 0, 255);
          shown += tone < 0 ? '?' : tone < 128 ? '#' : '.';
        }
        std::string expected;
        for (int k = first; k < first + count; ++k) {
          if (k > first) expected += "..";  // blanks, on a light default background
          expected += std::string(static_cast<size_t>(black_columns(k)), '#') +
                      std::string(static_cast<size_t>(24 - black_columns(k)), '.');
        }
        EXPECT_EQ(shown, expected);
      }
    }
  }
}

TEST_F(Show, WritesAndShows) {
  Put("x.pic", BuildPic({MakeBitmap(9, 3, [](int x, int) { return x < 2; })}));
  const RunResult run = Run({"-s", "x.pic", "x.png"});
  EXPECT_EQ(run.status, kSound);
  EXPECT_EQ(run.out.rfind("x.png: bitmap 1\nx.pic, picture 1:\n", 0), 0u) << run.out;
}

}  // namespace
}  // namespace psion::testing
