// RunTool on Windows: the break handler first, then the console. The file
// name comes from the command line as UTF-16 and is held as UTF-8, so that
// a name in any language reaches the file layer whole.
#include <windows.h>

#include <new>
#include <vector>

#include "dialogue/error_stop.h"
#include "dialogue/tool.h"
#include "platform/command_line.h"
#include "platform/windows_break.h"
#include "platform/windows_terminal.h"

namespace psion {
namespace {

// The first argument, as the command line gives it in UTF-16 and split as
// a POSIX shell splits it before a tool starts: a name in quotes may hold
// blanks.
std::optional<std::string> FirstArgument(int argc, char** argv) {
  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  if (arguments.empty() || arguments[0].empty()) return std::nullopt;
  return arguments[0];
}

// The run. A failed allocation is the general failure that it is, an
// error stop, not an abort that would leave the console's modes changed.
Status RunCatching(ToolRun& run, Console& console, int argc, char** argv) {
  try {
    return run(console, FirstArgument(argc, argv));
  } catch (const std::bad_alloc&) {
    return Status::Error(ErrorNumber::kGeneralFailure);
  }
}

}  // namespace

int RunTool(int argc, char** argv, ToolRun& run) {
  // A drive that is not ready, or a write-protected disk, fails the
  // operation at once instead of asking the user in a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  windows_break::Install();
  WindowsTerminal terminal;
  Console console(terminal);
  const Status status = RunCatching(run, console, argc, argv);
  // A break noticed outside the console has not been shown yet.
  if (status.is_break()) {
    [[maybe_unused]] const Status shown = console.ShowBreak();
  }
  // Nowhere is left to report a failure of this write.
  const std::string line = ErrorStopLine(status);
  DWORD written = 0;
  if (!line.empty()) {
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
  }
  terminal.Restore();
  return ExitStatus(status);
}

}  // namespace psion
