// A stretch of another byte source seen as a source of its own, from its
// first byte: a PIC inside an application file is read through one, so that
// its offsets and its data's places count from the PIC's own start.
#pragma once

#include <cstdint>
#include <span>

#include "format/byte_source.h"

namespace psion {

class ByteWindow : public ByteSource {
 public:
  // The bytes [at, at + size) of `whole`, which must outlive this.
  // REQUIRES: at + size <= whole.Size().
  ByteWindow(ByteSource& whole, uint64_t at, uint64_t size) : whole_(whole), at_(at), size_(size) {}

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    return whole_.ReadAt(at_ + offset, out);
  }
  std::span<const uint8_t> View(uint64_t offset, size_t count,
                                std::span<uint8_t> scratch) override {
    // The whole's view may run on past the window's end.
    const uint64_t left = size_ - offset;
    return whole_.View(at_ + offset, count < left ? count : static_cast<size_t>(left), scratch);
  }

 private:
  ByteSource& whole_;
  uint64_t at_;
  uint64_t size_;
};

}  // namespace psion
