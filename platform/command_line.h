// The command line's arguments as the tools hold them: in UTF-8, whatever
// the system hands a program (on Windows the command line in UTF-16, split
// as the C runtime splits it, so that a name in quotes may hold blanks and
// a name in any language arrives whole).
#pragma once

#include <string>
#include <vector>

namespace psion {

// The arguments after the program's name. `argc` and `argv` are main's.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace psion
