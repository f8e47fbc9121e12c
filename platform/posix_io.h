// The two system calls that move bytes, with the retries every caller needs:
// a signal that interrupts them is not a failure, but a break that does ends
// the wait, for the run to end with it. EINTR then stands for the break.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace psion {

// Writes all of `bytes` to `fd`. Returns 0, or the errno of the failure;
// a write that takes nothing counts as ENOSPC, and EINTR means that a break
// arrived while the write waited.
int WriteAll(int fd, std::span<const uint8_t> bytes);
int WriteAll(int fd, std::string_view bytes);

// read(2), tried again when a signal other than a break interrupts it; on
// a break it fails with EINTR.
ssize_t ReadRetrying(int fd, void* into, size_t size);

}  // namespace psion
