// Drawing pictures in a terminal with nothing but VT escape sequences in
// 24-bit colour: each character cell is an upper half block (U+2580) whose
// foreground is the upper of two pixels and whose background the lower.
// It is what --show draws where libchafa is not there (the Windows console
// and Windows Terminal take these sequences). The drawing fits the room
// given, by the rule of canvas_fit.h, and is never larger than the picture.
#pragma once

#include <memory>
#include <ostream>

#include "inkpeek/canvas_fit.h"
#include "inkpeek/drawing.h"

namespace psion {

// The most cells a half-block drawing takes, as libchafa's symbols do.
inline constexpr size_t kMostHalfBlockCells = 12288;

// The room for a drawing of at most `columns` x `rows` cells: one pixel a
// column and two a row at the picture's own size.
// REQUIRES: columns, rows > 0.
CanvasRoom HalfBlockRoom(int columns, int rows);

// A sink that draws one picture to `out` when it ends: one line per cell
// row, each ended by a colour reset and "\n", so that no colour runs on
// past the picture's right edge. Rows are shrunk as they come, so memory
// stays bounded by the drawing whatever the picture's size. When the
// drawing has an odd number of pixel rows, the lower half of its last line
// keeps the terminal's own background.
std::unique_ptr<Drawing> MakeHalfBlockDrawing(const CanvasRoom& room, std::ostream& out);

}  // namespace psion
