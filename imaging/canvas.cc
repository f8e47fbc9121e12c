#include "imaging/canvas.h"

#include <algorithm>

namespace psion {

GrayPicture Centred(const GrayPicture& picture, PictureShape canvas, uint8_t gray) {
  GrayPicture set = PlainPicture(canvas.width, canvas.height, gray);
  const size_t left = (canvas.width - picture.width) / 2;
  const size_t top = (canvas.height - picture.height) / 2;
  for (size_t y = 0; y < picture.height; ++y) {
    const auto from = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * picture.width);
    std::copy_n(from, picture.width,
                set.pixels.begin() + static_cast<std::ptrdiff_t>((top + y) * canvas.width + left));
  }
  return set;
}

}  // namespace psion
