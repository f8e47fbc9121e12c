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
#include "platform/status.h"

namespace psion {

class ReplacingSink : public ByteSink {
 public:
  // Creates a new temporary file beside `path`.
  Status Create(const std::string& path);
  bool Write(std::span<const uint8_t> bytes) override;
  // Closes the temporary file and renames it to the final name, replacing
  // what was there. Fails when any write or this fails; the temporary file
  // is then removed.
  Status Commit();
  // The first write that failed, or Ok.
  const Status& write_failure() const { return write_failure_; }

 private:
  ReplacingFile file_;
  std::string path_;
  Status write_failure_;  // the first, or Ok
};

}  // namespace psion
