// The one way out of both tools. An orderly end (Status::Finished()) exits
// with 0, a break with 255; any other failure is an error stop: the line
// "Runtime error NNN at FFFF:LLLL." on standard output and the exit status
// NNN, where FFFF numbers the source file and LLLL is the failing line.
#pragma once

#include <optional>
#include <string>

#include "common/posix_terminal.h"
#include "common/status.h"

namespace psion {

// The error-stop line of a failed Status, CR LF included.
std::string ErrorStopLine(const Status& status);

// Restores the terminal, writes the error-stop line where one is due, and
// returns the exit status for main.
int EndRun(const Status& status, PosixTerminal& terminal);

// The file name the tool was started with, or nothing when none was given.
std::optional<std::string> FirstArgument(int argc, char** argv);

}  // namespace psion
