/*
 * Repeats sys::Write until the span is used up and sys::Read until one call succeeds, asking
 * signals::BreakRequested() after an EINTR whether to go on or give up.
 */
#include "platform/posix_io.h"

#include <cerrno>

#include "platform/posix_calls.h"
#include "platform/posix_signals.h"

namespace psion {

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = sys::Write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno != EINTR) return errno;
      if (signals::BreakRequested()) return EINTR;
      continue;
    }
    if (n == 0) return ENOSPC;
    // A write cut short by a signal would wait again for the rest.
    if (static_cast<size_t>(n) < bytes.size() && signals::BreakRequested()) return EINTR;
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
    // A short count, or 0 at end of file, returns at once, so a caller that needs `size` bytes
    // must loop.
    if (n >= 0 || errno != EINTR || signals::BreakRequested()) return n;
  }
}

}  // namespace psion
