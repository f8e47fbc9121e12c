#include "imaging/canvas.h"

#include <algorithm>

namespace psion {
namespace {

template <typename Picture>
Picture SetIn(const Picture& picture, Picture set) {
  const size_t bytes = PixelBytes(picture);
  const size_t left = (set.width - picture.width) / 2;
  const size_t top = (set.height - picture.height) / 2;
  for (size_t y = 0; y < picture.height; ++y) {
    const auto from =
        picture.pixels.begin() + static_cast<std::ptrdiff_t>(bytes * y * picture.width);
    std::copy_n(
        from, bytes * picture.width,
        set.pixels.begin() + static_cast<std::ptrdiff_t>(bytes * ((top + y) * set.width + left)));
  }
  return set;
}

}  // namespace

GrayPicture Centred(const GrayPicture& picture, PictureShape canvas, uint8_t gray) {
  return SetIn(picture, PlainPicture(canvas.width, canvas.height, gray));
}

ColourPicture Centred(const ColourPicture& picture, PictureShape canvas, Rgb colour) {
  return SetIn(picture, PlainColourPicture(canvas.width, canvas.height, colour));
}

}  // namespace psion
