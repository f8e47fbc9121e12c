// The signal cleanup on a POSIX system: sigaction(2) and unlink(2).
#include <signal.h>
#include <unistd.h>

#include "platform/signal_cleanup.h"
#include "platform/temporary_slots.h"

namespace psion {
namespace {

// SIGQUIT is the terminal's quit key (Ctrl-\\), which the other tools take
// as a break.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t Handled() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

// unlink(2) is async-signal-safe, std::remove need not be; it goes past
// the fault seam: the process is ending.
void Unlink(const char* path) { unlink(path); }

void OnSignal(int signal_number) {
  RemoveEveryTemporary(Unlink);
  // Only now the default action, which SA_RESETHAND would have put back
  // before this ran: a second signal in between would then have ended the
  // process before the removals. Every handled signal is blocked while this
  // runs, so one raised here, or sent meanwhile, ends the process with the
  // usual status as soon as this returns.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

}  // namespace

void RemoveTemporariesOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  // One handler at a time: the other signals wait for the first.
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

void LetFailedCallsReturn() { signal(SIGPIPE, SIG_IGN); }

std::thread StartWorker(std::function<void()> work) {
  const sigset_t held = Handled();
  sigset_t was;
  pthread_sigmask(SIG_BLOCK, &held, &was);
  std::thread thread(std::move(work));
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  return thread;
}

void WithSignalsHeld(const std::function<void()>& step) {
  const sigset_t held = Handled();
  sigset_t was;
  pthread_sigmask(SIG_BLOCK, &held, &was);
  step();
  // A signal that came meanwhile is handled here, with the slot settled.
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
}

}  // namespace psion
