#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/posix_io.h"

namespace psion {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int FileHandle::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Status FileHandle::Close(Where where) {
  if (fd_ < 0) return Status::Ok();
  const int result = close(Release());
  return result == 0 ? Status::Ok() : Status::FromErrno(errno, where);
}

void FileHandle::Reset() {
  if (fd_ >= 0) close(Release());
}

InputFile::InputFile() : buffer_(kMaxPiece + kFileBufferSize) {}

Status InputFile::Open(const std::string& path, Where where) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(errno, where);
  Adopt(FileHandle(fd));
  return Status::Ok();
}

void InputFile::Adopt(FileHandle handle) {
  handle_ = std::move(handle);
  begin_ = end_ = kMaxPiece;
}

Status InputFile::Size(int64_t& size, Where where) const {
  struct stat info = {};
  if (fstat(handle_.fd(), &info) != 0) return Status::FromErrno(errno, where);
  size = info.st_size;
  return Status::Ok();
}

bool InputFile::IsSameFileAs(const std::string& path) const {
  struct stat mine = {};
  struct stat other = {};
  if (fstat(handle_.fd(), &mine) != 0 || stat(path.c_str(), &other) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

Status InputFile::Fill(size_t count, Where where) {
  const size_t left = end_ - begin_;
  std::memmove(buffer_.data() + kMaxPiece - left, buffer_.data() + begin_, left);
  begin_ = kMaxPiece - left;
  end_ = kMaxPiece;
  while (end_ - begin_ < count) {
    const ssize_t n = ReadRetrying(handle_.fd(), buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0) return Status::FromErrno(errno, where);
    if (n == 0) return Status::Error(ErrorNumber::kReadPastEnd, where);
    end_ += static_cast<size_t>(n);
  }
  return Status::Ok();
}

Status InputFile::Next(size_t count, std::span<const uint8_t>& bytes, Where where) {
  if (end_ - begin_ < count) PSION_TRY(Fill(count, where));
  bytes = std::span<const uint8_t>(buffer_.data() + begin_, count);
  begin_ += count;
  return Status::Ok();
}

Status InputFile::ReadSome(std::span<uint8_t> into, size_t& got, Where where) {
  if (begin_ < end_) {
    got = std::min(into.size(), end_ - begin_);
    std::memcpy(into.data(), buffer_.data() + begin_, got);
    begin_ += got;
    return Status::Ok();
  }
  const ssize_t n = ReadRetrying(handle_.fd(), into.data(), into.size());
  if (n < 0) return Status::FromErrno(errno, where);
  got = static_cast<size_t>(n);
  return Status::Ok();
}

Status InputFile::DrainBuffered(OutputFile& output, Where where) {
  const std::span<const uint8_t> rest(buffer_.data() + begin_, end_ - begin_);
  begin_ = end_ = kMaxPiece;
  if (rest.empty()) return Status::Ok();
  PSION_TRY(output.Write(rest, where));
  return output.Flush(where);
}

OutputFile::OutputFile() : buffer_(kFileBufferSize) {}

OutputFile::~OutputFile() {
  if (handle_.is_open()) {
    [[maybe_unused]] const Status flushed = Flush();
  }
}

Status OutputFile::Create(const std::string& path, Where where) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Status::FromErrno(errno, where);
  handle_ = FileHandle(fd);
  used_ = 0;
  return Status::Ok();
}

Status OutputFile::CreateAnonymous(Where where) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: make a unique one, exclusively, and unlink it
    // at once so that no end of the run can leave it behind.
    std::string name = folder + "/inkpack-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) return Status::FromErrno(errno, where);
  handle_ = FileHandle(fd);
  used_ = 0;
  return Status::Ok();
}

Status OutputFile::WriteOut(std::span<const uint8_t> bytes, Where where) {
  const int error = WriteAll(handle_.fd(), bytes);
  return error == 0 ? Status::Ok() : Status::FromErrno(error, where);
}

Status OutputFile::Write(std::span<const uint8_t> bytes, Where where) {
  if (used_ + bytes.size() > buffer_.size()) {
    PSION_TRY(Flush(where));
    // A block at least as large as the buffer goes out without a copy.
    if (bytes.size() >= buffer_.size()) return WriteOut(bytes, where);
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Status::Ok();
}

Status OutputFile::Reserve(size_t count, std::span<uint8_t>& room, Where where) {
  if (used_ + count > buffer_.size()) PSION_TRY(Flush(where));
  room = std::span<uint8_t>(buffer_.data() + used_, count);
  return Status::Ok();
}

Status OutputFile::Flush(Where where) {
  const size_t count = used_;
  used_ = 0;  // on failure the bytes are dropped: the run ends anyway
  return WriteOut(std::span<const uint8_t>(buffer_.data(), count), where);
}

Status OutputFile::Truncate(Where where) {
  used_ = 0;
  if (ftruncate(handle_.fd(), 0) != 0 || lseek(handle_.fd(), 0, SEEK_SET) != 0) {
    return Status::FromErrno(errno, where);
  }
  return Status::Ok();
}

Status OutputFile::Close(Where where) {
  if (!handle_.is_open()) return Status::Ok();
  const Status flushed = Flush(where);
  const Status closed = handle_.Close(where);
  return flushed.ok() ? closed : flushed;
}

Status OutputFile::Rewind(FileHandle& handle, Where where) {
  PSION_TRY(Flush(where));
  if (lseek(handle_.fd(), 0, SEEK_SET) != 0) return Status::FromErrno(errno, where);
  handle = std::move(handle_);
  return Status::Ok();
}

Status OutputFile::AppendAll(InputFile& input, Where where) {
  PSION_TRY(Flush(where));
  PSION_TRY(input.DrainBuffered(*this, where));
  // The kernel copies file to file without a round trip through us; where
  // it cannot (another file system, an old kernel), the loop below does.
  for (;;) {
    const ssize_t n =
        copy_file_range(input.fd(), nullptr, handle_.fd(), nullptr, size_t{1} << 30, 0);
    if (n == 0) return Status::Ok();
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF) {
      return Status::FromErrno(errno, where);
    }
    break;
  }
  for (;;) {
    size_t got = 0;
    PSION_TRY(input.ReadSome(buffer_.span(), got, where));
    if (got == 0) return Status::Ok();
    PSION_TRY(WriteOut(std::span<const uint8_t>(buffer_.data(), got), where));
  }
}

}  // namespace psion
