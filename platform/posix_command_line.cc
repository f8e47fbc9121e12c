// The command line on a POSIX system: the bytes of argv, as the shell
// gave them.
#include "platform/command_line.h"

namespace psion {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace psion
