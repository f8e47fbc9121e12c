// The console on standard output on Windows. A console gives its size in
// character cells, never in pixels.
#include <windows.h>

#include "platform/terminal_size.h"

namespace psion {

TerminalInfo QueryTerminal() {
  TerminalInfo info;
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) return info;
  info.present = true;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  if (columns > 0) info.columns = columns;
  if (rows > 0) info.rows = rows;
  return info;
}

}  // namespace psion
