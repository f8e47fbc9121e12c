#include "inkpeek/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "inkpeek/file_calls.h"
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

bool SameFile(const std::string& a, const std::string& b, bool& same, std::string& error) {
  std::error_code code;
  same = false;
  const fs::file_status status = file_calls::Status(a, code);
  if (status.type() == fs::file_type::not_found) return true;
  if (!code) same = file_calls::Equivalent(a, b, code);
  if (code) error = code.message();
  return !code;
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
    file_ = file_calls::Open(temporary_, "wbx");
    if (file_ == nullptr && errno != EEXIST) break;
  }
  if (file_ == nullptr) return errno;
  MarkForRemoval(temporary_.c_str());
  return 0;
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (write_errno_ != 0) return false;
  size_t done = 0;
  // A write may move fewer bytes than asked; only one that moves none fails.
  while (done < bytes.size()) {
    errno = 0;
    const size_t moved =
        file_calls::Write(file_, bytes.data() + done, bytes.size() - done, temporary_);
    if (moved == 0) {
      write_errno_ = errno != 0 ? errno : EIO;
      return false;
    }
    done += moved;
  }
  return true;
}

bool ReplacingFile::Commit(std::string& error) {
  errno = 0;
  const bool flushed = file_calls::Flush(file_, temporary_);
  if (!flushed && write_errno_ == 0) write_errno_ = errno != 0 ? errno : EIO;
  errno = 0;
  const bool closed = file_calls::Close(file_, temporary_);
  file_ = nullptr;
  if (!closed && write_errno_ == 0) write_errno_ = errno != 0 ? errno : EIO;
  if (write_errno_ != 0) {
    error = ErrnoText(write_errno_);
    Discard();
    return false;
  }
  std::error_code code;
  file_calls::Rename(temporary_, path_, code);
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
  if (file_ != nullptr) file_calls::Close(file_, temporary_);
  file_ = nullptr;
  if (!temporary_.empty()) file_calls::Remove(temporary_);
  UnmarkForRemoval(temporary_.c_str());
  temporary_.clear();
}

}  // namespace psion
