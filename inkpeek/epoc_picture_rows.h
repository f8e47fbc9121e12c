// A picture of an MBM or AIF file row by row, as a sink takes it at its own
// depth (its mask, if it has one, as each pixel's opacity), or as 8-bit
// gray for the drawing in the terminal.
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
  PixelFormat format_;
  PictureDepth layout_;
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
