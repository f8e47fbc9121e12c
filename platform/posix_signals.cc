#include "platform/posix_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace psion::signals {
namespace {

// What the handlers read is published through lock-free atomics: the
// compiler may neither tear nor reorder them around a handler's run.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<bool> g_break{false};
std::atomic<bool> g_continued{false};
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};

// Read by the fatal-signal handler only while g_mode_fd names a terminal:
// the mode is stored before the descriptor is, and the descriptor cleared
// before the mode changes again.
termios g_mode;
std::atomic<int> g_mode_fd{-1};

void Wake() {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_wake_write.load(), &byte, 1);
  errno = saved_errno;
}

void OnBreak(int) {
  g_break.store(true);
  Wake();
}

void OnContinue(int) {
  g_continued.store(true);
  Wake();
}

void OnFatal(int signal_number) {
  const int fd = g_mode_fd.load();
  if (fd >= 0) tcsetattr(fd, TCSANOW, &g_mode);
  // SA_RESETHAND has put back the default action: the signal, raised again,
  // ends the process with the usual status once this handler returns.
  raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void Install() {
  int wake[2] = {-1, -1};
  if (g_wake_read.load() < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wake_read.store(wake[0]);
    g_wake_write.store(wake[1]);
  }
  // No SA_RESTART: a blocked wait returns with EINTR and looks at the flag.
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGQUIT, OnBreak, 0);
  Handle(SIGCONT, OnContinue, 0);
  Handle(SIGTERM, OnFatal, SA_RESETHAND);
  Handle(SIGHUP, OnFatal, SA_RESETHAND);
  // A closed pipe on standard output becomes a failed write, not a kill;
  // so does a write past the file-size limit (EFBIG, a full disk).
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
}

bool BreakRequested() { return g_break.load(); }

bool TakeContinued() {
  if (!g_continued.exchange(false)) return false;
  // A break's byte may go too: the break's own flag still stands.
  char bytes[64];
  const int fd = g_wake_read.load();
  while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
  }
  return true;
}

int WakeFd() { return g_wake_read.load(); }

void RememberTerminal(int fd, const termios& mode) {
  g_mode_fd.store(-1);
  g_mode = mode;
  g_mode_fd.store(fd);
}

void ForgetTerminal() { g_mode_fd.store(-1); }

}  // namespace psion::signals
