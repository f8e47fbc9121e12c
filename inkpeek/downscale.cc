#include "inkpeek/downscale.h"

namespace psion {

Downscaler::Downscaler(size_t width, size_t height, ScaledSize to)
    : height_(height),
      to_(to),
      column_of_(width),
      column_count_(to.width, 0),
      sums_(to.width, 0),
      out_(to.width * to.height) {
  for (size_t x = 0; x < width; ++x) {
    column_of_[x] = static_cast<uint32_t>(x * to.width / width);
    ++column_count_[column_of_[x]];
  }
}

void Downscaler::Row(std::span<const uint8_t> pixels) {
  for (size_t x = 0; x < pixels.size(); ++x) sums_[column_of_[x]] += pixels[x];
  ++rows_in_box_;
  ++rows_in_;
  // The out row of the next in row; a new one closes this box.
  const size_t next = rows_in_ * to_.height / height_;
  if (rows_in_ == height_ || next != out_row_) FlushRow();
}

void Downscaler::FlushRow() {
  uint8_t* out = out_.data() + out_row_ * to_.width;
  for (size_t x = 0; x < to_.width; ++x) {
    const uint64_t count = uint64_t{column_count_[x]} * rows_in_box_;
    out[x] = static_cast<uint8_t>((sums_[x] + count / 2) / count);
    sums_[x] = 0;
  }
  rows_in_box_ = 0;
  ++out_row_;
}

}  // namespace psion
