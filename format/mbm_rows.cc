#include "format/mbm_rows.h"

#include <algorithm>
#include <cstring>

namespace psion {
namespace {

constexpr size_t kBlockBytes = size_t{64} * 1024;

size_t UnitOf(Compression compression) {
  switch (compression) {
    case Compression::kRle12:
    case Compression::kRle16:
      return 2;
    case Compression::kRle24:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

MbmRows::MbmRows(ByteSource& source, const MbmBitmap& bitmap)
    : source_(source),
      bitmap_(bitmap),
      row_bytes_(bitmap.row_bytes()),
      scratch_(std::min<uint64_t>(kBlockBytes, std::max<uint64_t>(bitmap.data_bytes, 1))),
      unit_(UnitOf(bitmap.compression())) {}

bool MbmRows::Refill() {
  if (block_used_ < block_.size()) return true;
  if (read_ == bitmap_.data_bytes) return false;
  block_ = source_.View(bitmap_.data_at + read_, bitmap_.data_bytes - read_, scratch_);
  block_used_ = 0;
  if (block_.empty()) failed_ = true;
  return !block_.empty();
}

bool MbmRows::Byte(uint8_t& byte) {
  if (!Refill()) return false;
  byte = block_[block_used_++];
  ++read_;
  return true;
}

// A code below 0x80 repeats the next unit code + 1 times; one of 0x80 or
// more is followed by 0x100 - code units as they are.
bool MbmRows::NextCode() {
  uint8_t code = 0;
  if (!Byte(code)) return false;
  literal_ = code >= 0x80;
  left_ = (literal_ ? 0x100 - uint64_t{code} : uint64_t{code} + 1) * unit_;
  if (literal_) return true;
  for (size_t i = 0; i < unit_; ++i) {
    if (!Byte(value_[i])) return false;
  }
  value_at_ = 0;
  return true;
}

// A 12-bit code is a word: its top 4 bits are the repeats less one of the
// 12-bit pixel in the others, which unpacks to a 16-bit word of its own.
bool MbmRows::NextWordCode() {
  uint8_t low = 0;
  uint8_t high = 0;
  if (!Byte(low) || !Byte(high)) return false;
  literal_ = false;
  left_ = (uint64_t{high} >> 4) * 2 + 2;
  value_ = {low, static_cast<uint8_t>(high & 0x0F), 0};
  value_at_ = 0;
  return true;
}

// Copies the next `out.size()` bytes of the data into `out`, a block at a
// time. False at the data's end or when the source fails.
bool MbmRows::Copy(std::span<uint8_t> out) {
  while (!out.empty()) {
    if (!Refill()) return false;
    const size_t count = std::min(out.size(), block_.size() - block_used_);
    std::memcpy(out.data(), block_.data() + block_used_, count);
    block_used_ += count;
    read_ += count;
    out = out.subspan(count);
  }
  return true;
}

void MbmRows::Repeat(std::span<uint8_t> out) {
  if (unit_ == 1) {
    std::memset(out.data(), value_[0], out.size());
    return;
  }
  for (uint8_t& byte : out) {
    byte = value_[value_at_];
    value_at_ = value_at_ + 1 == unit_ ? 0 : value_at_ + 1;
  }
}

// Whole runs at a time: a repeat is set, a literal copied, as far as the
// row goes.
MbmRows::Result MbmRows::Next(std::span<uint8_t> row) {
  const Compression compression = bitmap_.compression();
  const Result ended = Result::kEndsEarly;
  if (compression == Compression::kNone) {
    return Copy(row) ? Result::kRow : failed_ ? Result::kReadFailed : ended;
  }
  while (!row.empty()) {
    if (left_ == 0) {
      const bool started = compression == Compression::kRle12 ? NextWordCode() : NextCode();
      if (!started) return failed_ ? Result::kReadFailed : ended;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(left_, row.size()));
    if (literal_) {
      const bool copied = Copy(row.first(count));
      if (!copied) return failed_ ? Result::kReadFailed : ended;
    } else {
      Repeat(row.first(count));
    }
    left_ -= count;
    row = row.subspan(count);
  }
  return Result::kRow;
}

bool MbmRows::RunsPastRows() const {
  // A run of 24-bit pixels may end in the padding of the last row with a
  // pixel's bytes to spare: rows are padded to 32 bits, not to pixels.
  // So may a literal: its bytes not taken count as read.
  return left_ >= unit_ || read_ + (literal_ ? left_ : 0) < bitmap_.data_bytes;
}

}  // namespace psion
