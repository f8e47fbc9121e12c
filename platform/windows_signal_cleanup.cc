// The signal cleanup on Windows: Ctrl-C, Ctrl-Break and the console's
// closing come to a handler on a thread of their own, which removes the
// marked file (created open for deletion by others, it goes when the
// process's handle closes) and lets the default handler end the process.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/signal_cleanup.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

std::atomic<const char*> g_marked{nullptr};
// Held while a file is created and marked, and by the handler while it
// removes one, so that the two never meet half-way.
std::mutex g_marking;

BOOL WINAPI OnControl(DWORD) {
  const std::lock_guard<std::mutex> lock(g_marking);
  const char* path = g_marked.load();
  if (path != nullptr) DeleteFileW(WideFromUtf8(path).c_str());
  return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

void RemoveMarkedFileOnSignals() { SetConsoleCtrlHandler(OnControl, TRUE); }

void MarkForRemoval(const char* path) { g_marked.store(path); }

void UnmarkForRemoval(const char* path) { g_marked.compare_exchange_strong(path, nullptr); }

void WithSignalsHeld(const std::function<void()>& step) {
  const std::lock_guard<std::mutex> lock(g_marking);
  step();
}

}  // namespace psion
