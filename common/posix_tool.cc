// RunTool on a POSIX system: signals first, then the terminal in raw mode.
#include <unistd.h>

#include <new>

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

// The run. A failed allocation (under an address-space limit, say) is the
// general failure that it is, an error stop, not an abort that would leave
// the terminal raw; unwinding has given back the run's buffers by then.
Status RunCatching(ToolRun& run, Console& console, int argc, char** argv) {
  try {
    return run(console, FirstArgument(argc, argv));
  } catch (const std::bad_alloc&) {
    return Status::Error(ErrorNumber::kGeneralFailure);
  }
}

}  // namespace

int RunTool(int argc, char** argv, ToolRun& run) {
  signals::Install();
  PosixTerminal terminal;
  Console console(terminal);
  const Status status = RunCatching(run, console, argc, argv);
  // A break that ended a file's wait has not been shown yet.
  if (status.is_break()) {
    [[maybe_unused]] const Status shown = console.ShowBreak();
  }
  // Written while the terminal is still raw, so that its CR LF reaches the
  // screen as it stands when standard output is the terminal.
  // Nowhere is left to report a failure of this write.
  const std::string line = ErrorStopLine(status);
  if (!line.empty()) WriteAll(STDOUT_FILENO, line);
  terminal.Restore();
  return ExitStatus(status);
}

}  // namespace psion
