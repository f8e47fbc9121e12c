// A picture cut into frames of one size, as a sprite strip or sheet holds
// them: in reading order, left to right, then top to bottom. What is left
// at the right or the bottom, too small for a whole frame, is not a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "imaging/colour_picture.h"
#include "imaging/gray_picture.h"
#include "imaging/orientation.h"

namespace psion {

template <typename Picture>
struct FramesOf {
  std::vector<Picture> frames;
  size_t columns_left = 0;  // at the right, of no whole frame
  size_t rows_left = 0;     // at the bottom
};
using Frames = FramesOf<GrayPicture>;
using ColourFrames = FramesOf<ColourPicture>;

// REQUIRES: frame.width and frame.height at least 1.
Frames CutIntoFrames(const GrayPicture& picture, PictureShape frame);
ColourFrames CutIntoFrames(const ColourPicture& picture, PictureShape frame);

}  // namespace psion
