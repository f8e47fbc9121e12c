// Turning a decoded picture upright by its EXIF orientation
// (exif_orientation.h).
#pragma once

#include <cstddef>

#include "imaging/gray_picture.h"

namespace psion {

struct PictureShape {
  size_t width = 0;
  size_t height = 0;
};

// True for the orientations that swap width and height (5 to 8).
constexpr bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The shape of a picture of `stored` shape once turned upright.
constexpr PictureShape UprightShape(PictureShape stored, int orientation) {
  return SwapsSides(orientation) ? PictureShape{stored.height, stored.width} : stored;
}

// The picture turned upright; orientation 1 or one out of 1..8 gives it as it is.
GrayPicture TurnUpright(GrayPicture stored, int orientation);
struct ColourPicture;
ColourPicture TurnUpright(ColourPicture stored, int orientation);

}  // namespace psion
