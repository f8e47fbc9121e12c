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

#include "format/byte_source.h"
#include "inkpeek/byte_sink.h"

namespace psion {

class InputFile : public ByteSource {
 public:
  // Returns false, with `error` saying why, when `path` cannot be read.
  bool Open(const std::string& path, std::string& error);

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::ifstream in_;
  uint64_t size_ = 0;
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

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
  int write_errno_ = 0;  // of the first failed write
};

}  // namespace psion
