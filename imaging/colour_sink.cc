#include "imaging/colour_sink.h"

#include <utility>

namespace psion {

void ColourSink::Begin(PictureShape shape) {
  // Rows a decoder never gives stay white, as the gray road's do, so that
  // every pixel's luma is still its gray.
  picture_ = PlainColourPicture(shape.width, shape.height, Rgb{});
  rows_ = 0;
}

void ColourSink::Row(std::span<const uint8_t> pixels, PixelLayout layout) {
  if (rows_ >= picture_.height) return;
  const size_t row_bytes = kColourBytes * picture_.width;
  ColourFromRow(pixels, layout, std::span(picture_.pixels).subspan(rows_ * row_bytes, row_bytes),
                backdrop_);
  ++rows_;
}

ColourPicture ColourSink::Take() {
  rows_ = 0;
  return std::exchange(picture_, {});
}

}  // namespace psion
