#include "tests/inkpeek/drawing_reader.h"

#include <array>
#include <charconv>

namespace psion::testing {
namespace {

// xterm's colours for the 16 first indexes.
constexpr std::array<uint32_t, 16> kSixteen = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

Rgb FromPacked(uint32_t rgb) {
  return {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff),
          static_cast<int>(rgb & 0xff)};
}

// The 256-colour palette: 16 named colours, a 6 x 6 x 6 cube, 24 grays.
Rgb FromIndex(int index) {
  if (index < 16) return FromPacked(kSixteen[static_cast<size_t>(index)]);
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  const int cube = index - 16;
  const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

struct Pen {
  Rgb fg;
  Rgb bg;
  bool inverse = false;
};

// Applies the parameters of one SGR sequence to `pen`; false when one is
// not understood.
bool ApplySgr(const std::vector<int>& p, Pen& pen) {
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen = {};
    } else if (v == 7 || v == 27) {
      pen.inverse = v == 7;
    } else if (v == 39 || v == 49) {
      (v == 39 ? pen.fg : pen.bg) = {};
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      pen.fg = FromIndex(v >= 90 ? v - 90 + 8 : v - 30);
    } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
      pen.bg = FromIndex(v >= 100 ? v - 100 + 8 : v - 40);
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = FromIndex(p[i + 2]);
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? pen.fg : pen.bg) = {p[i + 2], p[i + 3], p[i + 4]};
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Reads the escape sequence at text[at] (an ESC); returns its length, 0
// when it is not one that a drawing may hold.
size_t ReadEscape(std::string_view text, size_t at, Pen& pen) {
  if (at + 1 >= text.size() || text[at + 1] != '[') return 0;
  size_t end = at + 2;
  while (end < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == ';')) {
    ++end;
  }
  if (end >= text.size() || text[end] != 'm') return 0;
  std::vector<int> parameters;
  for (size_t from = at + 2; from <= end;) {
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data() + from, text.data() + end, value);
    parameters.push_back(error == std::errc() ? value : 0);
    from = static_cast<size_t>(stop - text.data()) + 1;
  }
  return ApplySgr(parameters, pen) ? end + 1 - at : 0;
}

// Decodes the UTF-8 character at text[at]; returns its length, 0 when the
// bytes are not one.
size_t ReadCharacter(std::string_view text, size_t at, char32_t& symbol) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  const size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  if (length == 1) {
    symbol = lead;
    return lead >= 0x20 && lead < 0x7F ? 1 : 0;
  }
  symbol = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    symbol = (symbol << 6) | (byte(i) & 0x3F);
  }
  return length;
}

}  // namespace

ReadDrawing ReadDrawingText(std::string_view text) {
  ReadDrawing drawing;
  drawing.rows.emplace_back();
  Pen pen;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      drawing.rows.emplace_back();
      ++at;
      continue;
    }
    if (text[at] == '\x1b') {
      const size_t length = ReadEscape(text, at, pen);
      if (length == 0) {
        drawing.error = "unknown escape sequence at byte " + std::to_string(at);
        return drawing;
      }
      drawing.sequences.emplace_back(text.substr(at, length));
      at += length;
      continue;
    }
    DrawnCell cell{U' ', pen.fg, pen.bg, pen.inverse};
    const size_t length = ReadCharacter(text, at, cell.symbol);
    if (length == 0) {
      drawing.error = "not a character at byte " + std::to_string(at);
      return drawing;
    }
    drawing.rows.back().push_back(cell);
    at += length;
  }
  if (drawing.rows.back().empty()) drawing.rows.pop_back();
  return drawing;
}

bool Covered(char32_t symbol, int x, int y, bool& known) {
  known = true;
  const bool up = y < 4;
  const bool left = x < 4;
  // The quadrants U+2596 to U+259F, each as the set of its quarters: upper
  // left, upper right, lower left, lower right.
  constexpr std::array<int, 10> kQuadrants = {0b0010, 0b0001, 0b1000, 0b1011, 0b1001,
                                              0b1110, 0b1101, 0b0100, 0b0110, 0b0111};
  if (symbol == U' ') return false;
  if (symbol > U' ' && symbol < 0x7F) return true;
  if (symbol == 0x2580) return up;
  if (symbol >= 0x2581 && symbol <= 0x2588) return y >= 8 - static_cast<int>(symbol - 0x2580);
  if (symbol >= 0x2589 && symbol <= 0x258F) return x < 8 - static_cast<int>(symbol - 0x2588);
  if (symbol == 0x2590) return !left;
  if (symbol == 0x2594) return y == 0;
  if (symbol == 0x2595) return x == 7;
  if (symbol >= 0x2596 && symbol <= 0x259F) {
    const int quarter = (up ? 0 : 2) + (left ? 0 : 1);
    return ((kQuadrants[symbol - 0x2596] >> (3 - quarter)) & 1) != 0;
  }
  known = false;
  return false;
}

int ShownTone(const DrawnCell& cell, int x, int y, int default_fg, int default_bg) {
  bool known = false;
  const bool covered = Covered(cell.symbol, x, y, known);
  if (!known) return -1;
  const Rgb& shown = covered != cell.inverse ? cell.fg : cell.bg;
  const int fallback = covered != cell.inverse ? default_fg : default_bg;
  if (shown.r < 0) return fallback;
  return shown.Gray() ? shown.r : -1;
}

}  // namespace psion::testing
