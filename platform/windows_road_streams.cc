// inkroad's standard streams on Windows: a console is what answers
// GetConsoleMode. No PIC is drawn here: inkpeek is not built for Windows.
#include <windows.h>

#include "platform/road_streams.h"

namespace psion {
namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }
bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

bool CanShowPictures() { return false; }

int RunProgramBeside(std::string_view, const std::vector<std::string>&) { return -1; }

}  // namespace psion
