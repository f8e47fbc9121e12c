// A picture cut into frames of one size, as a sprite strip or sheet holds
// them: in reading order, left to right, then top to bottom. What is left
// at the right or the bottom, too small for a whole frame, is not a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "imaging/gray_picture.h"
#include "imaging/orientation.h"

namespace psion {

struct Frames {
  std::vector<GrayPicture> frames;
  size_t columns_left = 0;  // at the right, of no whole frame
  size_t rows_left = 0;     // at the bottom
};

// REQUIRES: frame.width and frame.height at least 1.
Frames CutIntoFrames(const GrayPicture& picture, PictureShape frame);

}  // namespace psion
