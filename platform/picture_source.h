// A picture file read where its decoder asks, as it decodes (a ByteSource
// over a RandomAccessFile), never read whole first: inkroad's input. It
// keeps inkroad's words for a file that cannot be opened, and its check
// that the picture is not the very file its PIC would replace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "format/byte_source.h"
#include "platform/picture_file.h"
#include "platform/random_access_file.h"
#include "platform/status.h"

namespace psion {

class PictureSource : public ByteSource {
 public:
  // Opens the regular file `path`, said in inkroad's words where it
  // cannot be ("no such file", "a folder, not a picture", "cannot be read:
  // ..."). When `other` (not empty) names that very file (by any link or
  // spelling), it is opened for its first kFirstBytes alone: is_other()
  // then, and head() holds them (fewer when it is shorter or they cannot
  // be read), for the caller to tell what it is. Never writes.
  Status Open(const std::string& path, const std::string& other = "");

  bool is_other() const { return is_other_; }
  std::span<const uint8_t> head() const { return std::span(head_).first(head_bytes_); }

  uint64_t Size() const override { return file_.Size(); }
  // A failed read is kept, the first one, for failure().
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override;

  // Why a read failed, "cannot be read: ..." (the file ending before the
  // size it had at the open among the reasons), or Ok when none did. A
  // decoder that met it says only that the picture is damaged.
  const Status& failure() const { return failure_; }

 private:
  bool Failed(const Status& status);

  RandomAccessFile file_;
  bool is_other_ = false;
  std::array<uint8_t, kFirstBytes> head_{};
  size_t head_bytes_ = 0;
  Status failure_;
};

}  // namespace psion
