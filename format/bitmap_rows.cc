#include "format/bitmap_rows.h"

#include <algorithm>

#include "format/crc16.h"
#include "format/pack_row.h"

namespace psion {
namespace {

constexpr size_t kBlockBytes = size_t{64} * 1024;

}  // namespace

BitmapRows::BitmapRows(ByteSource& source, const BitmapCheck& bitmap)
    : source_(source),
      next_at_(static_cast<uint64_t>(bitmap.data_at)),
      rows_left_(bitmap.descriptor.height),
      row_bytes_(PackedRowBytes(bitmap.descriptor.width)),
      rows_per_block_(std::max<size_t>(1, kBlockBytes / row_bytes_)),
      block_(row_bytes_ * std::min<size_t>(rows_per_block_, rows_left_)) {}

std::span<const uint8_t> BitmapRows::NextRows(size_t most) {
  if (taken_ == block_rows_) {
    block_rows_ = std::min<size_t>(rows_per_block_, rows_left_);
    const auto bytes = std::span(block_).first(block_rows_ * row_bytes_);
    if (!source_.ReadAt(next_at_, bytes)) return {};
    crc_ = Crc16Update(bytes, crc_);
    next_at_ += bytes.size();
    rows_left_ -= static_cast<uint32_t>(block_rows_);
    taken_ = 0;
  }
  const size_t rows = std::min(most, block_rows_ - taken_);
  const auto bytes = std::span(block_).subspan(row_bytes_ * taken_, row_bytes_ * rows);
  taken_ += rows;
  return bytes;
}

}  // namespace psion
