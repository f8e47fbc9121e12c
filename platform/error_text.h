// A failure in words, for a tool that says why in a sentence rather than
// with an error stop (inkpeek): the system's own text where the system
// reported the failure (strerror on POSIX, FormatMessage on Windows).
#pragma once

#include <string>

#include "platform/status.h"

namespace psion {

// The system's text for `status`'s failure, or FailureText's where the
// system gave no code of its own.
std::string ErrorText(const Status& status);

// A text for an error number alone: "the file ends early" for
// kReadPastEnd, else "error NNN".
std::string FailureText(ErrorNumber number);

}  // namespace psion
