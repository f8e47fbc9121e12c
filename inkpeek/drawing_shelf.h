// The drawings of one file's pictures, set side by side in rows ("shelves")
// as many as the width allows, so that a file of small sprites takes a few
// screens rather than one line of drawing after another:
//
//   x.pic, pictures 1 to 3:
//   1         2         3
//   <drawing> <drawing> <drawing>   (two blanks between them)
//
// A drawing with no room for another beside it, or in pixel graphics,
// stands alone under its own caption, "x.pic, picture 4:", as does a last
// one left alone on its shelf.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inkpeek/canvas_fit.h"

namespace psion {

class DrawingShelf {
 public:
  // Shelves of at most `columns` cells, of the pictures of the file
  // `name`, written to `out`.
  DrawingShelf(std::string name, int columns, std::ostream& out)
      : name_(std::move(name)), columns_(columns), out_(out) {}

  // Takes the drawing of picture `number` (from 1): its `text`, which
  // takes `cells` and is lines of cells when `in_cells` (Drawing::InCells).
  // Writes the shelf before it when the drawing does not fit there. Returns
  // false when `out` cannot be written.
  bool Add(size_t number, std::string text, CanvasSize cells, bool in_cells);
  // Writes what is on the shelf. Returns false when `out` cannot be written.
  bool Finish();

 private:
  struct Piece {
    size_t number = 0;
    std::string text;
    CanvasSize cells;
    int slot = 0;  // columns of cells taken, the number's included
  };

  void WriteAlone(const Piece& piece);
  void WriteShelf();
  // Appends line `row` (from 0) of `piece`, whose `lines` they are, its
  // slot wide: blanks below its last.
  static void AppendLine(const Piece& piece, const std::vector<std::string_view>& lines, int row,
                         std::string& line);
  bool Flushed();

  std::string name_;
  int columns_;
  std::ostream& out_;
  std::vector<Piece> shelf_;
  int used_ = 0;  // columns that the shelf's slots and gaps take
};

}  // namespace psion
