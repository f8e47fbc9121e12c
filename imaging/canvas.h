// A picture set in the middle of a canvas of another shape, as an icon is
// set in its square: what it does not cover is one gray, or one colour
// (the backdrop's).
#pragma once

#include <cstdint>

#include "imaging/backdrop.h"
#include "imaging/colour_picture.h"
#include "imaging/gray_picture.h"
#include "imaging/orientation.h"

namespace psion {

// REQUIRES: picture no wider nor higher than `canvas`.
GrayPicture Centred(const GrayPicture& picture, PictureShape canvas, uint8_t gray);
ColourPicture Centred(const ColourPicture& picture, PictureShape canvas, Rgb colour);

}  // namespace psion
