// Where a picture's rows go, one after another from the top: a PNG file, a
// netpbm image, or the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codecs/picture_depth.h"

namespace psion {

class PictureSink {
 public:
  virtual ~PictureSink() = default;

  // Each returns false when the picture could not be written; error() then
  // says why.
  virtual bool Begin(uint16_t width, uint16_t height, bool three_tones) = 0;
  // Begins a picture at its own depth instead; its rows then hold pixels of
  // depth.PixelBytes() each. Only a sink that TakesDepths() takes one.
  virtual bool BeginDepth(const PictureDepth& depth) {
    static_cast<void>(depth);
    return false;
  }
  virtual bool TakesDepths() const { return false; }
  // `pixels` holds kBlack and kWhite, and for three tones kGray too.
  // REQUIRES: pixels.size() is the width, or a whole number of rows in the
  // room RowRoom() gave; no more than height rows in all.
  virtual bool Row(std::span<const uint8_t> pixels) = 0;
  // REQUIRES: all rows given.
  virtual bool End() = 0;

  // Room for the next rows' pixels in a buffer of the sink's own, at least
  // one and at most `rows` whole rows of `width`; empty when it has none.
  // Pixels put there and then given to Row(), several rows at once if so,
  // are not copied again. Valid until the next call.
  // REQUIRES: Begin() given the width; rows > 0.
  virtual std::span<uint8_t> RowRoom(size_t width, size_t rows) {
    static_cast<void>(width);
    static_cast<void>(rows);
    return {};
  }

  virtual std::string error() const = 0;
};

}  // namespace psion
