#include "platform/windows_break.h"

#include <windows.h>

#include <atomic>

namespace psion::windows_break {
namespace {

std::atomic<bool> g_break{false};
std::atomic<HANDLE> g_event{nullptr};

BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;  // closing: the default
  g_break.store(true);
  if (const HANDLE event = g_event.load(); event != nullptr) SetEvent(event);
  return TRUE;
}

}  // namespace

void Install() {
  if (g_event.load() == nullptr) g_event.store(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool BreakRequested() { return g_break.load(); }

void* BreakEvent() { return g_event.load(); }

}  // namespace psion::windows_break
