#include "format/picture_rows.h"

#include "format/unpack_row.h"

namespace psion {

PictureRows::PictureRows(ByteSource& source, const BitmapCheck& black, const BitmapCheck* gray)
    : width_(black.descriptor.width), height_(black.descriptor.height), black_(source, black) {
  if (gray != nullptr) gray_.emplace(source, *gray);
}

bool PictureRows::Next(std::span<uint8_t> pixels) {
  const std::span<const uint8_t> black = black_.Next();
  if (black.empty()) return false;
  if (!gray_) {
    UnpackRow(black, pixels);
    return true;
  }
  const std::span<const uint8_t> gray = gray_->Next();
  if (gray.empty()) return false;
  MergePlanes(black, gray, pixels);
  return true;
}

}  // namespace psion
