#include "imaging/frames.h"

#include <algorithm>

namespace psion {
namespace {

template <typename Picture>
FramesOf<Picture> Cut(const Picture& picture, PictureShape frame) {
  FramesOf<Picture> cut;
  const size_t bytes = PixelBytes(picture);
  const size_t across = picture.width / frame.width;
  const size_t down = picture.height / frame.height;
  cut.columns_left = picture.width - across * frame.width;
  cut.rows_left = picture.height - down * frame.height;
  cut.frames.reserve(across * down);
  for (size_t row = 0; row < down; ++row) {
    for (size_t column = 0; column < across; ++column) {
      Picture one{frame.width, frame.height,
                  std::vector<uint8_t>(bytes * frame.width * frame.height)};
      for (size_t y = 0; y < frame.height; ++y) {
        const auto from =
            picture.pixels.begin() +
            static_cast<std::ptrdiff_t>(
                bytes * ((row * frame.height + y) * picture.width + column * frame.width));
        std::copy_n(from, bytes * frame.width,
                    one.pixels.begin() + static_cast<std::ptrdiff_t>(bytes * y * frame.width));
      }
      cut.frames.push_back(std::move(one));
    }
  }
  return cut;
}

}  // namespace

Frames CutIntoFrames(const GrayPicture& picture, PictureShape frame) { return Cut(picture, frame); }

ColourFrames CutIntoFrames(const ColourPicture& picture, PictureShape frame) {
  return Cut(picture, frame);
}

}  // namespace psion
