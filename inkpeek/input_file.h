// The PIC file, read at random through the standard library (file_calls.h).
// Small reads
// go through a window of the file that moves on as they do, so that the
// many small reads of a file read in order cost a few large ones.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "format/byte_source.h"

namespace psion {

class InputFile : public ByteSource {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // A failed close loses nothing of a file only read: it goes unreported.
  ~InputFile() override;

  // Returns false, with `error` saying why, when `path` cannot be read.
  bool Open(const std::string& path, std::string& error);

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override;
  std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t>) override;

 private:
  // Moves the window to hold `count` bytes at `offset` if it does not.
  bool Cover(uint64_t offset, size_t count);
  // Reads `out.size()` bytes at `offset` from the file itself.
  bool ReadFile(uint64_t offset, std::span<uint8_t> out);

  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;  // of the stream, so that reads in order need no seek
  std::vector<uint8_t> storage_;
  std::span<uint8_t> window_;  // page-aligned, in storage_
  uint64_t window_at_ = 0;
  size_t window_bytes_ = 0;  // of the file in window_
};

}  // namespace psion
