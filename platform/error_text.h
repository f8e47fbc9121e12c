// A failure in words, for a tool that says why in a sentence rather than
// with an error stop (inkpeek, inkroad): the system's own text where the
// system reported the failure (strerror on POSIX, FormatMessage on
// Windows).
#pragma once

#include <string>

#include "platform/status.h"

namespace psion {

// `status`'s failure as the batch tools say it, once, at their edge: its
// words (Status::Refused, Status::Within) around the system's text.
// REQUIRES: !status.ok().
std::string StatusText(const Status& status);

// The system's text for `status`'s failure, or FailureText's where the
// system gave no code of its own.
std::string ErrorText(const Status& status);

// A text for an error number alone: "the file ends early" for
// kReadPastEnd, else "error NNN".
std::string FailureText(ErrorNumber number);

}  // namespace psion
