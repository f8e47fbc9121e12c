// A picture of an MBM, AIF or Sketch file row by row, as a sink takes it at
// its own depth (its mask, if it has one, as each pixel's opacity), or as
// 8-bit gray for the drawing in the terminal; a picture on a page, the
// page's rows, white but for the bitmap at its place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codecs/picture_depth.h"
#include "format/byte_source.h"
#include "format/epoc_pictures.h"
#include "format/mbm_rows.h"

namespace psion {

class EpocPictureRows {
 public:
  // `gray` gives every picture as 8-bit gray, a clear pixel white.
  // REQUIRES: Drawable(file, picture); `source` and `file` outlive this.
  EpocPictureRows(ByteSource& source, const MbmFile& file, const EpocPicture& picture, bool gray);

  const PictureDepth& layout() const { return layout_; }

  // Fills `pixels` with the next row. False when the source fails.
  // REQUIRES: pixels.size() == layout().width * layout().PixelBytes().
  bool Next(std::span<uint8_t> pixels);

 private:
  // The bitmap's next row, as the picture's pixels, into `pixels`.
  bool BitmapRow(std::span<uint8_t> pixels);

  PixelFormat format_;
  PictureDepth layout_;
  uint32_t bitmap_width_;
  uint32_t bitmap_height_;
  std::optional<SketchPage> page_;
  uint32_t y_ = 0;                // the page's next row
  std::vector<uint8_t> white_;    // one pixel of the page around the bitmap
  std::vector<uint8_t> on_page_;  // the bitmap's row, to be placed on the page's
  bool gray_;
  MbmRows rows_;
  std::optional<MbmRows> mask_rows_;
  PixelFormat mask_format_;
  std::vector<uint8_t> row_;
  std::vector<uint8_t> unpacked_;
  std::vector<uint8_t> mask_row_;
  std::vector<uint8_t> mask_levels_;
};

}  // namespace psion
