#include "inkpeek/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "inkpeek/signal_cleanup.h"

namespace psion {

namespace fs = std::filesystem;

namespace {

// How many temporary names are tried beside one final name.
constexpr int kTemporaryTries = 100;

// A picture goes out in a few large writes rather than many of the
// stream's default size.
constexpr size_t kBufferBytes = size_t{256} * 1024;

std::string ErrnoText(int number) { return std::strerror(number); }

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code code;
  return fs::equivalent(a, b, code) && !code;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Create(const std::string& path, std::string& error) {
  path_ = path;
  int error_number = 0;
  // Held, so that no signal comes between the file's creation and its
  // marking: one that arrives during the open(2) waits until it is marked.
  WithSignalsHeld([&] { error_number = CreateTemporary(); });
  if (file_ == nullptr) {
    error = error_number != 0 ? ErrnoText(error_number) : "no temporary name is free";
    temporary_.clear();
    return false;
  }
  buffer_.resize(kBufferBytes);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  return true;
}

int ReplacingFile::CreateTemporary() {
  errno = 0;
  for (int n = 0; n < kTemporaryTries && file_ == nullptr; ++n) {
    temporary_ = path_ + "." + std::to_string(n) + ".tmp";
    // "x": never a file that exists, so nothing of anyone's is overwritten.
    file_ = std::fopen(temporary_.c_str(), "wbx");
    if (file_ == nullptr && errno != EEXIST) break;
  }
  if (file_ == nullptr) return errno;
  MarkForRemoval(temporary_.c_str());
  return 0;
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
  // Unmarked only once renamed: unmarked before, a signal in between would
  // leave the temporary file; now it removes a name that is gone.
  UnmarkForRemoval(temporary_.c_str());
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
  UnmarkForRemoval(temporary_.c_str());
  temporary_.clear();
}

}  // namespace psion
