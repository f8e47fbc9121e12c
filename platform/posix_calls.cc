#include "platform/posix_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_fault_plan.h"
#include "platform/posix_signals.h"

namespace psion::sys {
namespace {

// One call of `name`, as the plan has it: a planned failure stands in for
// the call, a planned cut asks it for `cut` bytes instead of `asked`.
template <typename Real>
auto Call(const char* name, int fd, size_t asked, size_t cut, const char* path, Real real) {
  const Planned plan = PlanCall(name, path);
  decltype(real(asked)) result = -1;
  int error = 0;
  if (plan.kind == Planned::Kind::kFail) {
    error = plan.error;
  } else {
    result = real(plan.kind == Planned::Kind::kShort ? cut : asked);
    if (result < 0) error = errno;
  }
  NoteResult(fd, static_cast<long long>(asked), static_cast<long long>(result), error, path);
  if (result < 0) errno = error;
  return result;
}

template <typename Real>
auto Call(const char* name, int fd, const char* path, Real real) {
  return Call(name, fd, 0, 0, path, [&](size_t) { return real(); });
}

// A cut read or write still moves a byte: a call that moves none means
// something else (the end of a file, a full disk).
size_t Half(size_t size) { return size > 1 ? size / 2 : size; }

template <typename Try>
auto Retrying(Try call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR || signals::BreakRequested()) return result;
  }
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  return Retrying([&] { return Call("open", -1, path, [&] { return open(path, flags, mode); }); });
}

int MakeUniqueFile(char* name_template, int flags) {
  return Retrying([&] {
    return Call("mkostemp", -1, name_template, [&] { return mkostemp(name_template, flags); });
  });
}

int Close(int fd) {
  const int result = Call("close", fd, nullptr, [&] { return close(fd); });
  // Linux has let go of the descriptor even then; closing it again could
  // close another file's.
  if (result < 0 && errno == EINTR) return 0;
  return result;
}

int Unlink(const char* path) {
  return Retrying([&] { return Call("unlink", -1, path, [&] { return unlink(path); }); });
}

int Rename(const char* from, const char* to) {
  return Retrying([&] { return Call("rename", -1, from, [&] { return rename(from, to); }); });
}

int Access(const char* path, int mode) {
  return Retrying([&] { return Call("access", -1, path, [&] { return access(path, mode); }); });
}

int Control(int fd, int command, int argument) {
  // The command goes where a read's size would, for the trace.
  return Retrying([&] {
    return Call("fcntl", fd, static_cast<size_t>(command), static_cast<size_t>(command), nullptr,
                [&](size_t) { return fcntl(fd, command, argument); });
  });
}

ssize_t Read(int fd, void* into, size_t size) {
  return Call("read", fd, size, Half(size), nullptr,
              [&](size_t asked) { return read(fd, into, asked); });
}

ssize_t ReadAt(int fd, void* into, size_t size, off_t offset) {
  return Call("pread", fd, size, Half(size), nullptr,
              [&](size_t asked) { return pread(fd, into, asked, offset); });
}

ssize_t Write(int fd, const void* bytes, size_t size) {
  return Call("write", fd, size, Half(size), nullptr,
              [&](size_t asked) { return write(fd, bytes, asked); });
}

ssize_t WriteAt(int fd, const void* bytes, size_t size, off_t offset) {
  return Call("pwrite", fd, size, Half(size), nullptr,
              [&](size_t asked) { return pwrite(fd, bytes, asked, offset); });
}

ssize_t CopyFileRange(int from, int to, size_t size) {
  // `size` is only a limit, far above what is left: a cut copy moves a byte.
  return Call("copy_file_range", to, size, 1, nullptr,
              [&](size_t asked) { return copy_file_range(from, nullptr, to, nullptr, asked, 0); });
}

off_t Seek(int fd, off_t offset, int whence) {
  return Retrying(
      [&] { return Call("lseek", fd, nullptr, [&] { return lseek(fd, offset, whence); }); });
}

int Truncate(int fd, off_t size) {
  return Retrying(
      [&] { return Call("ftruncate", fd, nullptr, [&] { return ftruncate(fd, size); }); });
}

int FileStatus(int fd, struct stat& info) {
  return Retrying([&] { return Call("fstat", fd, nullptr, [&] { return fstat(fd, &info); }); });
}

int PathStatus(const char* path, struct stat& info) {
  return Retrying([&] { return Call("stat", -1, path, [&] { return stat(path, &info); }); });
}

int GetMode(int fd, termios& mode) {
  return Retrying(
      [&] { return Call("tcgetattr", fd, nullptr, [&] { return tcgetattr(fd, &mode); }); });
}

int SetMode(int fd, const termios& mode) {
  return Retrying([&] {
    return Call("tcsetattr", fd, nullptr, [&] { return tcsetattr(fd, TCSANOW, &mode); });
  });
}

int FlushInput(int fd) {
  return Retrying(
      [&] { return Call("tcflush", fd, nullptr, [&] { return tcflush(fd, TCIFLUSH); }); });
}

int QueuedInput(int fd, int& count) {
  return Retrying([&] {
    return Call("ioctl(FIONREAD)", fd, nullptr, [&] { return ioctl(fd, FIONREAD, &count); });
  });
}

int PushInput(int fd, char key) {
  return Retrying([&] {
    return Call("ioctl(TIOCSTI)", fd, nullptr, [&] { return ioctl(fd, TIOCSTI, &key); });
  });
}

int Poll(pollfd* fds, nfds_t count, int timeout_ms) {
  return Call("poll", fds[0].fd, nullptr, [&] { return poll(fds, count, timeout_ms); });
}

}  // namespace psion::sys
