#include "platform/windows_terminal.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows_break.h"
#include "platform/windows_errors.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

// A pipe cannot be waited on: how often a wait on one looks again.
constexpr DWORD kPipePollMs = 10;
// WriteConsoleW is given at most this many UTF-16 units at a time.
constexpr size_t kConsoleChunk = 8192;

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

ConsoleKeyEvent FromRecord(const KEY_EVENT_RECORD& record) {
  return ConsoleKeyEvent{record.bKeyDown != FALSE, record.wRepeatCount, record.wVirtualKeyCode,
                         static_cast<char16_t>(record.uChar.UnicodeChar), record.dwControlKeyState};
}

Status WriteAllTo(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) return LastWindowsError();
    if (written == 0) return Status::Error(ErrorNumber::kDiskFull);
    bytes.remove_prefix(written);
  }
  return Status::Ok();
}

}  // namespace

WindowsTerminal::WindowsTerminal() {
  const HANDLE in = OpenConsole(L"CONIN$");
  const HANDLE out = OpenConsole(L"CONOUT$");
  DWORD mode = 0;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
    in_ = in;
    out_ = out;
    console_ = true;
    saved_mode_ = mode;
    const DWORD keys =
        mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                   ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode_set_ = SetConsoleMode(in, keys) != 0;
    // Wine's console starts reading the Unix terminal behind it only when a
    // program first asks about its input; until then keys typed ahead would
    // be echoed by that terminal instead of queued. Asked here, at the start.
    DWORD waiting = 0;
    GetNumberOfConsoleInputEvents(in, &waiting);
    return;
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  in_ = GetStdHandle(STD_INPUT_HANDLE);
  out_ = GetStdHandle(STD_OUTPUT_HANDLE);
}

WindowsTerminal::~WindowsTerminal() {
  Restore();
  if (console_) {
    CloseHandle(in_);
    CloseHandle(out_);
  }
}

void WindowsTerminal::Restore() {
  if (mode_set_) SetConsoleMode(in_, saved_mode_);
  mode_set_ = false;
}

Status WindowsTerminal::Write(std::string_view bytes) {
  return console_ ? WriteConsoleText(bytes) : WriteAllTo(out_, bytes);
}

Status WindowsTerminal::WriteConsoleText(std::string_view bytes) {
  const std::wstring text = WideFromUtf8(bytes);
  for (size_t at = 0; at < text.size();) {
    const DWORD count = static_cast<DWORD>(std::min(kConsoleChunk, text.size() - at));
    DWORD written = 0;
    if (!WriteConsoleW(out_, text.data() + at, count, &written, nullptr)) return LastWindowsError();
    if (written == 0) return Status::Error(ErrorNumber::kGeneralFailure);
    at += written;
  }
  return Status::Ok();
}

Status WindowsTerminal::ConsoleKeyWaiting(bool& waiting) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputW(in_, &record, 1, &count)) return LastWindowsError();
    waiting = count == 1 && record.EventType == KEY_EVENT &&
              ConsoleKeyTranslator::IsKey(FromRecord(record.Event.KeyEvent));
    if (count == 0 || waiting) return Status::Ok();
    if (!ReadConsoleInputW(in_, &record, 1, &count)) return LastWindowsError();
  }
}

bool WindowsTerminal::StreamInputWaiting() const {
  if (GetFileType(in_) != FILE_TYPE_PIPE) return true;  // files and devices answer at once
  DWORD available = 0;
  // A pipe that has ended, or failed, is ready too: the read tells which.
  if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

Status WindowsTerminal::Poll(int milliseconds, bool& ready) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  for (;;) {
    if (BreakRequested()) return Status::Break();
    if (typed_at_ < typed_.size()) {
      ready = true;
      return Status::Ok();
    }
    if (console_) {
      PSION_TRY(ConsoleKeyWaiting(ready));
    } else {
      ready = StreamInputWaiting();
    }
    if (ready) return Status::Ok();
    DWORD wait = INFINITE;
    if (milliseconds >= 0) {
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return Status::Ok();
      wait = static_cast<DWORD>(deadline - now);
    }
    if (!console_) wait = std::min(wait, kPipePollMs);
    HANDLE handles[2];
    DWORD count = 0;
    if (console_) handles[count++] = in_;
    if (windows_break::BreakEvent() != nullptr) handles[count++] = windows_break::BreakEvent();
    if (count == 0) {
      Sleep(wait);
    } else if (WaitForMultipleObjects(count, handles, FALSE, wait) == WAIT_FAILED) {
      return LastWindowsError();
    }
  }
}

Status WindowsTerminal::TakeConsoleEvent() {
  INPUT_RECORD record;
  DWORD count = 0;
  if (!ReadConsoleInputW(in_, &record, 1, &count)) return LastWindowsError();
  if (count == 1 && record.EventType == KEY_EVENT) {
    translator_.Translate(FromRecord(record.Event.KeyEvent), typed_);
  }
  return Status::Ok();
}

Status WindowsTerminal::ReadByte(uint8_t& byte) {
  for (;;) {
    if (typed_at_ < typed_.size()) {
      byte = static_cast<uint8_t>(typed_[typed_at_++]);
      if (typed_at_ == typed_.size()) {
        typed_.clear();
        typed_at_ = 0;
      }
      return Status::Ok();
    }
    bool ready = false;
    PSION_TRY(Poll(-1, ready));
    if (console_) {
      PSION_TRY(TakeConsoleEvent());
      continue;
    }
    DWORD got = 0;
    if (!ReadFile(in_, &byte, 1, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return Status::Error(ErrorNumber::kReadPastEnd);
      return WindowsError(error);
    }
    return got == 1 ? Status::Ok() : Status::Error(ErrorNumber::kReadPastEnd);
  }
}

Status WindowsTerminal::InputWithin(int milliseconds, bool& ready) {
  return Poll(milliseconds, ready);
}

Status WindowsTerminal::WaitForInput() {
  bool ready = false;
  return Poll(-1, ready);
}

Status WindowsTerminal::DiscardInput() {
  // Standard input may be a script's answers: nothing there is discarded.
  if (!console_) return Status::Ok();
  typed_.clear();
  typed_at_ = 0;
  translator_.Reset();
  return FlushConsoleInputBuffer(in_) ? Status::Ok() : LastWindowsError();
}

bool WindowsTerminal::BreakRequested() { return windows_break::BreakRequested(); }

}  // namespace psion
