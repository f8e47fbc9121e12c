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
  enum class Action { kRun, kHelp, kVersion, kRefused };
  Action action = Action::kRun;
  Options options;
  std::string error;  // kRefused: what is wrong, for "inkpeek: ..."
};

// `arguments` excludes the program's name. A last operand that names one of
// kOutputFormats (.png, .pbm, .pgm or .pnm in any case, or "-") is the
// OUTPUT, and then
// there must be exactly one FILE; otherwise every operand is a FILE.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments);

}  // namespace psion
