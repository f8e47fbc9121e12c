#include "imaging/gray_row_sink.h"

#include <algorithm>

namespace psion {

void GrayRowSink::Begin(PictureShape shape) {
  gray_.resize(shape.width);
  BeginGray(shape);
}

void GrayRowSink::Row(std::span<const uint8_t> pixels, PixelLayout layout) {
  GrayFromRow(pixels, layout, gray_, backdrop_);
  GrayRow(gray_);
}

void GrayRowSink::Lay(std::span<const uint8_t> pixels, PixelLayout layout,
                      std::span<uint8_t> laid) const {
  GrayFromRow(pixels, layout, laid, backdrop_);
}

void WholeGraySink::BeginGray(PictureShape shape) {
  picture_ = WhitePicture(shape.width, shape.height);
  rows_ = 0;
}

void WholeGraySink::GrayRow(std::span<const uint8_t> gray) {
  std::copy(gray.begin(), gray.end(),
            picture_.pixels.begin() + static_cast<std::ptrdiff_t>(rows_ * picture_.width));
  ++rows_;
}

}  // namespace psion
