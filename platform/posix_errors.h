// System error codes (errno) as the error numbers of the error stop.
#pragma once

#include "platform/status.h"

namespace psion {

// Returns the error number that a system error code stands for. EINTR,
// which a call returns only when a break has interrupted it, is kBreak.
ErrorNumber ErrorNumberFromErrno(int error_code);

// The failure that a system error code stands for, at `where`.
Status StatusFromErrno(int error_code, Where where = Where::Here());

}  // namespace psion
