// RunTool on a POSIX system: signals first, then the terminal in raw mode.
#include <unistd.h>

#include "common/error_stop.h"
#include "common/posix_io.h"
#include "common/posix_signals.h"
#include "common/posix_terminal.h"
#include "common/tool.h"

namespace psion {
namespace {

std::optional<std::string> FirstArgument(int argc, char** argv) {
  // The shell has already split and unquoted the command line, so the first
  // argument is the name whole, blanks included.
  if (argc < 2 || argv[1][0] == '\0') return std::nullopt;
  return std::string(argv[1]);
}

}  // namespace

int RunTool(int argc, char** argv, ToolRun& run) {
  signals::Install();
  PosixTerminal terminal;
  Console console(terminal);
  const Status status = run(console, FirstArgument(argc, argv));
  // Written while the terminal is still raw, so that its CR LF reaches the
  // screen as it stands when standard output is the terminal.
  // Nowhere is left to report a failure of this write.
  const std::string line = ErrorStopLine(status);
  if (!line.empty()) WriteAll(STDOUT_FILENO, line);
  terminal.Restore();
  return ExitStatus(status);
}

}  // namespace psion
