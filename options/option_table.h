// The batch tools' command lines (inkpeek, inkroad), read by one table of
// options, so that both follow one convention, getopt_long's:
//   --name, --name=VALUE or --name VALUE; -x, -xVALUE or -x VALUE;
//   short options group, as -sw40 for -s -w 40;
//   "-" alone is an operand (the tool's standard input or output), and so
//   is an empty argument; an option's value may be "-" or begin with "-";
//   "--" ends the options: every argument after it is an operand;
//   options and operands mix in any order.
// What an option means, and whether its value is right, is the tool's:
// this reads the words alone. Pure: the page's core may use it, so it
// knows no Status (platform/status.h); a refusal is given in words, which
// the tool carries on in its Status.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace psion {

struct OptionForm {
  std::string_view long_name;  // without "--"; empty: none
  char short_name = 0;         // 0: none
  int id = 0;                  // the tool's own number for the option
  bool takes_value = false;
  // The reading stops at this option (--help, --version): what follows is
  // not looked at, so that `--help --bogus` still helps.
  bool ends = false;
};

struct GivenOption {
  int id = 0;
  std::string typed;       // the option as named: "--width" or "-w"
  std::string_view value;  // empty for an option that takes none
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string_view> operands;
};

// Reads `arguments` (without the program's name) by `forms` into `line`.
// Returns false, with `why` saying what is wrong in getopt_long's words
// ("unrecognized option '--x'", "invalid option -- 'x'", "option '--show'
// takes no value", "option '-w' needs a value"), at the first argument
// that is wrong.
// REQUIRES: `arguments` outlive `line`; no two forms share a name.
[[nodiscard]] bool ReadCommandLine(std::span<const std::string_view> arguments,
                                   std::span<const OptionForm> forms, CommandLine& line,
                                   std::string* why);

}  // namespace psion
