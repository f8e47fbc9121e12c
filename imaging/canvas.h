// A picture set in the middle of a canvas of another shape, as an icon is
// set in its square: what it does not cover is one gray (the backdrop's).
#pragma once

#include <cstdint>

#include "imaging/gray_picture.h"
#include "imaging/orientation.h"

namespace psion {

// REQUIRES: picture no wider nor higher than `canvas`.
GrayPicture Centred(const GrayPicture& picture, PictureShape canvas, uint8_t gray);

}  // namespace psion
