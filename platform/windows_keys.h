// Keys as the Windows console reports them, turned into the bytes that a
// terminal sends for the same keys, so that one key decoder serves both
// systems: characters as UTF-8, an arrow, function or Alt key as an escape
// sequence that the decoder reads as a key of code 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace psion {

// The fields of one console key event (KEY_EVENT_RECORD).
struct ConsoleKeyEvent {
  bool key_down = false;
  uint16_t repeat_count = 1;
  uint16_t virtual_key = 0;
  char16_t character = 0;  // UTF-16 unit, 0 for keys without a character
  uint32_t control_state = 0;
};

// What an arrow, function or Alt key sends.
inline constexpr std::string_view kSpecialKeyBytes = "\x1b[0~";

class ConsoleKeyTranslator {
 public:
  // True when `event` is a key the user typed: a press of anything but a
  // shift or lock key on its own, or the character of an Alt+numpad code,
  // which comes with the Alt key's release.
  static bool IsKey(const ConsoleKeyEvent& event);

  // Appends the bytes that `event` types to `bytes` (none for events that
  // are not keys). A character beyond U+FFFF arrives as two events, and
  // its bytes come with the second.
  void Translate(const ConsoleKeyEvent& event, std::string& bytes);

  // Forgets half a character.
  void Reset() { high_surrogate_ = 0; }

 private:
  void AppendCharacter(char16_t unit, std::string& bytes);

  char16_t high_surrogate_ = 0;
};

}  // namespace psion
