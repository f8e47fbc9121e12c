// inkpeek's command line: options in short and long forms, then the FILEs
// and perhaps an OUTPUT.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/pairing.h"
#include "naming/output_names.h"
#include "platform/status.h"

namespace psion {

struct Options {
  bool show = false;
  std::optional<int> width;  // --width, in terminal columns
  PairingMode pairing = PairingMode::kAuto;
  std::vector<std::string> files;
  std::optional<std::string> output;
  OutputFormat output_format;  // of the OUTPUT, when there is one
};

struct ParsedArguments {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  Options options;
};

// `arguments` excludes the program's name; they are read as every batch
// tool's are (options/option_table.h). A last operand that names one of
// kOutputFormats (.png, .pbm, .pgm or .pnm in any case, or "-") is the
// OUTPUT, and then there must be exactly one FILE; otherwise every operand
// is a FILE. A wrong command line is refused in words, for "inkpeek: ...".
Status ParseArguments(std::span<const std::string_view> arguments, ParsedArguments& parsed);

}  // namespace psion
