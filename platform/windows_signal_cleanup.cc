// The signal cleanup on Windows: Ctrl-C, Ctrl-Break and the console's
// closing come to a handler on a thread of its own, which removes every
// temporary being written (each was created open for deletion by others,
// and goes when the process's handle closes) and lets the system's handler
// end the process. A closed pipe fails that write alone: Windows raises no
// signal for it.
#include <windows.h>

#include "platform/signal_cleanup.h"
#include "platform/temporary_slots.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

void Delete(const char* path) { DeleteFileW(WideFromUtf8(path).c_str()); }

BOOL WINAPI OnControl(DWORD) {
  RemoveEveryTemporary(Delete);
  return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

void RemoveTemporariesOnSignals() { SetConsoleCtrlHandler(OnControl, TRUE); }

void LetFailedCallsReturn() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

// The handler runs on a thread of its own: the workers need no mask, and
// no writer's step is ever interrupted by it.
std::thread StartWorker(std::function<void()> work) { return std::thread(std::move(work)); }

void WithSignalsHeld(const std::function<void()>& step) { step(); }

}  // namespace psion
