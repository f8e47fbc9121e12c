// A PIC file as the reader's byte source, over the platform's file read at
// random: the format's checks and pictures read it through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "format/byte_source.h"
#include "platform/random_access_file.h"

namespace psion {

class PicSource : public ByteSource {
 public:
  // Opens `path`; `kind` says what it is (only a regular file opens).
  Status Open(const std::string& path, FileKind& kind) { return file_.Open(path, kind); }

  uint64_t Size() const override { return file_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    return file_.ReadAt(offset, out).ok();
  }
  std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t>) override {
    std::span<const uint8_t> bytes;
    return file_.View(offset, count, bytes).ok() ? bytes : std::span<const uint8_t>();
  }

  // Reads straight from the file, past the window: several threads may
  // call it at once, while no other call is made (shared_pic_reader.h).
  bool ReadDirect(uint64_t offset, std::span<uint8_t> out) {
    return file_.ReadDirect(offset, out).ok();
  }

  // Closes the file; returns the close's failure, if any.
  Status Close() { return file_.Close(); }

  const SystemFile& system_file() const { return file_.system_file(); }

 private:
  RandomAccessFile file_;
};

}  // namespace psion
