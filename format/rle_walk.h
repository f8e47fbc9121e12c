// Checking a bitmap's compressed data without unpacking it: its codes are
// walked a block at a time and only counted, which costs a few steps a code
// where unpacking costs a copy of every byte. It finds what MbmRows finds:
// the data ends before its last row, or goes on past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/mbm_header.h"

namespace psion {

class RleWalk {
 public:
  // `want`: the bytes of the bitmap's rows.
  // REQUIRES: compression is one of the RLEs.
  RleWalk(Compression compression, uint64_t want);

  // Takes the next bytes of the data, in order. Returns false once the
  // walk knows the data runs past its rows, when no more need be given.
  bool Take(std::span<const uint8_t> bytes);

  // After the last bytes: the data made fewer bytes than the rows need.
  bool EndsEarly() const { return made_ < want_; }
  // The bytes of rows that were made.
  uint64_t made() const { return made_; }
  bool RunsPastRows() const;

 private:
  enum class State { kCode, kLiteral, kValue, kWordHigh };
  // Walks the whole codes at the start of `bytes` while none is pending;
  // returns the bytes walked.
  size_t WholeCodes(std::span<const uint8_t> bytes);
  uint64_t want_;
  size_t unit_;
  bool words_;  // 12-bit RLE
  State state_ = State::kCode;
  uint64_t made_ = 0;     // as the rows take them; a literal's bytes as they come
  uint64_t nominal_ = 0;  // what the codes read so far claim
  uint64_t pending_ = 0;  // bytes of the code being walked still to come
  uint64_t run_ = 0;      // the bytes a repeat makes once its value is whole
  bool past_ = false;
};

}  // namespace psion
