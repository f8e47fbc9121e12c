// Windows' error codes (GetLastError) as the tools' error numbers, the way
// DOS reported the same failures.
#pragma once

#include <cstdint>

#include "platform/status.h"

namespace psion {

// Returns the error number that the Windows error code `code` stands for.
ErrorNumber ErrorNumberFromWindowsError(uint32_t code);

// A failed Status for the Windows error code `code`.
Status WindowsError(uint32_t code, Where where = Where::Here());

// A failed Status for the calling thread's last Windows error.
Status LastWindowsError(Where where = Where::Here());

}  // namespace psion
