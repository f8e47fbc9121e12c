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

size_t PictureRows::NextRows(std::span<uint8_t> pixels) {
  if (width_ % 16 != 0) return Next(pixels.first(width_)) ? 1 : 0;
  // Rows without pad bits are one run of bits: a block of them unpacks or
  // merges in one call. The planes, of one size, read their blocks alike.
  const std::span<const uint8_t> black = black_.NextRows(pixels.size() / width_);
  const size_t rows = black.size() / (width_ / 8);
  const std::span<uint8_t> out = pixels.first(rows * width_);
  if (!gray_) {
    UnpackRow(black, out);
    return rows;
  }
  const std::span<const uint8_t> gray = gray_->NextRows(rows);
  if (gray.size() != black.size()) return 0;
  MergePlanes(black, gray, out);
  return rows;
}

}  // namespace psion
