// inkpeek's files, through the standard library alone: the PIC file read
// at random, and each picture written under a temporary name beside its
// final one and renamed into place, so that no failure leaves a cut picture
// under that name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "format/byte_source.h"
#include "inkpeek/byte_sink.h"

namespace psion {

// Reads go through a window of the file that moves on as they do, so that
// the many small reads of a file read in order cost a few large ones.
class InputFile : public ByteSource {
 public:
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

  std::ifstream in_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;  // of the stream, so that reads in order need no seek
  std::vector<uint8_t> storage_;
  std::span<uint8_t> window_;  // page-aligned, in storage_
  uint64_t window_at_ = 0;
  size_t window_bytes_ = 0;
};

// True when `a` and `b` both exist and are one file (the same name, a link,
// another spelling on a case-insensitive file system).
bool SameFile(const std::string& a, const std::string& b);

class ReplacingFile : public ByteSink {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~ReplacingFile() override;

  // Creates a new temporary file beside `path`; returns false, with
  // `error` saying why, when it cannot.
  bool Create(const std::string& path, std::string& error);
  bool Write(std::span<const uint8_t> bytes) override;
  // Closes the temporary file and renames it to the final name, replacing
  // what was there. Returns false, with `error` saying why, when any write
  // or this fails; the temporary file is then removed.
  bool Commit(std::string& error);
  // Why a write failed, or empty when none has.
  std::string WriteError() const;

 private:
  void Discard();

  std::vector<char> buffer_;  // the stream's, so it outlives file_
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
  int write_errno_ = 0;  // of the first failed write
};

}  // namespace psion
