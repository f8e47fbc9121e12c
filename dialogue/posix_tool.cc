// RunTool on a POSIX system: the standard descriptors first, then signals,
// then the terminal in raw mode.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "dialogue/error_stop.h"
#include "dialogue/tool.h"
#include "platform/posix_calls.h"
#include "platform/posix_io.h"
#include "platform/posix_signals.h"
#include "platform/posix_terminal.h"

namespace psion {
namespace {

// Opens /dev/null on each of the standard descriptors that the tool was
// started without, as careful programs do: else the next descriptor opened
// (the break's wake-up pipe, an output file) would take the place of
// standard input or output. Opened in order, each takes the lowest free one.
void OpenStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (sys::Control(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = sys::Open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) sys::Close(opened);  // a lower one is still closed
  }
}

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
  OpenStandardDescriptors();
  signals::Install();
  PosixTerminal terminal;
  Console console(terminal);
  Status status = terminal.Open();
  if (status.ok()) status = RunCatching(run, console, argc, argv);
  // A break that ended a file's wait has not been shown yet.
  if (status.is_break()) {
    [[maybe_unused]] const Status shown = console.ShowBreak();
  }
  return End(terminal, status);
}

}  // namespace psion
