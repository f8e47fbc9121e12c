// Where a decoder sends a picture's rows as it decodes them, top to bottom
// as stored, each in the layout the decoder has it in (gray_rows.h). The
// sink makes of them what its road needs, gray over the backdrop or
// colour, and holds no more of the picture than that needs: a decoder
// that must hold the whole picture by its nature (an interlaced PNG, a
// run-length BMP) holds it in the sink's own laid form, a byte a pixel of
// gray or three of colour, never at the file's own depth.
#pragma once

#include <cstddef>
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
  // REQUIRES: Begin() was called; no more than shape.height rows in all,
  // given by Row() and LaidRow() together.
  virtual void Row(std::span<const uint8_t> pixels, PixelLayout layout) = 0;

  // Whether the road takes colour: rows held whole are then kept as RGB,
  // three bytes a pixel, where gray needs one.
  virtual bool TakesColour() const { return false; }

  // The bytes of one laid pixel: 3 (RGB) where the sink TakesColour(), else
  // 1 (gray).
  size_t LaidBytes() const { return TakesColour() ? 3 : 1; }

  // Lays `pixels` of `layout` over the sink's backdrop into `laid`, as Row()
  // would take them, for a decoder that holds the picture whole to keep.
  // REQUIRES: laid.size() is LaidBytes() times the pixels' count.
  virtual void Lay(std::span<const uint8_t> pixels, PixelLayout layout,
                   std::span<uint8_t> laid) const = 0;

  // The next row, already laid by Lay(): shape.width laid pixels.
  // REQUIRES: as Row()'s.
  virtual void LaidRow(std::span<const uint8_t> laid) = 0;
};

}  // namespace psion
