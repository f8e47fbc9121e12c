// The rows of one picture as gray pixels, streamed from its bitmaps: a
// two-tone picture from one bitmap, a three-tone picture from its black and
// gray planes by the three-tone rule.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "format/bitmap_rows.h"
#include "format/byte_source.h"
#include "format/pic_check.h"

namespace psion {

class PictureRows {
 public:
  // `gray` is null for a two-tone picture.
  // REQUIRES: the bitmaps lie inside `source` and are of one size; `source`
  // outlives this.
  PictureRows(ByteSource& source, const BitmapCheck& black, const BitmapCheck* gray);

  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  bool three_tones() const { return gray_.has_value(); }

  // Fills `pixels` with the next row: kBlack, kGray or kWhite, from the top.
  // Returns false when the source failed to read.
  // REQUIRES: pixels.size() == width(); fewer than height() rows taken.
  bool Next(std::span<uint8_t> pixels);
  // Fills `pixels` with as many of the next rows as it holds, in one go
  // where the rows have no pad bits (widths that are multiples of 16), else
  // one. Returns how many, 0 when the source failed to read.
  // REQUIRES: pixels.size() a multiple of width() and not 0; fewer than
  // height() rows taken.
  size_t NextRows(std::span<uint8_t> pixels);

  // The CRCs of the black and the gray plane's data, once every row is
  // taken (BitmapRows::crc).
  uint16_t black_crc() const { return black_.crc(); }
  std::optional<uint16_t> gray_crc() const {
    return gray_ ? std::optional<uint16_t>(gray_->crc()) : std::nullopt;
  }

 private:
  uint16_t width_;
  uint16_t height_;
  BitmapRows black_;
  std::optional<BitmapRows> gray_;
};

}  // namespace psion
