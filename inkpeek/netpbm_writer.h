// Pictures as netpbm images: P4 (a bit per pixel, 1 black) for two tones,
// P5 (a byte per pixel, maxval 255) for three tones, or P5 for every
// picture. Several images may follow one another in one sink, as netpbm
// programs read a stream.
#pragma once

#include <vector>

#include "inkpeek/byte_sink.h"
#include "inkpeek/picture_sink.h"

namespace psion {

class NetpbmWriter : public PictureSink {
 public:
  // `out` outlives this. `always_gray` writes two-tone pictures as P5.
  NetpbmWriter(ByteSink& out, bool always_gray) : out_(out), always_gray_(always_gray) {}

  bool Begin(uint16_t width, uint16_t height, bool three_tones) override;
  bool Row(std::span<const uint8_t> pixels) override;
  bool End() override { return true; }
  std::string error() const override { return "cannot be written"; }

 private:
  ByteSink& out_;
  bool always_gray_;
  bool bits_ = false;  // this picture is P4
  std::vector<uint8_t> row_;
};

}  // namespace psion
