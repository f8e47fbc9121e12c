// Reads a drawing back, as a terminal would show it: the escape sequences
// that set colours and inverse video, and the characters, cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace psion::testing {

struct Rgb {
  int r = -1;  // -1: the terminal's default colour
  int g = -1;
  int b = -1;
  bool operator==(const Rgb&) const = default;
  bool Gray() const { return r == g && g == b; }
};

struct DrawnCell {
  char32_t symbol = U' ';
  Rgb fg;
  Rgb bg;
  bool inverse = false;
};

struct ReadDrawing {
  std::vector<std::vector<DrawnCell>> rows;
  std::vector<std::string> sequences;  // every escape sequence, in order
  std::string error;                   // empty when every byte was understood
};

// Reads `text` (the lines of a drawing, each ended by "\n" or the text's
// end). Understands SGR sequences (reset, inverse, 16, 256 and direct
// colours), UTF-8 characters and ASCII; anything else is an error.
ReadDrawing ReadDrawingText(std::string_view text);

// Whether the sub-pixel (x, y), 0 to 7 each, of a cell of `symbol` is in
// the symbol's foreground: the block elements U+2580 to U+259F (not the
// shades) and the space are known exactly, an ASCII glyph is taken as
// foreground all over. False in `known` for any other symbol.
bool Covered(char32_t symbol, int x, int y, bool& known);

// The gray (0 to 255) that sub-pixel (x, y) of `cell` shows, with the
// terminal's default colours as `default_fg` and `default_bg`; -1 when the
// colour shown is not gray or the symbol is not known.
int ShownTone(const DrawnCell& cell, int x, int y, int default_fg, int default_bg);

}  // namespace psion::testing
