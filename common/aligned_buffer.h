// A fixed block of bytes that starts on a page boundary. The kernel copies
// file data to and from such a block several times faster than to one that
// starts inside a cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace psion {

class AlignedBuffer {
 public:
  static constexpr size_t kAlignment = 4096;

  explicit AlignedBuffer(size_t size)
      : bytes_(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, RoundUp(size)))), size_(size) {
    if (bytes_ == nullptr) std::abort();  // a few hundred KiB at start-up
  }

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  std::span<uint8_t> span() { return {data(), size_}; }

 private:
  static size_t RoundUp(size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t size_;
};

}  // namespace psion
