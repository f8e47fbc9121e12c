// Pictures as netpbm images: P4 (a bit per pixel, 1 black) for two tones,
// P5 (a byte per pixel, maxval 255) for three tones, or P5 for every
// picture. Several images may follow one another in one sink, as netpbm
// programs read a stream. Rows gather in a block that goes out when full and
// at each picture's end: a row at a time costs the stream more than the
// rows do.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "codecs/byte_sink.h"
#include "codecs/picture_sink.h"

namespace psion {

class NetpbmWriter : public PictureSink {
 public:
  // `out` outlives this. `always_gray` writes two-tone pictures as P5.
  NetpbmWriter(ByteSink& out, bool always_gray) : out_(out), always_gray_(always_gray) {}

  bool Begin(uint16_t width, uint16_t height, bool three_tones) override;
  // Gray at its own depth as P5 of maxval 2^bits - 1, colour as P6; a
  // mask is left out.
  bool BeginDepth(const PictureDepth& layout) override;
  bool TakesDepths() const override { return true; }
  bool Row(std::span<const uint8_t> pixels) override;
  bool End() override { return Flush(); }
  // P5 rows go straight into the block; P4 rows are packed into it.
  std::span<uint8_t> RowRoom(size_t width, size_t rows) override;
  std::string error() const override { return "cannot be written"; }

 private:
  static constexpr size_t kBlockBytes = size_t{256} * 1024;
  // Room for `count` more bytes in the block, writing it out first if it
  // has not; a row larger than a block gets a block of its size.
  std::span<uint8_t> Room(size_t count);
  bool Flush();

  ByteSink& out_;
  bool always_gray_;
  bool LayoutRow(std::span<const uint8_t> pixels);

  bool bits_ = false;  // this picture is P4
  std::optional<PictureDepth> layout_;
  std::vector<uint8_t> block_;
  size_t used_ = 0;  // bytes of block_
  bool failed_ = false;
};

}  // namespace psion
