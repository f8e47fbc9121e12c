#include "imaging/frames.h"

#include <algorithm>

namespace psion {

Frames CutIntoFrames(const GrayPicture& picture, PictureShape frame) {
  Frames cut;
  const size_t across = picture.width / frame.width;
  const size_t down = picture.height / frame.height;
  cut.columns_left = picture.width - across * frame.width;
  cut.rows_left = picture.height - down * frame.height;
  cut.frames.reserve(across * down);
  for (size_t row = 0; row < down; ++row) {
    for (size_t column = 0; column < across; ++column) {
      GrayPicture one{frame.width, frame.height, std::vector<uint8_t>(frame.width * frame.height)};
      for (size_t y = 0; y < frame.height; ++y) {
        const auto from = picture.pixels.begin() +
                          static_cast<std::ptrdiff_t>((row * frame.height + y) * picture.width +
                                                      column * frame.width);
        std::copy_n(from, frame.width,
                    one.pixels.begin() + static_cast<std::ptrdiff_t>(y * frame.width));
      }
      cut.frames.push_back(std::move(one));
    }
  }
  return cut;
}

}  // namespace psion
