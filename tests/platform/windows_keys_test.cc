#include "platform/windows_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dialogue/key_decoder.h"

namespace psion {
namespace {

ConsoleKeyEvent Down(uint16_t virtual_key, char16_t character, uint32_t control_state = 0) {
  return ConsoleKeyEvent{true, 1, virtual_key, character, control_state};
}

ConsoleKeyEvent Up(uint16_t virtual_key, char16_t character, uint32_t control_state = 0) {
  return ConsoleKeyEvent{false, 1, virtual_key, character, control_state};
}

std::string Translate(const std::vector<ConsoleKeyEvent>& events) {
  ConsoleKeyTranslator translator;
  std::string bytes;
  for (const ConsoleKeyEvent& event : events) translator.Translate(event, bytes);
  return bytes;
}

const std::string kSpecial(kSpecialKeyBytes);

TEST(ConsoleKeyTranslator, TypesBytes) {
  struct Case {
    const char* what;
    std::vector<ConsoleKeyEvent> events;
    std::string bytes;
  };
  const Case cases[] = {
      {"letter", {Down('A', u'a'), Up('A', u'a')}, "a"},
      {"held key", {ConsoleKeyEvent{true, 3, 'X', u'x', 0}}, "xxx"},
      {"no repeat count", {ConsoleKeyEvent{true, 0, 'X', u'x', 0}}, "x"},
      {"Enter", {Down(VK_RETURN, u'\r')}, "\r"},
      {"Backspace", {Down(VK_BACK, u'\b')}, "\b"},
      {"Esc", {Down(VK_ESCAPE, u'\x1b')}, "\x1b"},
      {"Esc without a character", {Down(VK_ESCAPE, 0)}, "\x1b"},
      {"Ctrl-C", {Down(VK_CONTROL, 0, LEFT_CTRL_PRESSED), Down('C', 3, LEFT_CTRL_PRESSED)}, "\x03"},
      {"shift and lock keys alone", {Down(VK_SHIFT, 0), Down(VK_CAPITAL, 0), Down(VK_LWIN, 0)}, ""},
      {"arrow", {Down(VK_UP, 0, ENHANCED_KEY)}, kSpecial},
      {"function key", {Down(VK_F1, 0)}, kSpecial},
      {"Alt with a letter", {Down('X', u'x', LEFT_ALT_PRESSED)}, kSpecial},
      {"AltGr", {Down('Q', u'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)}, "@"},
      {"Latin letter", {Down(0, u'\u00e9')}, "\xc3\xa9"},
      {"CJK letter", {Down(0, u'\u65e5')}, "\xe6\x97\xa5"},
      {"Alt+numpad code", {Down(VK_MENU, 0, LEFT_ALT_PRESSED), Up(VK_MENU, u'\u00e9')}, "\xc3\xa9"},
      {"beyond U+FFFF", {Down(0, u'\xd83d'), Down(0, u'\xde00')}, "\xf0\x9f\x98\x80"},
      {"low half alone", {Down(0, u'\xde00'), Down('A', u'a')}, "a"},
      {"high half cut", {Down(0, u'\xd83d'), Down('A', u'a')}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Translate(c.events), c.bytes);
  }
}

TEST(ConsoleKeyTranslator, KeysAreWhatAPersonTyped) {
  EXPECT_TRUE(ConsoleKeyTranslator::IsKey(Down('A', u'a')));
  EXPECT_TRUE(ConsoleKeyTranslator::IsKey(Down(VK_F5, 0)));
  EXPECT_TRUE(ConsoleKeyTranslator::IsKey(Up(VK_MENU, u'\u00e9')));
  EXPECT_FALSE(ConsoleKeyTranslator::IsKey(Up('A', u'a')));
  EXPECT_FALSE(ConsoleKeyTranslator::IsKey(Down(VK_CONTROL, 0, LEFT_CTRL_PRESSED)));
  EXPECT_FALSE(ConsoleKeyTranslator::IsKey(Up(VK_RETURN, u'\r')));
}

// The bytes of an arrow or function key must make one key of code 0 in
// the decoder that both systems share, with nothing left over.
TEST(ConsoleKeyTranslator, SpecialKeyDecodesAsOneKeyOfCodeZero) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const char byte : kSpecialKeyBytes) {
    const Key key = decoder.Feed(static_cast<uint8_t>(byte));
    if (key.complete()) keys.push_back(key);
  }
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].kind, Key::Kind::kSpecial);
  EXPECT_EQ(keys[0].code, 0);
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
}  // namespace psion
