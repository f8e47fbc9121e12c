// inkpeek's pictures as files, through the platform's files: each written
// under a temporary name beside its final one and renamed into place, so
// that no failure leaves a cut picture under that name. While it is
// written, the temporary file is the one a signal removes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "codecs/byte_sink.h"
#include "platform/file_io.h"

namespace psion {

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
  // removal on a signal; false, with `error` saying why, when it cannot.
  bool CreateTemporary(std::string& error);
  void Discard();

  OutputFile file_;
  bool open_ = false;
  std::string path_;
  std::string temporary_;
  Status write_failure_;  // the first, or Ok
};

}  // namespace psion
