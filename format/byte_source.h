// Random access to the bytes of a file, so that the reader can stream a
// bitmap from wherever its descriptor puts it without holding the file.
#pragma once

#include <algorithm>
#include <cstddef>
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

  // The bytes from `offset` on, at most `count` and at least one, as a view
  // that stays valid until the next call; empty when they could not be
  // read. A source that holds them already gives them without a copy; the
  // default reads them into `scratch`.
  // REQUIRES: offset < Size(); count > 0; scratch is not empty.
  virtual std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t> scratch) {
    const auto bytes = scratch.first(std::min<uint64_t>({count, scratch.size(), Size() - offset}));
    if (!ReadAt(offset, bytes)) return {};
    return bytes;
  }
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
  std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t>) override {
    return bytes_.subspan(offset, std::min<uint64_t>(count, bytes_.size() - offset));
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace psion
