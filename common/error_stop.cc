#include "common/error_stop.h"

#include <unistd.h>

#include <cstdio>

#include "common/posix_io.h"

namespace psion {

std::string ErrorStopLine(const Status& status) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n",
                static_cast<unsigned>(status.number()), status.site().file, status.site().line);
  return line;
}

namespace {

int ExitStatus(const Status& status) {
  if (status.ok() || status.is_finished()) return 0;
  if (status.is_break()) return static_cast<int>(ErrorNumber::kBreak);
  // Written while the terminal is still raw, so that its CR LF reaches the
  // screen as it stands when standard output is the terminal.
  // Nowhere is left to report a failure of this write.
  WriteAll(STDOUT_FILENO, ErrorStopLine(status));
  return static_cast<int>(status.number());
}

}  // namespace

int EndRun(const Status& status, PosixTerminal& terminal) {
  const int exit_status = ExitStatus(status);
  terminal.Restore();
  return exit_status;
}

std::optional<std::string> FirstArgument(int argc, char** argv) {
  // The shell has already split and unquoted the command line, so the first
  // argument is the name whole, blanks included.
  if (argc < 2 || argv[1][0] == '\0') return std::nullopt;
  return std::string(argv[1]);
}

}  // namespace psion
