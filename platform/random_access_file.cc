#include "platform/random_access_file.h"

#include <algorithm>
#include <cstring>

namespace psion {
namespace {

// Small enough to stay in the processor's cache while the CRC runs over it.
constexpr size_t kWindowBytes = size_t{256} * 1024;
// Reads this large go straight to the file: a picture streams two planes
// that may lie far apart, and a window would be read for each block.
constexpr size_t kDirectBytes = size_t{64} * 1024;

}  // namespace

Status RandomAccessFile::Open(const std::string& path, FileKind& kind, Where where) {
  PSION_TRY(file_.OpenReadOnly(path, kind, where));
  if (kind != FileKind::kRegular) return Status::Ok();
  int64_t size = 0;
  PSION_TRY(file_.Size(size, where));
  size_ = static_cast<uint64_t>(size);
  window_bytes_ = 0;
  return Status::Ok();
}

Status RandomAccessFile::ReadAt(uint64_t offset, std::span<uint8_t> out, Where where) {
  if (out.size() >= kDirectBytes) return ReadFile(offset, out, where);
  PSION_TRY(Cover(offset, out.size(), where));
  if (!out.empty()) std::memcpy(out.data(), window_.data() + (offset - window_at_), out.size());
  return Status::Ok();
}

Status RandomAccessFile::View(uint64_t offset, size_t count, std::span<const uint8_t>& bytes,
                              Where where) {
  PSION_TRY(Cover(offset, 1, where));
  const size_t at = static_cast<size_t>(offset - window_at_);
  bytes = std::span<const uint8_t>(window_.data() + at, std::min(count, window_bytes_ - at));
  return Status::Ok();
}

Status RandomAccessFile::Cover(uint64_t offset, size_t count, Where where) {
  if (offset >= window_at_ && offset + count <= window_at_ + window_bytes_) return Status::Ok();
  if (offset + count > size_) return Status::Error(ErrorNumber::kReadPastEnd, where);
  // The kernel copies into a page-aligned block several times as fast as
  // into one that is not.
  if (window_.size() == 0) window_ = AlignedBuffer(kWindowBytes);
  window_at_ = offset;
  window_bytes_ = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - offset));
  Status read = ReadFile(offset, window_.span().first(window_bytes_), where);
  if (!read.ok()) window_bytes_ = 0;
  return read;
}

Status RandomAccessFile::ReadFile(uint64_t offset, std::span<uint8_t> out, Where where) {
  // A read may move fewer bytes than asked; only one that moves none ends.
  while (!out.empty()) {
    size_t got = 0;
    PSION_TRY(file_.ReadAt(offset, out, got, where));
    if (got == 0) return Status::Error(ErrorNumber::kReadPastEnd, where);
    offset += got;
    out = out.subspan(got);
  }
  return Status::Ok();
}

}  // namespace psion
