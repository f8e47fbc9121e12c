// A row sink of the colour road, for the machines that show colour: each
// row laid over the backdrop in colour (colour_rows.h) as it comes, and
// handed on as red, green and blue; the sink of that kind that keeps the
// whole colour picture, for the roads that need it whole (a picture to
// turn upright, a mask, icons); and the one that scales the rows as they
// come (row_scaler.h), so that the road holds what the filter needs of the
// picture and the scaled picture, not the picture. The gray road's
// counterparts are gray_row_sink.h and scaled_gray_sink.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/backdrop.h"
#include "imaging/colour_picture.h"
#include "imaging/row_scaler.h"
#include "imaging/row_sink.h"
#include "imaging/scale_plan.h"

namespace psion {

class ColourRowSink : public RowSink {
 public:
  explicit ColourRowSink(const Backdrop& backdrop) : backdrop_(backdrop) {}

  void Begin(PictureShape shape) final;
  void Row(std::span<const uint8_t> pixels, PixelLayout layout) final;
  bool TakesColour() const final { return true; }
  void Lay(std::span<const uint8_t> pixels, PixelLayout layout,
           std::span<uint8_t> laid) const final;
  void LaidRow(std::span<const uint8_t> laid) final { ColourRow(laid); }

 protected:
  // The picture's shape, as the decoder began it.
  virtual void BeginColour(PictureShape shape) = 0;
  // The next row's colours: kColourBytes * shape.width bytes, valid for
  // the call alone.
  virtual void ColourRow(std::span<const uint8_t> rgb) = 0;

 private:
  Backdrop backdrop_;
  std::vector<uint8_t> rgb_;  // one row
};

// The whole colour picture.
class WholeColourSink : public ColourRowSink {
 public:
  explicit WholeColourSink(const Backdrop& backdrop = {}) : ColourRowSink(backdrop) {}

  // The picture of the rows given; rows never given stay white, as the
  // gray road's do, so that every pixel's luma is still its gray.
  ColourPicture Take() { return std::move(picture_); }

 protected:
  void BeginColour(PictureShape shape) override;
  void ColourRow(std::span<const uint8_t> rgb) override;

 private:
  ColourPicture picture_;
  size_t rows_ = 0;
};

// The colour picture scaled by `plan` as its rows come: the bytes
// ScaleByPlan() gives of the whole picture.
class ScaledColourSink : public ColourRowSink {
 public:
  ScaledColourSink(const Backdrop& backdrop, const ScalePlan& plan)
      : ColourRowSink(backdrop), plan_(plan), scaler_(plan, static_cast<int>(kColourBytes)) {}

  // Whether every row was given.
  bool Complete() const { return scaler_.Complete(); }
  // REQUIRES: Complete().
  ColourPicture Take();

 protected:
  void BeginColour(PictureShape shape) override { scaler_.Begin(shape); }
  void ColourRow(std::span<const uint8_t> rgb) override { scaler_.Row(rgb); }

 private:
  ScalePlan plan_;
  RowScaler scaler_;
};

}  // namespace psion
