// The size of a drawing in character cells: the picture's own size, made
// smaller to fit the room it has, never larger.
#pragma once

#include <cstddef>

namespace psion {

struct CanvasSize {
  int columns = 1;
  int rows = 1;
};

struct CanvasRoom {
  int columns = 80;          // at most this many columns
  int rows = 160;            // and rows
  size_t cells = 12288;      // and this many cells in all
  double cell_width = 1.0;   // picture pixels that one cell shows at the
  double cell_height = 2.0;  // picture's own size
};

// The largest size of the picture's shape that fits `room` and is no
// larger than the picture itself: width / cell_width columns and
// height / cell_height rows, rounded, at least 1 x 1.
// REQUIRES: width, height > 0; room's fields > 0.
CanvasSize FitCanvas(size_t width, size_t height, const CanvasRoom& room);

}  // namespace psion
