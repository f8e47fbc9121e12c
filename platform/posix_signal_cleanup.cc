// The signal cleanup on a POSIX system: sigaction(2) and unlink(2).
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/signal_cleanup.h"

namespace psion {
namespace {

// The handler reads the name through a lock-free atomic: a signal sees
// either a whole name or none.
static_assert(std::atomic<const char*>::is_always_lock_free);

std::atomic<const char*> g_marked{nullptr};

// SIGQUIT is the terminal's quit key (Ctrl-\\), which the other tools take
// as a break.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t Handled() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

void OnSignal(int signal_number) {
  // unlink(2) is async-signal-safe; std::remove need not be.
  const char* path = g_marked.load();
  if (path != nullptr) unlink(path);
  // Only now the default action, which SA_RESETHAND would have put back
  // before this ran: a second signal in between would then have ended the
  // process before the unlink. Every handled signal is blocked while this
  // runs, so one raised here, or sent meanwhile, ends the process with the
  // usual status as soon as this returns.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

}  // namespace

void RemoveMarkedFileOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // One removal at a time: the other signals wait for the first handler.
  action.sa_mask = Handled();
  for (const int signal_number : kSignals) {
    struct sigaction was = {};
    if (sigaction(signal_number, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
  // A write past the limit on a file's size (ulimit -f) fails with EFBIG,
  // as in the other tools, so that the run removes its file and says so,
  // rather than ending at once.
  signal(SIGXFSZ, SIG_IGN);
}

void MarkForRemoval(const char* path) { g_marked.store(path); }

void UnmarkForRemoval(const char* path) { g_marked.compare_exchange_strong(path, nullptr); }

void WithSignalsHeld(const std::function<void()>& step) {
  const sigset_t held = Handled();
  sigset_t was;
  sigprocmask(SIG_BLOCK, &held, &was);
  step();
  // A signal that came meanwhile is handled here, with the file marked.
  sigprocmask(SIG_SETMASK, &was, nullptr);
}
}  // namespace psion
