// inkroad's signals on a POSIX system. The temporaries being written sit
// in fixed slots (temporary_slots.h) that the handler reads without a lock.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "platform/picture_file.h"
#include "platform/signals.h"
#include "platform/temporary_slots.h"

namespace psion {
namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<const char*>::is_always_lock_free);

std::array<TemporarySlot, kMaxWriters> g_slots;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t Handled() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

void OnSignal(int signal_number) {
  for (TemporarySlot& slot : g_slots) {
    // A file being created is let be created, and a rename let end, so
    // that the one is removed and the other gives a whole PIC: each is one
    // system call on the worker's thread, which this thread never is.
    // unlink(2) is async-signal-safe, and goes past the fault seam: the
    // process is ending.
    if (TakeWritten(slot)) unlink(slot.path.load());
  }
  // SA_RESETHAND has put back the default action; raised again, the signal
  // ends the process as soon as this returns.
  raise(signal_number);
}

}  // namespace

TemporarySlot& SlotOf(int slot) { return g_slots[static_cast<size_t>(slot)]; }

void InstallRoadSignals() {
  signal(SIGPIPE, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  action.sa_mask = Handled();
  for (const int signal_number : kSignals) {
    struct sigaction was = {};
    if (sigaction(signal_number, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

std::thread StartWorker(std::function<void()> work) {
  const sigset_t held = Handled();
  sigset_t was;
  pthread_sigmask(SIG_BLOCK, &held, &was);
  std::thread thread(std::move(work));
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  return thread;
}

}  // namespace psion
