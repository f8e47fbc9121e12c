// Drawing pictures in the terminal. Where libchafa is there (Linux,
// chafa_drawing.cc): the terminal's own pixel graphics (kitty, iTerm2,
// sixel) where it has them, block symbols in colour elsewhere, plain ASCII
// where the terminal has no colours. Where it is not (Windows,
// half_block_show.cc): half blocks in 24-bit colour, which the console of
// Windows 10 and later and Windows Terminal take. Each drawing fits the
// terminal's width and height and is never larger than the picture.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "inkpeek/drawing.h"
#include "platform/terminal_size.h"

namespace psion {

struct ShowSettings {
  bool terminal = false;  // standard output is a terminal
  int columns = 80;       // the most character cells a drawing may take
  int rows = 160;
  int cell_width = 0;  // pixels, 0 when unknown
  int cell_height = 0;
};

// A file's pictures after this many are not drawn: a file of thousands of
// icons would otherwise fill the terminal's history, and take minutes.
inline constexpr size_t kMostPicturesDrawn = 100;

// The line that says so: "3 more pictures not drawn (--show draws the
// first 100 of a file)". REQUIRES: count > 0.
std::string LeftOutText(size_t count);

// `width` (--width) narrows the terminal's width, but never widens it;
// without a terminal the width is `width`, else 80. At a terminal the rows
// are its height less two (the caption above, the prompt below); without
// one, twice the columns.
ShowSettings ShowSettingsFor(const TerminalInfo& terminal, std::optional<int> width);

// A sink that draws one picture to `out` when it ends. Memory stays
// bounded whatever the picture's size and the settings: rows are shrunk as
// they come, to no more pixels than the drawing shows. With libchafa the
// terminal's kind is read from the environment (TERM, and what libchafa
// looks at); the half blocks take no notice of it.
// Where libchafa is not installed, MakeDrawing draws the half blocks of
// Windows. Why it does, for a warning, or empty when it draws with libchafa
// or the half blocks are the system's own drawing. The library is opened at
// the first call of either, not at inkpeek's start.
std::unique_ptr<Drawing> MakeDrawing(const ShowSettings& settings, std::ostream& out);
std::string DrawingFallback();

}  // namespace psion
