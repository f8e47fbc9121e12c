// Where a decoder sends a picture's rows as it decodes them, top to bottom
// as stored, each in the layout the decoder has it in (gray_rows.h). The
// sink makes of them what its road needs, gray over the backdrop or
// colour, and holds no more of the picture than that needs: a decoder
// that must hold the whole picture by its nature (an interlaced PNG) asks
// the sink what form to hold it in.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/gray_rows.h"
#include "imaging/orientation.h"

namespace psion {

class RowSink {
 public:
  virtual ~RowSink() = default;

  // Before the first row: the shape the rows make, a decoder that shrinks
  // as it loads giving the shrunk shape.
  virtual void Begin(PictureShape shape) = 0;

  // The next row: shape.width pixels of `layout`.
  // REQUIRES: Begin() was called; no more than shape.height rows in all.
  virtual void Row(std::span<const uint8_t> pixels, PixelLayout layout) = 0;

  // Whether the road takes colour: rows held whole are then kept as RGB,
  // three bytes a pixel, where gray needs one.
  virtual bool TakesColour() const { return false; }
};

}  // namespace psion
