// The console's device: bytes out to the screen, keys in from the keyboard.
// One implementation per platform drives the process's terminal
// (posix_terminal.h) or console (windows_terminal.h); tests use an
// in-memory one.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/status.h"

namespace psion {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Writes all of `bytes` to the screen before returning. Returns
  // Status::Break() when a break arrives while the screen holds it up.
  virtual Status Write(std::string_view bytes) = 0;

  // Takes the next input byte, waiting for it. Fails with kReadPastEnd at
  // the end of input, and returns Status::Break() when a break arrives
  // while waiting.
  virtual Status ReadByte(uint8_t& byte) = 0;

  // Sets `ready` to whether a byte (or the end of input) arrives within
  // `milliseconds`; takes nothing.
  virtual Status InputWithin(int milliseconds, bool& ready) = 0;

  // Waits until a key is waiting, or the input has ended, without taking
  // it; only the terminal's end-of-file key, which would end the shell that
  // reads next, may be taken. Returns Status::Break() when a break arrives
  // while waiting.
  virtual Status WaitForInput() = 0;

  // Drops every key typed so far and not yet taken.
  virtual Status DiscardInput() = 0;

  // True once the user has asked to break the run.
  virtual bool BreakRequested() = 0;

  // False when the keys come from a script rather than a person typing,
  // which writes each answer, a single key's too, on a line of its own.
  virtual bool Interactive() const = 0;
};

}  // namespace psion
