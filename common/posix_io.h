// The two system calls that move bytes, with the retries every caller needs:
// a signal that interrupts them (a break, say) is not a failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace psion {

// Writes all of `bytes` to `fd`. Returns 0, or the errno of the failure;
// a write that takes nothing counts as ENOSPC.
int WriteAll(int fd, std::span<const uint8_t> bytes);
int WriteAll(int fd, std::string_view bytes);

// read(2), tried again when a signal interrupts it.
ssize_t ReadRetrying(int fd, void* into, size_t size);

}  // namespace psion
