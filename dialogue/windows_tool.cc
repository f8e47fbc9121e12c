// RunTool on Windows: the break handler first, then the console. The file
// name comes from the command line as UTF-16 and is held as UTF-8, so that
// a name in any language reaches the file layer whole.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <new>

#include "dialogue/error_stop.h"
#include "dialogue/tool.h"
#include "platform/windows_break.h"
#include "platform/windows_terminal.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

// The first argument as the C runtime would split and unquote it, as a
// POSIX shell does before a tool starts: a name in quotes may hold blanks.
std::optional<std::string> FirstArgument() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return std::nullopt;
  std::optional<std::string> first;
  if (count >= 2 && arguments[1][0] != L'\0') first = Utf8FromWide(arguments[1]);
  LocalFree(arguments);
  return first;
}

// The run. A failed allocation is the general failure that it is, an
// error stop, not an abort that would leave the console's modes changed.
Status RunCatching(ToolRun& run, Console& console) {
  try {
    return run(console, FirstArgument());
  } catch (const std::bad_alloc&) {
    return Status::Error(ErrorNumber::kGeneralFailure);
  }
}

}  // namespace

int RunTool(int, char**, ToolRun& run) {
  // A drive that is not ready, or a write-protected disk, fails the
  // operation at once instead of asking the user in a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  windows_break::Install();
  WindowsTerminal terminal;
  Console console(terminal);
  const Status status = RunCatching(run, console);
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
