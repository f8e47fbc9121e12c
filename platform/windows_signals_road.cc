// inkroad's breaks on Windows: Ctrl-C, Ctrl-Break and the console's closing
// come to a handler on a thread of its own, which removes every temporary
// PIC being written (temporary_slots.h; each was created open for deletion
// by others, and goes when its handle closes) and lets the system's handler
// end the process. A closed pipe fails that write alone: Windows raises no
// signal for it.
#include <windows.h>

#include <array>
#include <atomic>

#include "platform/picture_file.h"
#include "platform/signals.h"
#include "platform/temporary_slots.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

std::array<TemporarySlot, kMaxWriters> g_slots;

BOOL WINAPI OnControl(DWORD) {
  for (TemporarySlot& slot : g_slots) {
    // A file being created is let be created, and a rename let end, so
    // that the one is removed and the other gives a whole PIC.
    if (TakeWritten(slot)) DeleteFileW(WideFromUtf8(slot.path.load()).c_str());
  }
  return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

TemporarySlot& SlotOf(int slot) { return g_slots[static_cast<size_t>(slot)]; }

void InstallRoadSignals() {
  // A drive that is not ready fails the operation at once instead of
  // asking the user in a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

// The handler runs on a thread of its own: the workers need no mask.
std::thread StartWorker(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace psion
