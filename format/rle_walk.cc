#include "format/rle_walk.h"

#include <algorithm>

namespace psion {

RleWalk::RleWalk(Compression compression, uint64_t want)
    : want_(want),
      unit_(compression == Compression::kRle24                                         ? 3
            : compression == Compression::kRle16 || compression == Compression::kRle12 ? 2
                                                                                       : 1),
      words_(compression == Compression::kRle12) {}

// Whole byte-RLE codes inside the block, a few steps each: the common case,
// and the one that sets the walk's speed.
size_t RleWalk::WholeCodes(std::span<const uint8_t> bytes) {
  size_t at = 0;
  const size_t size = bytes.size();
  uint64_t made = made_;
  const uint64_t unit = unit_;
  while (at < size && made < want_) {
    const unsigned code = bytes[at];
    const uint64_t count = code >= 0x80 ? (0x100 - code) * unit : (code + 1) * unit;
    const uint64_t takes = code >= 0x80 ? count : unit;
    if (size - at - 1 < takes) break;
    made += count;
    nominal_ += count;
    at += 1 + takes;
  }
  made_ = made;
  return at;
}

bool RleWalk::Take(std::span<const uint8_t> bytes) {
  size_t at = 0;
  const size_t size = bytes.size();
  while (at < size) {
    switch (state_) {
      case State::kCode: {
        if (!words_) at += WholeCodes(bytes.subspan(at));
        if (at == size) break;
        // A code after the last row's bytes: the data goes on past them.
        if (made_ >= want_) {
          past_ = true;
          return false;
        }
        const unsigned code = bytes[at++];
        if (words_) {
          state_ = State::kWordHigh;
        } else if (code >= 0x80) {
          pending_ = (0x100 - code) * unit_;
          nominal_ += pending_;
          state_ = State::kLiteral;
        } else {
          run_ = (code + 1) * uint64_t{unit_};
          nominal_ += run_;
          pending_ = unit_;
          state_ = State::kValue;
        }
        break;
      }
      case State::kLiteral: {
        const uint64_t count = std::min<uint64_t>(pending_, size - at);
        made_ += count;
        pending_ -= count;
        at += count;
        if (pending_ == 0) state_ = State::kCode;
        break;
      }
      case State::kValue: {
        const uint64_t count = std::min<uint64_t>(pending_, size - at);
        pending_ -= count;
        at += count;
        if (pending_ == 0) {
          made_ += run_;
          state_ = State::kCode;
        }
        break;
      }
      case State::kWordHigh:
        run_ = (uint64_t{bytes[at++]} >> 4) * 2 + 2;
        nominal_ += run_;
        made_ += run_;
        state_ = State::kCode;
        break;
    }
  }
  return !past_;
}

bool RleWalk::RunsPastRows() const {
  if (EndsEarly()) return false;
  // A run may end in the last row's padding with part of a pixel over.
  return past_ || nominal_ - want_ >= unit_;
}

}  // namespace psion
