// A regular file read at any place, as a reader of PIC files reads it: the
// many small reads of a file read in order go through a window of it that
// moves on as they do, so that they cost a few large ones; large reads go
// straight to the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/aligned_buffer.h"
#include "platform/status.h"
#include "platform/system_file.h"

namespace psion {

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // Opens `path` for reading, never waiting on it, and only when it is a
  // regular file: `kind` says what it is (the file stays closed unless it
  // is kRegular). Never writes.
  Status Open(const std::string& path, FileKind& kind, Where where = Where::Here());

  // The size at the open.
  uint64_t Size() const { return size_; }
  // Reads `out.size()` bytes at `offset`; fails with kReadPastEnd when the
  // file ends first.
  Status ReadAt(uint64_t offset, std::span<uint8_t> out, Where where = Where::Here());
  // Sets `bytes` to at least one and at most `count` bytes at `offset`,
  // valid until the next call. REQUIRES: offset < Size().
  Status View(uint64_t offset, size_t count, std::span<const uint8_t>& bytes,
              Where where = Where::Here());

  // Reads `out.size()` bytes at `offset` straight from the file, touching
  // nothing of this object but the open file: several threads may call it
  // at once, while no other call is made.
  Status ReadDirect(uint64_t offset, std::span<uint8_t> out, Where where = Where::Here()) {
    return ReadFile(offset, out, where);
  }

  // Closes the file; returns the close's failure, if any. A reader says
  // it: the system may report there a fault of the reading.
  Status Close(Where where = Where::Here()) { return file_.Close(where); }

  const SystemFile& system_file() const { return file_; }

 private:
  // Moves the window to hold `count` bytes at `offset` if it does not.
  Status Cover(uint64_t offset, size_t count, Where where);
  // Reads `out.size()` bytes at `offset` from the file itself.
  Status ReadFile(uint64_t offset, std::span<uint8_t> out, Where where);

  SystemFile file_;
  uint64_t size_ = 0;
  AlignedBuffer window_{0};  // made at the first small read
  uint64_t window_at_ = 0;
  size_t window_bytes_ = 0;  // of the file in window_
};

}  // namespace psion
