#include "inkpeek/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace psion {

namespace fs = std::filesystem;

namespace {

// How many temporary names are tried beside one final name.
constexpr int kTemporaryTries = 100;

// Small enough to stay in the processor's cache while the CRC runs over it.
constexpr size_t kWindowBytes = size_t{256} * 1024;
// The kernel copies into a page-aligned buffer several times as fast as
// into one that is not; the window starts at the first page boundary of
// its storage.
constexpr size_t kPageBytes = 4096;

std::string ErrnoText(int number) { return std::strerror(number); }

}  // namespace

bool InputFile::Open(const std::string& path, std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code) {
    error = code.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = "is a folder";
    return false;
  }
  errno = 0;
  in_.open(path, std::ios::binary);
  if (!in_.is_open()) {
    error = errno != 0 ? ErrnoText(errno) : "cannot be opened";
    return false;
  }
  in_.seekg(0, std::ios::end);
  const std::streamoff end = in_.tellg();
  if (end < 0) {
    error = "cannot be read";
    return false;
  }
  size_ = static_cast<uint64_t>(end);
  position_ = size_;
  return true;
}

bool InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out) {
  if (out.size() >= kWindowBytes) return ReadFile(offset, out);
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
  if (offset != position_) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
  }
  in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  const bool whole = in_.gcount() == static_cast<std::streamsize>(out.size());
  position_ = whole ? offset + out.size() : UINT64_MAX;  // unknown after a failure
  return whole;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code code;
  return fs::equivalent(a, b, code) && !code;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Create(const std::string& path, std::string& error) {
  path_ = path;
  errno = 0;
  for (int n = 0; n < kTemporaryTries && file_ == nullptr; ++n) {
    temporary_ = path + "." + std::to_string(n) + ".tmp";
    // "x": never a file that exists, so nothing of anyone's is overwritten.
    file_ = std::fopen(temporary_.c_str(), "wbx");
    if (file_ == nullptr && errno != EEXIST) break;
  }
  if (file_ == nullptr) {
    error = errno != 0 ? ErrnoText(errno) : "no temporary name is free";
    temporary_.clear();
    return false;
  }
  // A picture in a few large writes rather than many of the default size.
  buffer_.resize(kWindowBytes);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  return true;
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (write_errno_ != 0) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  write_errno_ = errno != 0 ? errno : EIO;
  return false;
}

bool ReplacingFile::Commit(std::string& error) {
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed && write_errno_ == 0) write_errno_ = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed && write_errno_ == 0) write_errno_ = errno != 0 ? errno : EIO;
  if (write_errno_ != 0) {
    error = ErrnoText(write_errno_);
    Discard();
    return false;
  }
  std::error_code code;
  fs::rename(temporary_, path_, code);
  if (code) {
    error = code.message();
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

std::string ReplacingFile::WriteError() const {
  return write_errno_ != 0 ? ErrnoText(write_errno_) : std::string();
}

void ReplacingFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}

}  // namespace psion
