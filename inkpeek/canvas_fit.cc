#include "inkpeek/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace psion {

CanvasSize FitCanvas(size_t width, size_t height, const CanvasRoom& room) {
  const double columns = static_cast<double>(width) / room.cell_width;
  const double rows = static_cast<double>(height) / room.cell_height;
  const double cells = static_cast<double>(room.cells);
  double scale = std::min({1.0, room.columns / columns, room.rows / rows});
  // At least one cell each way, so the bound on cells holds for that size.
  const double shown_columns = std::max(1.0, columns * scale);
  const double shown_rows = std::max(1.0, rows * scale);
  if (shown_columns * shown_rows > cells) scale *= std::sqrt(cells / (shown_columns * shown_rows));
  const auto side = [scale](double length, int most) {
    return std::clamp(static_cast<int>(std::lround(length * scale)), 1, most);
  };
  CanvasSize size{side(columns, room.columns), side(rows, room.rows)};
  // Rounding, and a side held at one cell, may pass the bound on cells.
  size.columns = static_cast<int>(std::min<size_t>(static_cast<size_t>(size.columns), room.cells));
  const size_t most_rows = std::max<size_t>(1, room.cells / static_cast<size_t>(size.columns));
  size.rows = static_cast<int>(std::min<size_t>(static_cast<size_t>(size.rows), most_rows));
  return size;
}

}  // namespace psion
