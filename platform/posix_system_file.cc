// SystemFile on a POSIX system: the handle is the file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/posix_calls.h"
#include "platform/posix_errors.h"
#include "platform/posix_io.h"
#include "platform/posix_signals.h"
#include "platform/system_file.h"

namespace psion {
namespace {

int Fd(SystemHandle handle) { return static_cast<int>(handle); }

// Takes `fd` in place of the file that `handle` names, when the open worked.
Status Opened(int fd, SystemHandle& handle, Where where) {
  if (fd < 0) return StatusFromErrno(errno, where);
  if (handle != SystemHandle::kNone) sys::Close(Fd(handle));
  handle = static_cast<SystemHandle>(fd);
  return Status::Ok();
}

// Sets `kind` to what the open `fd` is; a regular file is then read with
// reads that wait, as every file of the tools is, whatever the open said.
// Returns 0, or the errno of a failure.
int Examined(int fd, FileKind& kind) {
  struct stat info = {};
  if (sys::FileStatus(fd, info) != 0) return errno;
  kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
         : S_ISDIR(info.st_mode) ? FileKind::kFolder
                                 : FileKind::kOther;
  if (kind != FileKind::kRegular) return 0;
  const int flags = sys::Control(fd, F_GETFL);
  if (flags < 0 || sys::Control(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

// Why the open `fd` is no input (an errno), or 0. A RAW image is measured by
// its size alone, which only a regular file has: a FIFO, a socket, a device
// or a folder is answered as not there.
int RefusedInput(int fd) {
  FileKind kind = FileKind::kOther;
  const int error = Examined(fd, kind);
  if (error != 0) return error;
  if (kind == FileKind::kFolder) return EISDIR;
  return kind == FileKind::kRegular ? 0 : ENOENT;
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and
// O_NOCTTY a terminal named as the input from becoming ours.
constexpr int kReadingFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Puts a stand-in on the standard descriptor `fd` if it is closed: the
// null device opened for reading only, on which a write fails with EBADF,
// as on a closed descriptor. The calls go past the fault seam: they only
// look and never end a run.
void HoldIfClosed(int fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return;
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0 || null == fd) return;
  dup2(null, fd);
  close(null);
}

// True when the system cannot make a file without a name in that folder:
// the file system or the kernel does not know how (an old kernel takes the
// flag for a folder's; a sandbox may not know the call).
bool NamelessUnknown(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// A file in `folder` that has no name from the start, or else one with a
// unique name that is unlinked at once, so that no end of the run can leave
// it behind. A name that cannot be unlinked fails the creation, with the
// unlink's errno.
int OpenNameless(const std::string& folder, std::string_view prefix) {
  const int fd = sys::Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || !NamelessUnknown(errno)) return fd;
  std::string name = folder + "/" + std::string(prefix) + "-XXXXXX";
  const int named = sys::MakeUniqueFile(name.data(), O_CLOEXEC);
  if (named < 0 || sys::Unlink(name.c_str()) == 0) return named;
  const int error = errno;
  sys::Close(named);
  errno = error;
  return -1;
}

// The kernel copies file to file without a round trip through us. Returns
// false where it cannot (another file system, an old kernel), for the
// caller to copy by hand.
bool CopyInKernel(int from, int to, Status& status, Where where) {
  for (;;) {
    const ssize_t n = sys::CopyFileRange(from, to, size_t{1} << 30);
    if (n == 0) return true;
    if (n > 0 || (errno == EINTR && !signals::BreakRequested())) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF) {
      return false;
    }
    status = StatusFromErrno(errno, where);
    return true;
  }
}

}  // namespace

SystemFile::~SystemFile() {
  if (is_open()) sys::Close(Fd(handle_));
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    if (is_open()) sys::Close(Fd(handle_));
    handle_ = other.handle_;
    other.handle_ = SystemHandle::kNone;
  }
  return *this;
}

Status SystemFile::OpenInput(const std::string& path, Where where) {
  const int fd = sys::Open(path.c_str(), kReadingFlags);
  if (fd < 0) return StatusFromErrno(errno, where);
  int error = RefusedInput(fd);
  // A file that the user may not write still counts as missing, as when
  // inputs were opened for writing too; asking is no write access, which
  // would copy the file up on an overlay file system. Root may write a
  // read-only file, as its open for writing could.
  if (error == 0 && sys::Access(path.c_str(), W_OK) != 0) error = errno;
  if (error != 0) {
    sys::Close(fd);
    return StatusFromErrno(error, where);
  }
  return Opened(fd, handle_, where);
}

Status SystemFile::OpenReadOnly(const std::string& path, FileKind& kind, Where where) {
  kind = FileKind::kOther;
  const int fd = sys::Open(path.c_str(), kReadingFlags);
  if (fd < 0) return StatusFromErrno(errno, where);
  const int error = Examined(fd, kind);
  if (error != 0 || kind != FileKind::kRegular) {
    sys::Close(fd);
    return error != 0 ? StatusFromErrno(error, where) : Status::Ok();
  }
  return Opened(fd, handle_, where);
}

Status SystemFile::CreateNew(const std::string& path, bool& exists, Where where) {
  const int fd = sys::Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (exists) return Status::Ok();
  return Opened(fd, handle_, where);
}

Status SystemFile::CreateOutput(const std::string& path, Where where) {
  return Opened(sys::Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), handle_,
                where);
}

Status SystemFile::CreateScratch(std::string_view prefix, Where where) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  return Opened(OpenNameless(folder, prefix), handle_, where);
}

Status SystemFile::OpenStandardOutput(Where where) {
  HoldIfClosed(STDOUT_FILENO);
  HoldIfClosed(STDERR_FILENO);
  return Opened(STDOUT_FILENO, handle_, where);
}

Status SystemFile::OpenStandardError(Where where) {
  HoldIfClosed(STDOUT_FILENO);
  HoldIfClosed(STDERR_FILENO);
  return Opened(STDERR_FILENO, handle_, where);
}

Status SystemFile::Read(std::span<uint8_t> into, size_t& got, Where where) {
  const ssize_t n = ReadRetrying(Fd(handle_), into.data(), into.size());
  if (n < 0) return StatusFromErrno(errno, where);
  got = static_cast<size_t>(n);
  return Status::Ok();
}

Status SystemFile::ReadAt(uint64_t offset, std::span<uint8_t> into, size_t& got, Where where) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return StatusFromErrno(EOVERFLOW, where);
  for (;;) {
    const ssize_t n =
        sys::ReadAt(Fd(handle_), into.data(), into.size(), static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return Status::Ok();
    }
    if (errno != EINTR || signals::BreakRequested()) return StatusFromErrno(errno, where);
  }
}

Status SystemFile::Write(std::span<const uint8_t> bytes, Where where) {
  const int error = WriteAll(Fd(handle_), bytes);
  return error == 0 ? Status::Ok() : StatusFromErrno(error, where);
}

Status SystemFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes, Where where) {
  while (!bytes.empty()) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return StatusFromErrno(EOVERFLOW, where);
    const ssize_t n =
        sys::WriteAt(Fd(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno != EINTR || signals::BreakRequested()) return StatusFromErrno(errno, where);
      continue;
    }
    if (n == 0) return StatusFromErrno(ENOSPC, where);
    // A write cut short by a signal would wait again for the rest.
    if (static_cast<size_t>(n) < bytes.size() && signals::BreakRequested()) {
      return StatusFromErrno(EINTR, where);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return Status::Ok();
}

Status SystemFile::Size(int64_t& size, Where where) const {
  struct stat info = {};
  if (sys::FileStatus(Fd(handle_), info) != 0) return StatusFromErrno(errno, where);
  size = info.st_size;
  return Status::Ok();
}

Status SystemFile::IsSameFileAs(const std::string& path, bool& same, Where where) const {
  same = false;
  struct stat mine = {};
  struct stat other = {};
  if (sys::FileStatus(Fd(handle_), mine) != 0) return StatusFromErrno(errno, where);
  if (sys::PathStatus(path.c_str(), other) != 0) {
    // No file of that name is no file of ours; any other failure leaves
    // the question open, and a guess could truncate the input.
    return errno == ENOENT ? Status::Ok() : StatusFromErrno(errno, where);
  }
  same = mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
  return Status::Ok();
}

Status SystemFile::Truncate(Where where) {
  struct stat info = {};
  if (sys::FileStatus(Fd(handle_), info) != 0) return StatusFromErrno(errno, where);
  // A FIFO or a device (a link to /dev/null) holds nothing to empty.
  if (!S_ISREG(info.st_mode)) return Status::Ok();
  if (sys::Truncate(Fd(handle_), 0) != 0 || sys::Seek(Fd(handle_), 0, SEEK_SET) != 0) {
    return StatusFromErrno(errno, where);
  }
  return Status::Ok();
}

Status SystemFile::CutAt(uint64_t size, Where where) {
  if (size > static_cast<uint64_t>(INT64_MAX)) return StatusFromErrno(EOVERFLOW, where);
  struct stat info = {};
  if (sys::FileStatus(Fd(handle_), info) != 0) return StatusFromErrno(errno, where);
  if (!S_ISREG(info.st_mode)) return Status::Ok();
  if (sys::Truncate(Fd(handle_), static_cast<off_t>(size)) != 0) {
    return StatusFromErrno(errno, where);
  }
  return Status::Ok();
}

Status SystemFile::Rewind(Where where) {
  if (sys::Seek(Fd(handle_), 0, SEEK_SET) != 0) return StatusFromErrno(errno, where);
  return Status::Ok();
}

Status SystemFile::AppendInSystem(SystemFile& from, bool& copied, Where where) {
  Status status;
  copied = CopyInKernel(Fd(from.handle_), Fd(handle_), status, where);
  return status;
}

Status SystemFile::Close(Where where) {
  if (!is_open()) return Status::Ok();
  const int fd = Fd(handle_);
  handle_ = SystemHandle::kNone;
  return sys::Close(fd) == 0 ? Status::Ok() : StatusFromErrno(errno, where);
}

Status RenameFile(const std::string& from, const std::string& to, Where where) {
  if (sys::Rename(from.c_str(), to.c_str()) != 0) return StatusFromErrno(errno, where);
  return Status::Ok();
}

Status RemoveFile(const std::string& path, Where where) {
  if (sys::Unlink(path.c_str()) != 0) return StatusFromErrno(errno, where);
  return Status::Ok();
}

Status LookAtFile(const std::string& path, FileFacts& facts, Where where) {
  facts = FileFacts{};
  struct stat info = {};
  if (sys::PathStatus(path.c_str(), info) != 0) {
    return errno == ENOENT ? Status::Ok() : StatusFromErrno(errno, where);
  }
  facts.exists = true;
  facts.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
               : S_ISDIR(info.st_mode) ? FileKind::kFolder
                                       : FileKind::kOther;
  facts.id.words = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), 0};
  return Status::Ok();
}

Status MayWriteFile(const std::string& path, bool& allowed, Where where) {
  // Root may write a read-only file, as its open for writing could.
  allowed = sys::Access(path.c_str(), W_OK) == 0;
  if (allowed || errno == EACCES || errno == EPERM) return Status::Ok();
  return StatusFromErrno(errno, where);
}

Status MayWriteInFolder(const std::string& path, bool& allowed, Where where) {
  // A file is made in a folder by writing it and passing through it.
  allowed = sys::Access(path.c_str(), W_OK | X_OK) == 0;
  if (allowed || errno == EACCES || errno == EPERM) return Status::Ok();
  return StatusFromErrno(errno, where);
}

}  // namespace psion
