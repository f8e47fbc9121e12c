// inkpeek's pictures as files: a ByteSink over the platform's replacing
// file (platform/replacing_file.h), each picture written under a temporary
// name beside its final one and renamed into place, with its failures in
// inkpeek's words.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "codecs/byte_sink.h"
#include "platform/replacing_file.h"

namespace psion {

class ReplacingSink : public ByteSink {
 public:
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
  ReplacingFile file_;
  std::string path_;
  Status write_failure_;  // the first, or Ok
};

}  // namespace psion
