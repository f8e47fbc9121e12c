#include "platform/windows_keys.h"

#include <windows.h>

namespace psion {
namespace {

bool IsShiftOrLockKey(uint16_t virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Alt held with a key, as a DOS keyboard gives it: a key of code 0. AltGr,
// which the console reports as Ctrl with Alt, types its character.
bool IsAltKey(const ConsoleKeyEvent& event) {
  const bool alt = (event.control_state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (event.control_state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  return alt && !ctrl;
}

void AppendUtf8(char32_t code, std::string& bytes) {
  if (code < 0x80) {
    bytes.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool ConsoleKeyTranslator::IsKey(const ConsoleKeyEvent& event) {
  if (!event.key_down) return event.virtual_key == VK_MENU && event.character != 0;
  return !IsShiftOrLockKey(event.virtual_key);
}

void ConsoleKeyTranslator::Translate(const ConsoleKeyEvent& event, std::string& bytes) {
  if (!IsKey(event)) return;
  // Some consoles (wine's among them) give Esc no character.
  const char16_t unit = event.virtual_key == VK_ESCAPE ? u'\x1b' : event.character;
  const bool special = unit == 0 || (event.key_down && IsAltKey(event));
  // A key held down comes as one event with its count of repeats.
  const int count = event.repeat_count > 0 ? event.repeat_count : 1;
  for (int i = 0; i < count; ++i) {
    if (special) {
      Reset();
      bytes += kSpecialKeyBytes;
    } else {
      AppendCharacter(unit, bytes);
    }
  }
}

void ConsoleKeyTranslator::AppendCharacter(char16_t unit, std::string& bytes) {
  if (IsHighSurrogate(unit)) {
    high_surrogate_ = unit;
    return;
  }
  const char16_t high = high_surrogate_;
  high_surrogate_ = 0;
  if (IsLowSurrogate(unit)) {
    // A low half without its high half is no character.
    if (high != 0) AppendUtf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), bytes);
    return;
  }
  AppendUtf8(unit, bytes);
}

}  // namespace psion
