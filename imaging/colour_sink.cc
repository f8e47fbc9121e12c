#include "imaging/colour_sink.h"

#include <algorithm>

namespace psion {

void ColourRowSink::Begin(PictureShape shape) {
  rgb_.resize(kColourBytes * shape.width);
  BeginColour(shape);
}

void ColourRowSink::Row(std::span<const uint8_t> pixels, PixelLayout layout) {
  ColourFromRow(pixels, layout, rgb_, backdrop_);
  ColourRow(rgb_);
}

void ColourRowSink::Lay(std::span<const uint8_t> pixels, PixelLayout layout,
                        std::span<uint8_t> laid) const {
  ColourFromRow(pixels, layout, laid, backdrop_);
}

void WholeColourSink::BeginColour(PictureShape shape) {
  picture_ = PlainColourPicture(shape.width, shape.height, Rgb{});
  rows_ = 0;
}

void WholeColourSink::ColourRow(std::span<const uint8_t> rgb) {
  if (rows_ >= picture_.height) return;
  std::copy(
      rgb.begin(), rgb.end(),
      picture_.pixels.begin() + static_cast<std::ptrdiff_t>(rows_ * kColourBytes * picture_.width));
  ++rows_;
}

ColourPicture ScaledColourSink::Take() {
  return {plan_.kept.width, plan_.kept.height, scaler_.Take()};
}

}  // namespace psion
