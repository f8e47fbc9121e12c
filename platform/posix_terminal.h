// The console on a POSIX system. It is the process's terminal (/dev/tty),
// used directly so that redirected standard streams do not change the
// dialogue, and kept in a raw mode of ours for the whole run: no echo, no
// line buffering, Ctrl-C read as the key 3, the quit key left to signal a
// break. Without a controlling terminal it falls back to standard input and
// output, which keeps the tools usable from scripts.
#pragma once

#include <termios.h>

#include "platform/terminal.h"

namespace psion {

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal() = default;
  // Restores the terminal's own mode.
  ~PosixTerminal() override;

  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Opens the console and, on a terminal, switches it to raw mode. A
  // process without a controlling terminal is no failure; a terminal that
  // cannot be opened or set is.
  Status Open();

  // Puts the terminal back into the mode it had at start, without dropping
  // keys that are waiting: they stay for whatever runs next. Tried once.
  Status Restore();

  Status Write(std::string_view bytes) override;
  Status ReadByte(uint8_t& byte) override;
  Status InputWithin(int milliseconds, bool& ready) override;
  // Takes the terminal's end-of-file key when it ends the wait.
  Status WaitForInput() override;
  Status DiscardInput() override;
  bool BreakRequested() override;
  bool Interactive() const override { return tty_fd_ >= 0; }

 private:
  // Waits until input or a break arrives, or `milliseconds` pass (-1: no
  // limit). Returns Break on a break; `ready` tells whether input came.
  Status Poll(int milliseconds, bool& ready);
  // Sets our mode again after the process has been stopped and continued.
  Status RawAgainIfContinued();
  // Takes the first waiting key if it is the terminal's end-of-file key
  // (VEOF, Ctrl-D), which would end the shell that reads next; every other
  // key stays queued. Takes nothing where keys cannot be given back.
  void TakeEndOfFileKey();

  // The most keys that a terminal holds queued.
  static constexpr int kMaxQueued = 4096;

  int in_fd_ = 0;
  int out_fd_ = 1;
  int tty_fd_ = -1;  // our /dev/tty descriptor, or -1 when on stdin/stdout
  bool raw_ = false;
  termios saved_mode_ = {};
  termios raw_mode_ = {};
};

}  // namespace psion
