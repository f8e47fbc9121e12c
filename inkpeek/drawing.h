// A drawing of one picture in the terminal, as a sink of its rows that
// draws it when it ends, and what a layout of several needs to know of it.
#pragma once

#include "codecs/picture_sink.h"
#include "inkpeek/canvas_fit.h"

namespace psion {

class Drawing : public PictureSink {
 public:
  // The character cells the drawing takes. REQUIRES: Begin() called.
  virtual CanvasSize Cells() const = 0;
  // Whether the drawing is lines of text, one for each row of Cells() and
  // each of its columns wide, each ended by "\n", so that it can stand
  // beside another; pixel graphics (kitty, iTerm2, sixel) cannot.
  // REQUIRES: Begin() called.
  virtual bool InCells() const = 0;
};

}  // namespace psion
