// A row sink of the gray road: each row laid over the backdrop and weighed
// to gray (gray_rows.h) as it comes, and handed on a byte a pixel; and the
// sink of that kind that keeps the whole gray picture, for the roads that
// need it whole (a picture to turn upright, a mask, icons) and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/backdrop.h"
#include "imaging/gray_picture.h"
#include "imaging/row_sink.h"

namespace psion {

class GrayRowSink : public RowSink {
 public:
  explicit GrayRowSink(const Backdrop& backdrop) : backdrop_(backdrop) {}

  void Begin(PictureShape shape) final;
  void Row(std::span<const uint8_t> pixels, PixelLayout layout) final;
  void Lay(std::span<const uint8_t> pixels, PixelLayout layout,
           std::span<uint8_t> laid) const final;
  void LaidRow(std::span<const uint8_t> laid) final { GrayRow(laid); }

 protected:
  // The picture's shape, as the decoder began it.
  virtual void BeginGray(PictureShape shape) = 0;
  // The next row's gray: shape.width bytes, valid for the call alone.
  virtual void GrayRow(std::span<const uint8_t> gray) = 0;

 private:
  Backdrop backdrop_;
  std::vector<uint8_t> gray_;  // one row
};

// The whole gray picture, as decoders gave it before rows flowed.
class WholeGraySink : public GrayRowSink {
 public:
  explicit WholeGraySink(const Backdrop& backdrop = {}) : GrayRowSink(backdrop) {}

  // The picture; rows never given stay white.
  GrayPicture Take() { return std::move(picture_); }

 protected:
  void BeginGray(PictureShape shape) override;
  void GrayRow(std::span<const uint8_t> gray) override;

 private:
  GrayPicture picture_;
  size_t rows_ = 0;
};

}  // namespace psion
