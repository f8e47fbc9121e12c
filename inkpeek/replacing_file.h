// inkpeek's pictures as files, through the standard library (file_calls.h): each
// written under a temporary name beside its final one and renamed into
// place, so that no failure leaves a cut picture under that name. While
// it is written, the temporary file is the one a signal removes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "inkpeek/byte_sink.h"

namespace psion {

// Sets `same` to whether `a` and `b` both exist and are one file (the same
// name, a link, another spelling on a case-insensitive file system).
// Returns false, with `error` saying why, when that cannot be told: a
// check not made must stop the job, never pass.
bool SameFile(const std::string& a, const std::string& b, bool& same, std::string& error);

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
  // Creates the first free temporary name beside path_ and marks it for
  // removal on a signal; returns the errno of a failure, else 0.
  int CreateTemporary();
  void Discard();

  std::vector<char> buffer_;  // the stream's, so it outlives file_
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
  int write_errno_ = 0;  // of the first failed write
};

}  // namespace psion
