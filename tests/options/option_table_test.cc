// The one convention of the batch tools' command lines: what each line
// reads as, and what each wrong one says.
#include "options/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace psion {
namespace {

enum Id { kShow, kWidth, kHelp };

constexpr OptionForm kForms[] = {
    {"show", 's', kShow},
    {"width", 'w', kWidth, true},
    {"help", 'h', kHelp, false, true},
};

// The line as read: "-s -w=40 | a b", each option as typed, then the
// operands; or "refused: WHY".
std::string Read(const std::vector<std::string_view>& arguments) {
  CommandLine line;
  std::string why;
  if (!ReadCommandLine(arguments, kForms, line, &why)) return std::string("refused: ").append(why);
  std::string text;
  for (const GivenOption& given : line.options) {
    text += given.typed;
    // Appended, not "=" + value, which MinGW's GCC 12 takes for an
    // overlapping copy (its -Wrestrict false alarm).
    if (given.id == kWidth) text.append("=").append(given.value);
    text += " ";
  }
  text += "|";
  for (const std::string_view operand : line.operands)
    text.append(" [").append(operand).append("]");
  return text;
}

TEST(OptionTable, Reads) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string read;
  };
  const Case cases[] = {
      {{}, "|"},
      {{"a", "-s", "b"}, "-s | [a] [b]"},
      {{"--show", "--width", "7", "--width=8"}, "--show --width=7 --width=8 |"},
      {{"-w", "40", "-w41"}, "-w=40 -w=41 |"},
      {{"-sw40", "a"}, "-s -w=40 | [a]"},
      {{"-ws"}, "-w=s |"},
      // "-" is an operand, and a value; so is what begins with "-".
      {{"-", "a"}, "| [-] [a]"},
      {{"-w", "-"}, "-w=- |"},
      {{"--width", "-"}, "--width=- |"},
      {{"--width=-"}, "--width=- |"},
      {{"-w", "-s"}, "-w=-s |"},
      {{"-w", "--"}, "-w=-- |"},
      {{"--width="}, "--width= |"},
      {{""}, "| []"},
      // "--" ends the options.
      {{"--", "-s", "--", "-", "--width=1"}, "| [-s] [--] [-] [--width=1]"},
      {{"-s", "--"}, "-s |"},
      // Help ends the reading: what follows is not looked at.
      {{"-h", "--bogus", "a"}, "-h |"},
      {{"a", "-sh", "-x"}, "-s -h | [a]"},
      {{"--help=", "a"}, "refused: option '--help' takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(Read(c.arguments), c.read);
  }
}

TEST(OptionTable, Refuses) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string why;
  };
  const Case cases[] = {
      {{"-x", "a"}, "invalid option -- 'x'"},
      {{"-sx"}, "invalid option -- 'x'"},
      {{"--shows"}, "unrecognized option '--shows'"},
      {{"--shows=1"}, "unrecognized option '--shows=1'"},
      {{"--sh"}, "unrecognized option '--sh'"},  // no abbreviations
      {{"--show=yes"}, "option '--show' takes no value"},
      {{"a", "-w"}, "option '-w' needs a value"},
      {{"-sw"}, "option '-w' needs a value"},
      {{"--width"}, "option '--width' needs a value"},
      {{"--bogus", "-h"}, "unrecognized option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Read(c.arguments), std::string("refused: ").append(c.why));
  }
}

}  // namespace
}  // namespace psion
