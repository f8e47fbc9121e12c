// A fixed block of bytes that starts on a page boundary. The kernel copies
// file data to and from such a block several times faster than to one that
// starts inside a cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace psion {

class AlignedBuffer {
 public:
  static constexpr size_t kAlignment = 4096;

  // A few hundred KiB at start-up: where even that is not to be had, the
  // allocation's exception ends the process.
  explicit AlignedBuffer(size_t size)
      : bytes_(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kAlignment}))),
        size_(size) {}

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  std::span<uint8_t> span() { return {data(), size_}; }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const {
      ::operator delete[](bytes, std::align_val_t{kAlignment});
    }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t size_;
};

}  // namespace psion
