#include "platform/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/posix_calls.h"
#include "platform/posix_errors.h"
#include "platform/posix_io.h"
#include "platform/posix_signals.h"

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

Status PosixTerminal::Open() {
  const int fd = sys::Open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // No controlling terminal (or no device for one): a script runs us.
    return errno == ENXIO || errno == ENOENT ? Status::Ok() : StatusFromErrno(errno);
  }
  tty_fd_ = in_fd_ = out_fd_ = fd;
  if (sys::GetMode(tty_fd_, saved_mode_) != 0) return StatusFromErrno(errno);
  signals::RememberTerminal(tty_fd_, saved_mode_);
  raw_mode_ = RawMode(saved_mode_);
  // At once: keys typed before the start stay queued.
  if (sys::SetMode(tty_fd_, raw_mode_) != 0) return StatusFromErrno(errno);
  raw_ = true;
  return Status::Ok();
}

PosixTerminal::~PosixTerminal() {
  [[maybe_unused]] const Status restored = Restore();
  // Nothing is lost if this close fails: the mode is back already.
  if (tty_fd_ >= 0) sys::Close(tty_fd_);
}

Status PosixTerminal::Restore() {
  if (!raw_) return Status::Ok();
  raw_ = false;
  const bool restored = sys::SetMode(tty_fd_, saved_mode_) == 0;
  const int error = errno;
  signals::ForgetTerminal();
  return restored ? Status::Ok() : StatusFromErrno(error);
}

Status PosixTerminal::RawAgainIfContinued() {
  if (!signals::TakeContinued() || !raw_) return Status::Ok();
  if (sys::SetMode(tty_fd_, raw_mode_) != 0) return StatusFromErrno(errno);
  return Status::Ok();
}

Status PosixTerminal::Write(std::string_view bytes) {
  PSION_TRY(RawAgainIfContinued());
  const int error = WriteAll(out_fd_, bytes);
  return error == 0 ? Status::Ok() : StatusFromErrno(error);
}

Status PosixTerminal::Poll(int milliseconds, bool& ready) {
  ready = false;
  for (;;) {
    PSION_TRY(RawAgainIfContinued());
    if (BreakRequested()) return Status::Break();
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {signals::WakeFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int n = sys::Poll(fds, count, milliseconds);
    if (n < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno);
    }
    if (BreakRequested()) return Status::Break();
    ready = n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    // A wake-up that brought neither input nor a break was a continue.
    if (ready || (milliseconds >= 0 && n == 0)) return Status::Ok();
  }
}

Status PosixTerminal::ReadByte(uint8_t& byte) {
  for (;;) {
    bool ready = false;
    PSION_TRY(Poll(-1, ready));
    const ssize_t n = sys::Read(in_fd_, &byte, 1);
    if (n == 1) return Status::Ok();
    if (n == 0) return Status::Error(ErrorNumber::kReadPastEnd);
    if (errno != EINTR && errno != EAGAIN) return StatusFromErrno(errno);
  }
}

Status PosixTerminal::InputWithin(int milliseconds, bool& ready) {
  return Poll(milliseconds, ready);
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
  if (sys::QueuedInput(tty_fd_, waiting) != 0 || waiting <= 0 || waiting > kMaxQueued) return;
  // A terminal's keys cannot be looked at without taking them. A marker
  // given back behind them first shows that they can be given back at all;
  // where the system forbids it, nothing is taken. A NUL, should a key slip
  // in before it, does no harm to a shell.
  const char marker = '\0';
  if (sys::PushInput(tty_fd_, marker) != 0) return;
  const ssize_t got = sys::Read(tty_fd_, keys.data(), static_cast<size_t>(waiting) + 1);
  if (got <= 0) return;
  const ssize_t first = keys[0] == static_cast<char>(end_of_file) ? 1 : 0;
  for (ssize_t i = first; i < got; ++i) {
    if (i != waiting) sys::PushInput(tty_fd_, keys[static_cast<size_t>(i)]);
  }
}

Status PosixTerminal::DiscardInput() {
  // Standard input may be a script's answers: nothing there is discarded.
  if (tty_fd_ < 0 || sys::FlushInput(tty_fd_) == 0) return Status::Ok();
  return StatusFromErrno(errno);
}

bool PosixTerminal::BreakRequested() { return signals::BreakRequested(); }

}  // namespace psion
