// Random access to the bytes of a file, so that the reader can stream a
// bitmap from wherever its descriptor puts it without holding the file.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace psion {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The number of bytes in the source; it does not change while it is read.
  virtual uint64_t Size() const = 0;

  // Fills `out` with the bytes from `offset` on. Returns false when they
  // could not be read.
  // REQUIRES: offset + out.size() <= Size().
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
};

// A source over bytes in memory, which must outlive it.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace psion
