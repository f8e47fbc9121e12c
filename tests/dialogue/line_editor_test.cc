#include "dialogue/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace psion {
namespace {

struct Edited {
  std::string text;
  std::string echo;
  bool done = false;
};

// Types `bytes` into a line editor, with a pause after them, until Enter.
Edited Type(std::string_view bytes) {
  KeyDecoder decoder;
  LineEditor editor;
  Edited result;
  const auto apply = [&](const Key& key) {
    if (!result.done && key.complete()) result.done = editor.Apply(key, result.echo);
  };
  for (const char c : bytes) apply(decoder.Feed(static_cast<uint8_t>(c)));
  apply(decoder.Pause());
  result.text = editor.text();
  return result;
}

TEST(LineEditor, Edits) {
  struct Case {
    std::string_view typed;
    std::string_view text;
    std::string_view echo;
  };
  const Case cases[] = {
      {"12\r", "12", "12\r\n"},
      {"\r", "", "\r\n"},
      {"13\x7f"
       "2\r",
       "12", "13\b \b2\r\n"},
      {"1\b\b\b2\r", "2", "1\b \b2\r\n"},  // Backspace on an empty line does nothing
      {"99\x1b", "", "99\b \b\b \b"},      // Esc clears the line
      {"9\x1b[D7\r", "97", "97\r\n"},      // arrow keys are ignored
      {"1\x03\t2\r", "12", "12\r\n"},      // so are control keys
      {"é\x7f"
       "e\r",
       "e", "é\b \be\r\n"},      // a UTF-8 character is one key
      {"5\r6\r", "5", "5\r\n"},  // the line ends at the first Enter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    const Edited edited = Type(c.typed);
    EXPECT_EQ(edited.text, c.text);
    EXPECT_EQ(edited.echo, c.echo);
  }
}

TEST(LineEditor, TakesAtMost126Characters) {
  const Edited ascii = Type(std::string(130, '7') + "\r");
  EXPECT_EQ(ascii.text, std::string(126, '7'));
  EXPECT_EQ(ascii.echo, std::string(126, '7') + "\r\n");

  std::string umlauts;
  for (int i = 0; i < 130; ++i) umlauts += "ü";
  const Edited wide = Type(umlauts + "\x7f\r");
  EXPECT_EQ(wide.text.size(), 125u * 2);  // 126 taken, then one removed
}

}  // namespace
}  // namespace psion
