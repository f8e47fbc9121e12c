// A bitmap's rows as stored, padding and all, one after another from the
// top, read from its data a block at a time and unpacked as they go: plain,
// byte RLE, or the 12-, 16- and 24-bit RLE. Memory is a block and the
// unfinished run, whatever the bitmap's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/byte_source.h"
#include "format/mbm_reader.h"

namespace psion {

class MbmRows {
 public:
  // `source` and `bitmap` outlive this.
  // REQUIRES: bitmap.Readable(); its data lies in the source.
  MbmRows(ByteSource& source, const MbmBitmap& bitmap);

  enum class Result {
    kRow,
    kEndsEarly,   // the data ended before the row was whole
    kReadFailed,  // the source failed
  };

  // Fills `row` with the next row's bytes.
  // REQUIRES: row.size() == bitmap.row_bytes(); fewer than height rows
  // taken; no call after one that did not give kRow.
  Result Next(std::span<uint8_t> row);

  // After the last row: whether the data goes on past it, in a run left
  // over or in bytes not yet read. REQUIRES: every row taken.
  bool RunsPastRows() const;

  uint64_t row_bytes() const { return row_bytes_; }

 private:
  // The next byte of the data; false at its end or when the source fails
  // (failed_ then says which).
  bool Byte(uint8_t& byte);
  // Makes sure the block holds a byte not yet taken, viewing the next
  // block of the data when it is used up; false as Byte() is.
  bool Refill();
  // Starts the next run from the data's next code. False at its end.
  bool NextCode();
  bool NextWordCode();
  bool Copy(std::span<uint8_t> out);
  void Repeat(std::span<uint8_t> out);

  ByteSource& source_;
  const MbmBitmap& bitmap_;
  uint64_t row_bytes_;
  uint64_t read_ = 0;  // bytes of data taken
  std::vector<uint8_t> scratch_;
  std::span<const uint8_t> block_;
  size_t block_used_ = 0;
  bool failed_ = false;

  // The run being unpacked: `left` bytes more, either repeating the unit's
  // bytes or, for a literal run, copied from the data.
  size_t unit_ = 1;  // bytes of a pixel in the runs
  std::array<uint8_t, 3> value_ = {};
  size_t value_at_ = 0;  // the next byte of value_ to give
  uint64_t left_ = 0;
  bool literal_ = false;
};

}  // namespace psion
