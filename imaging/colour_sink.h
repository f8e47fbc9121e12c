// The row sink of the colour road: a decoder's rows, each in its own
// layout, laid over the backdrop into a colour picture (colour_rows.h),
// as the gray road's sink lays them into gray.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/backdrop.h"
#include "imaging/colour_picture.h"
#include "imaging/row_sink.h"

namespace psion {

class ColourSink : public RowSink {
 public:
  explicit ColourSink(const Backdrop& backdrop) : backdrop_(backdrop) {}

  void Begin(PictureShape shape) override;
  // REQUIRES: Begin() was called; no more than shape.height rows in all.
  void Row(std::span<const uint8_t> pixels, PixelLayout layout) override;
  bool TakesColour() const override { return true; }

  // The picture of the rows given; rows never given stay white.
  // The sink is empty afterwards.
  ColourPicture Take();

 private:
  Backdrop backdrop_;
  ColourPicture picture_;
  size_t rows_ = 0;
};

}  // namespace psion
