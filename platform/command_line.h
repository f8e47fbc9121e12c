// A tool's command line as UTF-8 words, the program's name left out: on
// POSIX argv as the shell gave it, on Windows the UTF-16 command line split
// as the C runtime splits it (CommandLineToArgvW), so that a name in any
// language reaches the file layer whole.
#pragma once

#include <string>
#include <vector>

namespace psion {

std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace psion
