// The start and the end of a tool's process, once for each platform: it
// sets up the console, hands the tool's run the command line's first
// argument, and ends at the one exit point, where the error stop's line is
// written and the console is given back as it was.
#pragma once

#include <optional>
#include <string>

#include "dialogue/console.h"
#include "platform/status.h"

namespace psion {

// A tool's whole run on `console`, for the file named on the command line
// (nothing when none was named), such as RunConverter.
using ToolRun = Status(Console& console, const std::optional<std::string>& argument);

// Runs `run` on this process's console and returns the exit status for main.
int RunTool(int argc, char** argv, ToolRun& run);

}  // namespace psion
