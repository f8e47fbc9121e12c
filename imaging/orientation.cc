#include "imaging/orientation.h"

#include <algorithm>
#include <utility>

#include "imaging/colour_picture.h"

namespace psion {
namespace {

// Where the upright pixel (x, y) comes from in the stored picture of
// width w and height h.
struct Source {
  size_t x;
  size_t y;
};
Source StoredPixel(int orientation, size_t x, size_t y, size_t w, size_t h) {
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, h - 1 - x};
    case 7:
      return {w - 1 - y, h - 1 - x};
    case 8:
      return {w - 1 - y, x};
    default:
      return {x, y};
  }
}

template <typename Picture>
Picture Turn(Picture stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const size_t bytes = PixelBytes(stored);
  const PictureShape shape = UprightShape({stored.width, stored.height}, orientation);
  Picture upright{shape.width, shape.height, std::vector<uint8_t>(stored.pixels.size())};
  for (size_t y = 0; y < shape.height; ++y) {
    for (size_t x = 0; x < shape.width; ++x) {
      const Source from = StoredPixel(orientation, x, y, stored.width, stored.height);
      std::copy_n(&stored.pixels[bytes * (from.y * stored.width + from.x)], bytes,
                  &upright.pixels[bytes * (y * shape.width + x)]);
    }
  }
  return upright;
}

}  // namespace

GrayPicture TurnUpright(GrayPicture stored, int orientation) {
  return Turn(std::move(stored), orientation);
}

ColourPicture TurnUpright(ColourPicture stored, int orientation) {
  return Turn(std::move(stored), orientation);
}

}  // namespace psion
