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

// The one exit point: the error stop's line, the terminal given back.
int End(PosixTerminal& terminal, Status status) {
  const bool stopped = !ErrorStopLine(status).empty();
  if (!stopped) {
    // A terminal left in our mode is a failed console operation like any
    // other, and ends an orderly run with an error stop; a break stays one.
    const Status restored = terminal.Restore();
    if (!restored.ok() && !status.is_break()) status = restored;
  }
  // Written while the terminal is still raw, so that its CR LF reaches the
  // screen as it stands when standard output is the terminal.
  // Nowhere is left to report a failure of this write.
  const std::string line = ErrorStopLine(status);
  if (!line.empty()) WriteAll(STDOUT_FILENO, line);
  if (stopped) {
    [[maybe_unused]] const Status restored = terminal.Restore();
  }
  return ExitStatus(status);
}

}  // namespace

int RunTool(int argc, char** argv, ToolRun& run) {
  signals::Install();
  PosixTerminal terminal;
  Status status = terminal.Open();
  if (status.ok()) {
    Console console(terminal);
    status = run(console, FirstArgument(argc, argv));
  }
  return End(terminal, status);
}

}  // namespace psion
