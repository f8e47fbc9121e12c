#include "inkpeek/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "inkpeek/file_calls.h"

namespace psion {

namespace fs = std::filesystem;

namespace {

// Small enough to stay in the processor's cache while the CRC runs over it.
constexpr size_t kWindowBytes = size_t{256} * 1024;
// Reads this large go straight to the file: a picture streams two planes
// that may lie far apart, and a window would be read for each block.
constexpr size_t kDirectBytes = size_t{64} * 1024;
// The kernel copies into a page-aligned buffer several times as fast as
// into one that is not; the window starts at the first page boundary of
// its storage.
constexpr size_t kPageBytes = 4096;

}  // namespace

InputFile::~InputFile() {
  if (file_ != nullptr) file_calls::Close(file_, path_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  std::error_code code;
  const fs::file_status status = file_calls::Status(path, code);
  if (code) {
    error = code.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = "is a folder";
    return false;
  }
  file_ = file_calls::Open(path, "rb");
  if (file_ == nullptr) {
    error = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  // The window and the direct reads are the only buffers needed.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (!file_calls::Size(file_, size_, path)) {
    error = errno != 0 ? std::strerror(errno) : "cannot be read";
    return false;
  }
  position_ = size_;
  return true;
}

bool InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out) {
  if (out.size() >= kDirectBytes) return ReadFile(offset, out);
  if (!Cover(offset, out.size())) return false;
  if (!out.empty()) std::memcpy(out.data(), &window_[offset - window_at_], out.size());
  return true;
}

std::span<const uint8_t> InputFile::View(uint64_t offset, size_t count, std::span<uint8_t>) {
  if (!Cover(offset, 1)) return {};
  const size_t at = static_cast<size_t>(offset - window_at_);
  return window_.subspan(at, std::min(count, window_bytes_ - at));
}

bool InputFile::Cover(uint64_t offset, size_t count) {
  if (offset >= window_at_ && offset + count <= window_at_ + window_bytes_) return true;
  if (window_.empty()) {
    storage_.resize(kWindowBytes + kPageBytes);
    const auto address = reinterpret_cast<uintptr_t>(storage_.data());
    const size_t skip = (kPageBytes - address % kPageBytes) % kPageBytes;
    window_ = std::span(storage_).subspan(skip, kWindowBytes);
  }
  window_at_ = offset;
  window_bytes_ = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - offset));
  if (ReadFile(offset, window_.first(window_bytes_))) return true;
  window_bytes_ = 0;
  return false;
}

bool InputFile::ReadFile(uint64_t offset, std::span<uint8_t> out) {
  if (offset != position_ && !file_calls::Seek(file_, offset, path_)) {
    position_ = UINT64_MAX;
    return false;
  }
  size_t done = 0;
  // A read may move fewer bytes than asked; only one that moves none ends.
  while (done < out.size()) {
    const size_t moved = file_calls::Read(file_, out.data() + done, out.size() - done, path_);
    if (moved == 0) break;
    done += moved;
  }
  const bool whole = done == out.size();
  position_ = whole ? offset + out.size() : UINT64_MAX;  // unknown after a failure
  return whole;
}

}  // namespace psion
