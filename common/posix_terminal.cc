#include "common/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "common/posix_errors.h"
#include "common/posix_io.h"
#include "common/posix_signals.h"

namespace psion {
namespace {

termios RawMode(termios mode) {
  mode.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~OPOST;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  mode.c_lflag |= ISIG;                // the quit key still raises the break
  mode.c_cc[VINTR] = _POSIX_VDISABLE;  // Ctrl-C is an ordinary key
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped job would leave us raw
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

PosixTerminal::PosixTerminal() {
  tty_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd_ < 0) return;
  if (tcgetattr(tty_fd_, &saved_mode_) != 0) {
    close(tty_fd_);
    tty_fd_ = -1;
    return;
  }
  in_fd_ = out_fd_ = tty_fd_;
  signals::RememberTerminal(tty_fd_, saved_mode_);
  const termios raw = RawMode(saved_mode_);
  // TCSANOW: keys typed before the start stay queued.
  raw_ = tcsetattr(tty_fd_, TCSANOW, &raw) == 0;
}

PosixTerminal::~PosixTerminal() {
  Restore();
  if (tty_fd_ >= 0) close(tty_fd_);
}

void PosixTerminal::Restore() {
  if (raw_) tcsetattr(tty_fd_, TCSANOW, &saved_mode_);
  raw_ = false;
  signals::ForgetTerminal();
}

Status PosixTerminal::Write(std::string_view bytes) {
  const int error = WriteAll(out_fd_, bytes);
  return error == 0 ? Status::Ok() : StatusFromErrno(error);
}

Status PosixTerminal::Poll(int milliseconds, bool& ready) {
  ready = false;
  for (;;) {
    if (BreakRequested()) return Status::Break();
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {signals::BreakWakeFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int n = poll(fds, count, milliseconds);
    if (n < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno);
    }
    if (BreakRequested()) return Status::Break();
    ready = n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (ready || milliseconds >= 0) return Status::Ok();
  }
}

Status PosixTerminal::ReadByte(uint8_t& byte) {
  for (;;) {
    bool ready = false;
    PSION_TRY(Poll(-1, ready));
    const ssize_t n = read(in_fd_, &byte, 1);
    if (n == 1) return Status::Ok();
    if (n == 0) return Status::Error(ErrorNumber::kReadPastEnd);
    if (errno != EINTR && errno != EAGAIN) return StatusFromErrno(errno);
  }
}

bool PosixTerminal::InputWithin(int milliseconds) {
  bool ready = false;
  return Poll(milliseconds, ready).ok() && ready;
}

Status PosixTerminal::WaitForInput() {
  bool ready = false;
  PSION_TRY(Poll(-1, ready));
  if (ready) TakeEndOfFileKey();
  return Status::Ok();
}

void PosixTerminal::TakeEndOfFileKey() {
  const cc_t end_of_file = saved_mode_.c_cc[VEOF];
  if (tty_fd_ < 0 || end_of_file == _POSIX_VDISABLE) return;
  int waiting = 0;
  std::array<char, kMaxQueued + 1> keys;
  if (ioctl(tty_fd_, FIONREAD, &waiting) != 0 || waiting <= 0 || waiting > kMaxQueued) return;
  // A terminal's keys cannot be looked at without taking them. A marker
  // given back behind them first shows that they can be given back at all;
  // where the system forbids it, nothing is taken. A NUL, should a key slip
  // in before it, does no harm to a shell.
  const char marker = '\0';
  if (ioctl(tty_fd_, TIOCSTI, &marker) != 0) return;
  const ssize_t got = read(tty_fd_, keys.data(), static_cast<size_t>(waiting) + 1);
  if (got <= 0) return;
  const ssize_t first = keys[0] == static_cast<char>(end_of_file) ? 1 : 0;
  for (ssize_t i = first; i < got; ++i) {
    if (i != waiting) ioctl(tty_fd_, TIOCSTI, &keys[static_cast<size_t>(i)]);
  }
}

void PosixTerminal::DiscardInput() {
  // Standard input may be a script's answers: nothing there is discarded.
  if (tty_fd_ >= 0) tcflush(tty_fd_, TCIFLUSH);
}

bool PosixTerminal::BreakRequested() { return signals::BreakRequested(); }

}  // namespace psion
