// How a run's end is told to whoever started the tool. An orderly end
// (Status::Finished()) exits with 0, a break with 255; any other failure is
// an error stop: the line "Runtime error NNN at FFFF:LLLL." on standard
// output and the exit status NNN, where FFFF numbers the source file and
// LLLL is the failing line. Writing the line is the platform's (tool.h).
#pragma once

#include <string>

#include "platform/status.h"

namespace psion {

// The error-stop line of `status`, CR LF included; empty when the run
// ended without an error stop (in order, or by a break).
std::string ErrorStopLine(const Status& status);

// The exit status of a run that ended with `status`.
int ExitStatus(const Status& status);

}  // namespace psion
