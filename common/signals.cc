#include "common/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace psion::signals {
namespace {

volatile std::sig_atomic_t g_break = 0;
int g_wake_pipe[2] = {-1, -1};

// Read by the fatal-signal handler; written only while that handler cannot
// run with a half-written value, since the fd is set last and cleared first.
termios g_mode;
volatile std::sig_atomic_t g_mode_fd = -1;

void OnBreak(int) {
  g_break = 1;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnFatal(int signal_number) {
  const int fd = g_mode_fd;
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
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  // No SA_RESTART: a blocked wait returns with EINTR and looks at the flag.
  Handle(SIGINT, OnBreak, 0);
  Handle(SIGQUIT, OnBreak, 0);
  Handle(SIGTERM, OnFatal, SA_RESETHAND);
  Handle(SIGHUP, OnFatal, SA_RESETHAND);
  // A closed pipe on standard output becomes a failed write, not a kill.
  Handle(SIGPIPE, SIG_IGN, 0);
}

bool BreakRequested() { return g_break != 0; }

int BreakWakeFd() { return g_wake_pipe[0]; }

void RememberTerminal(int fd, const termios& mode) {
  g_mode_fd = -1;
  g_mode = mode;
  g_mode_fd = fd;
}

void ForgetTerminal() { g_mode_fd = -1; }

}  // namespace psion::signals
