// Drawing pictures in the terminal with libchafa: the terminal's own pixel
// graphics (kitty, iTerm2, sixel) where it has them, Unicode symbols in
// colour elsewhere, fitted to the terminal's width.
#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "inkpeek/picture_sink.h"
#include "platform/terminal_size.h"

namespace psion {

struct ShowSettings {
  bool terminal = false;  // standard output is a terminal
  int columns = 80;       // the width of the drawing in character cells
  int cell_width = 0;     // pixels, 0 when unknown
  int cell_height = 0;
};

// `width` (--width) overrides the terminal's width, but is never wider;
// without a terminal the width is `width`, else 80.
ShowSettings ShowSettingsFor(const TerminalInfo& terminal, std::optional<int> width);

// A sink that draws one picture to `out` when it ends. Memory stays
// bounded whatever the picture's size: rows are shrunk as they come.
std::unique_ptr<PictureSink> MakeDrawing(const ShowSettings& settings, std::ostream& out);

}  // namespace psion
