// Where a picture's rows go, one after another from the top: a PNG file, a
// netpbm image, or the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace psion {

class PictureSink {
 public:
  virtual ~PictureSink() = default;

  // Each returns false when the picture could not be written; error() then
  // says why.
  virtual bool Begin(uint16_t width, uint16_t height, bool three_tones) = 0;
  // `pixels` holds kBlack and kWhite, and for three tones kGray too.
  // REQUIRES: pixels.size() is the width; fewer than height rows so far.
  virtual bool Row(std::span<const uint8_t> pixels) = 0;
  // REQUIRES: all rows given.
  virtual bool End() = 0;

  virtual std::string error() const = 0;
};

}  // namespace psion
