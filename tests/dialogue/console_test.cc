/*
 * Runs console prompts and messages against a scripted terminal and checks three things: the
 * returned status, the text on the screen and the keys left unread. A FakeTerminal takes the typed
 * input as a queue of chunks and collects the output; a Console works on it by reference, so the
 * test can inspect the terminal after the call. A prompt hands its answer back through a reference
 * and its outcome as a Status. Setting the terminal's break flag by hand stands for the user's
 * break.
 */
#include "dialogue/console.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/fake_terminal.h"

namespace psion {
namespace {

struct Asked {
  Status status;
  int32_t value = 0;
  std::string screen;
};

Asked AskNumber(std::deque<std::string> typed) {
  FakeTerminal terminal(std::move(typed));
  Console console(terminal);
  Asked asked;
  asked.status = console.PromptNumber(" >>> n: ", asked.value);
  asked.screen = terminal.output;
  return asked;
}

TEST(Console, NumberPromptPassesOverEmptyLines) {
  // Both blank lines are echoed but the prompt is not written again. Of the third line just the
  // first word counts, so "12 34" gives 12.
  const Asked asked = AskNumber({"\r", "   \r", "12 34\r"});
  ASSERT_TRUE(asked.status.ok());
  EXPECT_EQ(asked.value, 12);
  EXPECT_EQ(asked.screen, " >>> n: \r\n   \r\n12 34\r\n");
}

TEST(Console, NumberPromptRefusesNoWholeNumber) {
  const Asked asked = AskNumber({"1.5\r"});
  EXPECT_EQ(asked.status.number(), ErrorNumber::kInvalidNumber);
  EXPECT_EQ(asked.screen, " >>> n: 1.5\r\n");
}

TEST(Console, NumberPromptFailuresNameTheCaller) {
  FakeTerminal terminal({"x\r"});
  Console console(terminal);
  int32_t value = 0;
  const Status first = console.PromptNumber("?", value);
  // This call must stay on the line right below the first one, because the sites are compared as
  // line and line + 1. The first prompt used up "x", so this one finds the input at its end.
  const Status second = Console(terminal).PromptNumber("?", value);
  EXPECT_EQ(first.number(), ErrorNumber::kInvalidNumber);
  EXPECT_EQ(second.number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(first.site().file, second.site().file);
  EXPECT_EQ(first.site().line + 1, second.site().line);
  EXPECT_EQ(first.site().file, Status::Error(ErrorNumber::kDiskFull).site().file);
}

TEST(Console, NumberPromptAtEndOfInputReadsPastEnd) {
  EXPECT_EQ(AskNumber({}).status.number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(AskNumber({"\r"}).status.number(), ErrorNumber::kReadPastEnd);
  // A line of blanks cut off is passed over too; then the input has ended.
  const Asked blanks = AskNumber({"  "});
  EXPECT_EQ(blanks.status.number(), ErrorNumber::kReadPastEnd);
  EXPECT_EQ(blanks.screen, " >>> n:   \r\n");
}

TEST(Console, LastLineCutOffByTheEndOfInputIsALine) {
  // The "12" has no Enter after it, yet it is parsed, and the echo still closes the line.
  const Asked asked = AskNumber({"\r", "12"});
  ASSERT_TRUE(asked.status.ok());
  EXPECT_EQ(asked.value, 12);
  EXPECT_EQ(asked.screen, " >>> n: \r\n12\r\n");  // the next message starts on a line of its own
  EXPECT_EQ(AskNumber({"1x"}).status.number(), ErrorNumber::kInvalidNumber);
}

TEST(Console, KeyPromptDiscardsKeysTypedAheadAndEchoesUpperCase) {
  struct Case {
    std::string typed;
    char key;
    std::string_view echo;
  };
  const Case cases[] = {
      {"y", 'Y', "Y\r\n"},      {"J", 'J', "J\r\n"},      {"\r", '\r', "\r\n"},
      {"\x03", '\x03', "\r\n"}, {"\x1b[A", '\0', "\r\n"}, {"\x1b", '\x1b', "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    // The chunks stand for keys typed before the prompt, the answer, and a later key that must
    // stay unread.
    FakeTerminal terminal({"nnn", c.typed, "z"});
    Console console(terminal);
    char key = 0;
    ASSERT_TRUE(console.PromptKey("?: ", key).ok());
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(terminal.output, "?: " + std::string(c.echo));
    EXPECT_EQ(terminal.Unread(), "z");
  }
}

TEST(Console, KeyFromAScriptTakesItsLine) {
  // Without a terminal the first letter is the key and the rest of its line goes with it, so "12"
  // is left for the next prompt.
  FakeTerminal terminal({"yes\n12\n"});
  terminal.interactive = false;
  Console console(terminal);
  char key = 0;
  ASSERT_TRUE(console.PromptKey("?: ", key).ok());
  EXPECT_EQ(key, 'Y');
  EXPECT_EQ(terminal.Unread(), "12\n");

  FakeTerminal last({"n"});
  last.interactive = false;
  Console at_end(last);
  EXPECT_TRUE(at_end.PromptKey("?: ", key).ok());
}

TEST(Console, FinishAndWaitLeavesTheKeyQueued) {
  FakeTerminal terminal({"q"});
  Console console(terminal);
  ASSERT_TRUE(console.FinishAndWait().is_finished());
  EXPECT_EQ(terminal.output, " >>> Press any key to finish.\r\n");
  EXPECT_EQ(terminal.Unread(), "q");
}

TEST(Console, ShowHelpIndentsEveryLine) {
  FakeTerminal terminal({"q"});
  Console console(terminal);
  const std::array<std::string_view, 2> help = {" ", "Syntax"};
  ASSERT_TRUE(console.ShowHelp(help).is_finished());
  EXPECT_EQ(terminal.output, "      \r\n     Syntax\r\n >>> Press any key to finish.\r\n");
}

TEST(Console, BreakEndsTheNextWriteOrRead) {
  FakeTerminal terminal({"12\r"});
  Console console(terminal);
  // The break is pending before the write, so "text" does not reach the screen.
  terminal.break_requested = true;
  EXPECT_TRUE(console.Write("text").is_break());
  EXPECT_EQ(terminal.output, "^C\r\n");
  EXPECT_EQ(terminal.Unread(), "");  // waiting keys are dropped

  FakeTerminal waiting;
  Console closing(waiting);
  ASSERT_TRUE(closing.Write("x").ok());
  waiting.break_requested = true;
  EXPECT_TRUE(closing.FinishAndWait().is_break());
}

}  // namespace
}  // namespace psion
