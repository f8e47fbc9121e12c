#include "inkpeek/arguments.h"

#include <array>
#include <charconv>

#include "options/option_table.h"

namespace psion {
namespace {

using Action = ParsedArguments::Action;

constexpr int kMaxWidth = 65535;

enum Id { kShow, kWidth, kPairs, kHelp, kVersion };

constexpr std::array<OptionForm, 5> kForms = {{
    {"show", 's', kShow},
    {"width", 'w', kWidth, true},
    {"pairs", 'p', kPairs, true},
    {"help", 'h', kHelp, false, true},
    {"version", 'V', kVersion, false, true},
}};

bool ParseWidth(std::string_view text, std::optional<int>& width) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWidth) {
    return false;
  }
  width = value;
  return true;
}

bool ParsePairing(std::string_view text, PairingMode& mode) {
  if (text == "auto")
    mode = PairingMode::kAuto;
  else if (text == "none")
    mode = PairingMode::kNone;
  else if (text == "all")
    mode = PairingMode::kAll;
  else
    return false;
  return true;
}

// Takes one option of the command line, in the order given.
Status TakeOption(const GivenOption& given, ParsedArguments& parsed) {
  Options& options = parsed.options;
  const std::string value(given.value);
  switch (given.id) {
    case kShow:
      options.show = true;
      break;
    case kWidth:
      if (!ParseWidth(value, options.width)) {
        return Status::Refused("invalid width '" + value + "' for " + given.typed);
      }
      break;
    case kPairs:
      if (!ParsePairing(value, options.pairing)) {
        return Status::Refused("invalid mode '" + value + "' for " + given.typed +
                               " (auto, none or all)");
      }
      break;
    case kHelp:
      parsed.action = Action::kHelp;
      break;
    case kVersion:
      parsed.action = Action::kVersion;
      break;
    default:
      break;
  }
  return Status::Ok();
}

Status SortOperands(std::vector<std::string> operands, Options& options) {
  if (!operands.empty()) {
    if (const auto format = OutputFormatOf(operands.back())) {
      options.output = operands.back();
      options.output_format = *format;
      operands.pop_back();
      if (operands.size() > 1) return Status::Refused("an OUTPUT takes exactly one FILE");
      // The one name given may well be meant as the FILE: say how it was read.
      if (operands.empty()) {
        return Status::Refused("missing FILE: '" + *options.output +
                               "' looks like an OUTPUT; name the PIC FILE before it");
      }
    }
  }
  if (operands.empty()) return Status::Refused("missing FILE");
  if (options.show && options.output && options.output_format.stream) {
    return Status::Refused("--show and the OUTPUT - would both write to standard output");
  }
  options.files = std::move(operands);
  return Status::Ok();
}

}  // namespace

Status ParseArguments(std::span<const std::string_view> arguments, ParsedArguments& parsed) {
  CommandLine line;
  std::string why;
  if (!ReadCommandLine(arguments, kForms, line, &why)) return Status::Refused(why);
  for (const GivenOption& given : line.options) {
    PSION_TRY(TakeOption(given, parsed));
    // Help and version end the reading, and are the last option read.
    if (parsed.action != Action::kRun) return Status::Ok();
  }
  return SortOperands({line.operands.begin(), line.operands.end()}, parsed.options);
}

}  // namespace psion
