#include "common/posix_io.h"

#include <cerrno>

#include "common/posix_calls.h"

namespace psion {

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = sys::Write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return 0;
}

int WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

ssize_t ReadRetrying(int fd, void* into, size_t size) {
  for (;;) {
    const ssize_t n = sys::Read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace psion
