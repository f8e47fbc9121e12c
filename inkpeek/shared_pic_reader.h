// A file that a PicSource has open, read from a thread of its own: each
// thread that walks part of the file reads it through one of these, with a
// window of its own, so that its many small reads cost a few large ones
// and no thread moves another's window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "inkpeek/pic_source.h"
#include "platform/aligned_buffer.h"

namespace psion {

class SharedPicReader : public ByteSource {
 public:
  // `file` must outlive this, and take no other call while any reader of
  // it is read.
  explicit SharedPicReader(PicSource& file) : file_(file), window_(kWindowBytes) {}

  uint64_t Size() const override { return file_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    if (out.size() > window_.size()) return file_.ReadDirect(offset, out);
    if (!Cover(offset, out.size())) return false;
    if (!out.empty()) std::memcpy(out.data(), window_.data() + (offset - at_), out.size());
    return true;
  }
  std::span<const uint8_t> View(uint64_t offset, size_t count, std::span<uint8_t>) override {
    if (!Cover(offset, 1)) return {};
    const size_t from = static_cast<size_t>(offset - at_);
    return {window_.data() + from, std::min(count, held_ - from)};
  }

 private:
  static constexpr size_t kWindowBytes = size_t{256} * 1024;

  bool Cover(uint64_t offset, size_t count) {
    if (offset >= at_ && offset + count <= at_ + held_) return true;
    if (offset > file_.Size() || file_.Size() - offset < count) return false;
    at_ = offset;
    held_ = static_cast<size_t>(std::min<uint64_t>(window_.size(), file_.Size() - offset));
    if (file_.ReadDirect(offset, window_.span().first(held_))) return true;
    held_ = 0;
    return false;
  }

  PicSource& file_;
  AlignedBuffer window_;
  uint64_t at_ = 0;
  size_t held_ = 0;  // bytes of the file in window_
};

}  // namespace psion
