// Standard output and error on Windows. The console outlives the process:
// what is changed here is given back at the end, and by a control handler
// when Ctrl-C, Ctrl-Break or the console's closing ends the process first.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/console_output.h"

namespace psion {
namespace {

// What the console was before, for the handler; 0 when nothing changed.
std::atomic<UINT> g_code_page{0};
std::atomic<HANDLE> g_vt_console{nullptr};
std::atomic<DWORD> g_vt_mode{0};

void GiveBack() {
  const UINT code_page = g_code_page.exchange(0);
  if (code_page != 0) SetConsoleOutputCP(code_page);
  const HANDLE console = g_vt_console.exchange(nullptr);
  if (console != nullptr) SetConsoleMode(console, g_vt_mode.load());
}

BOOL WINAPI OnControl(DWORD) {
  GiveBack();
  return FALSE;  // the next handler ends the process
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

ConsoleOutput::ConsoleOutput() {
  // The C runtime would put CR before each LF that std::cerr writes.
  _setmode(_fileno(stderr), _O_BINARY);
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
  SetConsoleCtrlHandler(OnControl, TRUE);
  const UINT code_page = GetConsoleOutputCP();
  if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) g_code_page.store(code_page);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return;
  // A console before Windows 10 refuses the mode, and shows the sequences
  // as they are.
  if (!SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return;
  g_vt_mode.store(mode);
  g_vt_console.store(out);
}

ConsoleOutput::~ConsoleOutput() {
  GiveBack();
  SetConsoleCtrlHandler(OnControl, FALSE);
}

}  // namespace psion
