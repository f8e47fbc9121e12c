// A picture's bytes read in order from a ByteSource through a buffer of
// 64 KiB, as the libraries' read callbacks take them, so that a decoder
// holds that much of its file and never the whole of it. Over bytes in
// memory the source gives them without a copy. A seek moves it (TIFF).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/byte_source.h"

namespace psion {

inline constexpr size_t kReaderBufferBytes = size_t{64} * 1024;

class SourceReader {
 public:
  explicit SourceReader(ByteSource& source, uint64_t at = 0)
      : source_(source), buffer_(kReaderBufferBytes), at_(at) {}
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Copies up to out.size() bytes from where it stands and moves past
  // them; fewer only at the source's end or when a read fails (failed()).
  size_t Read(std::span<uint8_t> out);
  // The next bytes, at least one, without moving past them; empty at the
  // source's end or when a read fails.
  std::span<const uint8_t> Peek();
  // REQUIRES: count <= Peek().size().
  void Skip(size_t count);
  // The next read comes from `at`, which may lie past the end.
  void Seek(uint64_t at);

  uint64_t at() const { return at_; }
  uint64_t size() const { return source_.Size(); }
  // Whether a read of the source failed (not its end).
  bool failed() const { return failed_; }

 private:
  ByteSource& source_;
  std::vector<uint8_t> buffer_;
  std::span<const uint8_t> view_;  // the source's bytes from view_at_ on
  uint64_t view_at_ = 0;
  uint64_t at_ = 0;
  bool failed_ = false;
};

}  // namespace psion

namespace psion {

// The source's first bytes, as many as `room` holds or the source has;
// empty when they cannot be read.
inline std::span<const uint8_t> ReadHead(ByteSource& source, std::span<uint8_t> room) {
  const auto head = room.first(static_cast<size_t>(std::min<uint64_t>(room.size(), source.Size())));
  if (!source.ReadAt(0, head)) return {};
  return head;
}

}  // namespace psion

namespace psion {

// All of the source's bytes, for a library that decodes from memory alone;
// false when they cannot be read.
inline bool ReadWhole(ByteSource& source, std::vector<uint8_t>& bytes) {
  bytes.resize(static_cast<size_t>(source.Size()));
  return source.ReadAt(0, bytes);
}

}  // namespace psion
