// The console on Windows. It is the process's console (CONIN$ and CONOUT$),
// used directly so that redirected standard streams do not change the
// dialogue. For the run its input gives single keys: no line input, no
// echo, Ctrl-C read as the key 3; Ctrl-Break stays the break. Text goes out
// as UTF-16, so that names in any language show. Without a console it
// falls back to standard input and output, which keeps the tools usable
// from scripts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal.h"
#include "platform/windows_keys.h"

namespace psion {

class WindowsTerminal final : public Terminal {
 public:
  // Opens the console and switches its input to single keys.
  WindowsTerminal();
  // Restores the console's own modes and closes it.
  ~WindowsTerminal() override;

  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

  // Puts the console's input back into the mode it had at start, without
  // dropping keys that are waiting: they stay for whatever runs next.
  // Idempotent.
  void Restore();

  Status Write(std::string_view bytes) override;
  Status ReadByte(uint8_t& byte) override;
  Status InputWithin(int milliseconds, bool& ready) override;
  Status WaitForInput() override;
  Status DiscardInput() override;
  bool BreakRequested() override;
  bool Interactive() const override { return console_; }

 private:
  // Waits until input or a break arrives, or `milliseconds` pass (-1: no
  // limit). Returns Break on a break; `ready` tells whether input came.
  Status Poll(int milliseconds, bool& ready);
  // Whether a key is waiting in the console; drops the events before it
  // that are no keys (releases, a shift key alone, the mouse, focus).
  Status ConsoleKeyWaiting(bool& waiting);
  // Whether a byte, or the end, is waiting on the standard input.
  bool StreamInputWaiting() const;
  // Takes the next console event and keeps the bytes it types.
  Status TakeConsoleEvent();
  Status WriteConsoleText(std::string_view bytes);

  // Handles are kept as the void* that HANDLE is, to keep <windows.h> out.
  void* in_ = nullptr;
  void* out_ = nullptr;
  bool console_ = false;  // CONIN$/CONOUT$ are ours; else the standard handles
  bool mode_set_ = false;
  uint32_t saved_mode_ = 0;
  ConsoleKeyTranslator translator_;
  std::string typed_;  // bytes of keys taken from the console, not yet read
  size_t typed_at_ = 0;
};

}  // namespace psion
