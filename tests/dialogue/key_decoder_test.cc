#include "dialogue/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion {
namespace {

// Feeds each segment, with a pause after it, and names the keys made:
// the text of a character, or <Enter>, <BS>, <Esc>, <Ctl-N>, <Key>.
std::string Decode(const std::vector<std::string_view>& segments) {
  KeyDecoder decoder;
  std::string keys;
  const auto name = [&keys](const Key& key) {
    switch (key.kind) {
      case Key::Kind::kNone:
        break;
      case Key::Kind::kText:
        keys += key.text;
        break;
      case Key::Kind::kEnter:
        keys += "<Enter>";
        break;
      case Key::Kind::kBackspace:
        keys += "<BS>";
        break;
      case Key::Kind::kEscape:
        keys += "<Esc>";
        break;
      case Key::Kind::kControl:
        keys += "<Ctl-" + std::to_string(key.code) + ">";
        break;
      case Key::Kind::kSpecial:
        keys += "<Key>";
        break;
    }
  };
  for (const std::string_view segment : segments) {
    for (const char c : segment) name(decoder.Feed(static_cast<uint8_t>(c)));
    name(decoder.Pause());
  }
  return keys;
}

TEST(KeyDecoder, Decodes) {
  struct Case {
    std::vector<std::string_view> segments;
    std::string keys;
  };
  const Case cases[] = {
      {{"ab1 "}, "ab1 "},
      {{"\r"}, "<Enter>"},
      {{"\n"}, "<Enter>"},
      {{"\r\n"}, "<Enter>"},  // CR LF is one Enter
      {{"\r\r"}, "<Enter><Enter>"},
      {{"\n\n"}, "<Enter><Enter>"},
      {{"\x7f\b"}, "<BS><BS>"},
      {{"\x03\t\x1a"}, "<Ctl-3><Ctl-9><Ctl-26>"},
      {{"\x1b"}, "<Esc>"},  // a lone Esc, told by the pause
      {{"\x1b", "\x1b"}, "<Esc><Esc>"},
      {{"\x1b[A"}, "<Key>"},      // arrow up
      {{"\x1bOP"}, "<Key>"},      // F1, SS3 form
      {{"\x1b[15~"}, "<Key>"},    // F5
      {{"\x1b[1;5C"}, "<Key>"},   // Ctrl-Right
      {{"\x1b[[A"}, "<Key>"},     // F1 on the Linux console
      {{"\x1bx"}, "<Key>"},       // Alt-x
      {{"\x1b[1"}, ""},           // cut sequence is dropped
      {{"\x1b[1\r"}, "<Enter>"},  // a control code ends a cut sequence
      {{"\x1b\x1b[B"}, "<Esc><Key>"},
      {{"é"}, "é"},
      {{"€x"}, "€x"},
      {{"\xe2\x82"}, ""},  // cut UTF-8 character
      {{"\xe2\x82x"}, "x"},
      {{"\x80\xff\xc0"}, ""},  // bytes that start no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.segments[0])));
    EXPECT_EQ(Decode(c.segments), c.keys);
  }
}

TEST(KeyDecoder, LongSequenceIsAbandoned) {
  std::string bytes = "\x1b[" + std::string(40, '1') + "x";
  // The sequence is given up after 32 bytes; what follows is typed text.
  EXPECT_EQ(Decode({bytes}), "1111111x");
}

}  // namespace
}  // namespace psion
