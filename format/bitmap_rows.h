// Streams a bitmap's packed rows from its data, a block of rows at a time,
// so that a bitmap of any height costs one small buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/byte_source.h"
#include "format/pic_check.h"

namespace psion {

class BitmapRows {
 public:
  // REQUIRES: bitmap.placement == Placement::kInside; `source` outlives this.
  BitmapRows(ByteSource& source, const BitmapCheck& bitmap);

  // The next packed row, or an empty span when the source failed to read.
  // REQUIRES: fewer than the bitmap's height rows taken so far.
  std::span<const uint8_t> Next() { return NextRows(1); }
  // The next rows, at least one and at most `most`, as many as the block
  // read holds; empty when the source failed to read.
  // REQUIRES: most > 0; fewer than the bitmap's height rows taken so far.
  std::span<const uint8_t> NextRows(size_t most);

  // The CRC of the data read so far: the bitmap's data's CRC once every row
  // is taken, so that a picture written needs no second reading to check.
  uint16_t crc() const { return crc_; }

 private:
  ByteSource& source_;
  uint64_t next_at_;    // file offset of the first row not yet in block_
  uint32_t rows_left_;  // rows not yet read into block_
  size_t row_bytes_;
  size_t rows_per_block_;
  std::vector<uint8_t> block_;
  size_t block_rows_ = 0;  // rows in block_
  size_t taken_ = 0;       // rows of block_ handed out
  uint16_t crc_ = 0;
};

}  // namespace psion
